SELECT /*PRG # 8378*/ id_filial, codigo_filial, razao_filial
  FROM (SELECT f.id_filial,
               f.codigo_filial,
               f.codigo_filial || '-' || e.razao_social razao_filial
          FROM KORVA_FIS.FILIAL f,
               KORVA_FIS.EMPRESA e
         WHERE f.codigo_empresa_filial = e.codigo_empresa
           AND f.codigo_empresa = :codigo_empresa
           AND f.ativo = 1
           AND f.COLIGADA = 0
        UNION
        SELECT 0 id_filial, 0 codigo_filial, 'Matriz' razao_filial) filiais
 WHERE codigo_filial = korva.to_number(:codigo_filial)
