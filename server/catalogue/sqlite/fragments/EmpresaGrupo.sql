-- The chart company: the group head of the company, or the company itself.
empresa_grupo(codigo_empresa) AS (
  SELECT codigo_empresa
    FROM (SELECT CODIGO_EMPRESA codigo_empresa, 1 ordem
            FROM KORVA_FIS.FILIAL
           WHERE CODIGO_EMPRESA_FILIAL = :P_CODIGO_EMPRESA
          UNION ALL
          SELECT CODIGO_EMPRESA, 2
            FROM KORVA_FIS.EMPRESA
           WHERE CODIGO_EMPRESA = :P_CODIGO_EMPRESA)
   ORDER BY ordem
   LIMIT 1
),
