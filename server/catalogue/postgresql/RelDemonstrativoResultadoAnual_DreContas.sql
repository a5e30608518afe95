-- The result accounts of the mapping window and the CSV: every result account of the chart
-- company (the accounts under a top-level account, a one-character classification from "3" on, as
-- the report statement sums them; with CONTA_RESULTADO only group 04 under a group-04 top-level one),
-- whether it is analytic, its mapping, and its movement of each year before the closing (origin
-- 9 never counts) from the posting items the choices keep: the branches and cost objects staged
-- in KORVA.CLAUSULA_IN as for the report statement, or every branch with TODAS_FILIAIS = 1.
-- Every result account is listed, synthetic ones too (the mapping names them to refuse them). Exact sums to the cent.
WITH RECURSIVE
-- @fragment EmpresaGrupo
-- @fragment Escolhas
topo AS (
  SELECT T.CLASSIFICACAO classificacao, T.GRUPO_CONTAS grupo_contas
    FROM KORVA_FIS.CONTA_CONTABIL T
   WHERE T.CODIGO_EMPRESA = (SELECT codigo_empresa FROM empresa_grupo)
     AND length(T.CLASSIFICACAO) = 1
     AND T.CLASSIFICACAO >= '3'
),
contas AS (
  SELECT C.CODIGO_CONTA_CONTABIL, C.CODIGO_EMPRESA, C.CLASSIFICACAO, C.DESCRICAO,
         NOT EXISTS (SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL F
                      WHERE F.CODIGO_EMPRESA = C.CODIGO_EMPRESA
                        AND F.CLASSIFICACAO >= C.CLASSIFICACAO || '.'
                        AND F.CLASSIFICACAO < C.CLASSIFICACAO || '/') analitica
    FROM topo T
    JOIN KORVA_FIS.CONTA_CONTABIL C
      ON C.CODIGO_EMPRESA = (SELECT codigo_empresa FROM empresa_grupo)
     AND (C.CLASSIFICACAO = T.classificacao
          OR (C.CLASSIFICACAO >= T.classificacao || '.' AND C.CLASSIFICACAO < T.classificacao || '/'))
   WHERE COALESCE(CAST(:CONTA_RESULTADO AS TEXT), 'N') = 'N' OR (C.GRUPO_CONTAS = '04' AND T.grupo_contas = '04')
),
movimento(codigo_conta_contabil, mov_ant, mov) AS (
  SELECT I.CODIGO_CONTA_CONTABIL,
         sum(CASE WHEN I.TIPO = 'D' THEN I.VALOR WHEN I.TIPO = 'C' THEN -I.VALOR ELSE 0 END)
           FILTER (WHERE L.DATA <= make_timestamp(CAST(:ano_ant AS INTEGER), 12, 31, 0, 0, 0)),
         sum(CASE WHEN I.TIPO = 'D' THEN I.VALOR WHEN I.TIPO = 'C' THEN -I.VALOR ELSE 0 END)
           FILTER (WHERE L.DATA >= make_timestamp(CAST(:ano AS INTEGER), 1, 1, 0, 0, 0))
    FROM KORVA_FIS.LANCAMENTO_CONTABIL L, KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I
   WHERE L.DATA BETWEEN make_timestamp(CAST(:ano_ant AS INTEGER), 1, 1, 0, 0, 0)
                    AND make_timestamp(CAST(:ano AS INTEGER), 12, 31, 0, 0, 0)
     AND L.ORIGEM <> 9
     AND I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL
     AND (CAST(:TODAS_FILIAIS AS NUMERIC) = 1 OR CAST(:VISUALIZA_MATRIZ AS NUMERIC) <> 0 OR I.ID_FILIAL IS NOT NULL)
     AND (CAST(:TODAS_FILIAIS AS NUMERIC) = 1
          OR COALESCE(I.ID_FILIAL, 0) = ANY (ARRAY(SELECT NUMERO FROM pg_temp.CLAUSULA_IN WHERE CHAVE = 2)))
     AND (CAST(:TODOS_OBJ_CUSTO AS NUMERIC) = 1 OR I.CODIGO_OBJETO_CUSTO = ANY (ARRAY(SELECT codigo FROM objetos)))
   GROUP BY I.CODIGO_CONTA_CONTABIL
),
valores AS (
  SELECT C.CODIGO_CONTA_CONTABIL, C.CODIGO_EMPRESA, C.CLASSIFICACAO, C.DESCRICAO, C.analitica,
         round(COALESCE(M.mov_ant, 0), 2) mov_ant,
         round(COALESCE(M.mov, 0), 2) mov
    FROM contas C
    LEFT JOIN movimento M ON M.codigo_conta_contabil = C.CODIGO_CONTA_CONTABIL
)
SELECT V.CODIGO_CONTA_CONTABIL,
       V.CODIGO_EMPRESA,
       V.CLASSIFICACAO,
       V.DESCRICAO,
       CASE WHEN V.analitica THEN 'S' ELSE 'N' END ANALITICA,
       P.COD_AGL,
       P.ORIGEM,
       P.CONFIRMADO,
       V.mov_ant MOV_ANT,
       V.mov MOV
  FROM valores V
  LEFT JOIN KORVA_FIS.DRE_MAPEAMENTO P ON P.CODIGO_CONTA_CONTABIL = V.CODIGO_CONTA_CONTABIL
 ORDER BY V.CLASSIFICACAO
