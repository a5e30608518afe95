-- The chart company: the group head of the company, or the company itself.
empresa_grupo AS (
  SELECT codigo_empresa
    FROM (SELECT CODIGO_EMPRESA codigo_empresa, 1 ordem
            FROM KORVA_FIS.FILIAL
           WHERE CODIGO_EMPRESA_FILIAL = CAST(:P_CODIGO_EMPRESA AS NUMERIC)
          UNION ALL
          SELECT CODIGO_EMPRESA, 2
            FROM KORVA_FIS.EMPRESA
           WHERE CODIGO_EMPRESA = CAST(:P_CODIGO_EMPRESA AS NUMERIC)) grupo
   ORDER BY ordem
   LIMIT 1
),
