-- The result accounts of the chart company (empresa_grupo): classifications from "3" on.
contas AS (
  SELECT CODIGO_CONTA_CONTABIL codigo_conta_contabil, GRUPO_CONTAS grupo_contas
    FROM KORVA_FIS.CONTA_CONTABIL
   WHERE CODIGO_EMPRESA = (SELECT codigo_empresa FROM empresa_grupo)
     AND SUBSTR(TO_CHAR(CLASSIFICACAO), 1, 1) >= '3'
),
