select codigo_empresa from (
                   select codigo_empresa, 1 ordem
                     from korva_fis.filial
                    where codigo_empresa_filial = :codigo_empresa
      union all
                   select codigo_empresa, 2 ordem
                     from korva_fis.empresa
                    where codigo_empresa = :codigo_empresa
) matriz order by ordem limit 1
