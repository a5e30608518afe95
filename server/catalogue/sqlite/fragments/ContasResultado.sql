-- The result accounts of the chart company (empresa_grupo): classifications from "3" on.
contas(codigo_conta_contabil, grupo_contas) AS MATERIALIZED (
  SELECT CODIGO_CONTA_CONTABIL, GRUPO_CONTAS
    FROM KORVA_FIS.CONTA_CONTABIL
   WHERE CODIGO_EMPRESA = (SELECT codigo_empresa FROM empresa_grupo)
     AND substr(CLASSIFICACAO, 1, 1) >= '3'
),
