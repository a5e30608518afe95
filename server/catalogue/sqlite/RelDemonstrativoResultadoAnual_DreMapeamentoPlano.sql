-- The mapping of the chart the report reads for a company (its group head, else itself): every
-- result account under a top-level account (a one-character classification from "3" on),
-- whether it is analytic, and its code, origin and confirmation. No movement: the DRE takes the
-- own movement of each account from the lines of the report statement.
WITH
empresa_grupo AS (
  SELECT CODIGO_EMPRESA codigo_empresa
    FROM (SELECT CODIGO_EMPRESA, 1 ORDEM FROM KORVA_FIS.FILIAL WHERE CODIGO_EMPRESA_FILIAL = :P_CODIGO_EMPRESA
          UNION ALL
          SELECT CODIGO_EMPRESA, 2 FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :P_CODIGO_EMPRESA)
   ORDER BY ORDEM
   LIMIT 1
)
SELECT C.CODIGO_CONTA_CONTABIL,
       C.CODIGO_EMPRESA,
       C.CLASSIFICACAO,
       C.DESCRICAO,
       CASE WHEN EXISTS (SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL F
                          WHERE F.CODIGO_EMPRESA = C.CODIGO_EMPRESA
                            AND F.CLASSIFICACAO >= C.CLASSIFICACAO || '.'
                            AND F.CLASSIFICACAO < C.CLASSIFICACAO || '/') THEN 'N' ELSE 'S' END ANALITICA,
       P.COD_AGL,
       P.ORIGEM,
       P.CONFIRMADO
  FROM KORVA_FIS.CONTA_CONTABIL T
  JOIN KORVA_FIS.CONTA_CONTABIL C
    ON C.CODIGO_EMPRESA = T.CODIGO_EMPRESA
   AND (C.CLASSIFICACAO = T.CLASSIFICACAO
        OR (C.CLASSIFICACAO >= T.CLASSIFICACAO || '.' AND C.CLASSIFICACAO < T.CLASSIFICACAO || '/'))
  LEFT JOIN KORVA_FIS.DRE_MAPEAMENTO P ON P.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL
 WHERE T.CODIGO_EMPRESA = (SELECT codigo_empresa FROM empresa_grupo)
   AND LENGTH(T.CLASSIFICACAO) = 1
   AND T.CLASSIFICACAO >= '3'
 ORDER BY C.CLASSIFICACAO
