-- The result accounts of the mapping window and the CSV: every result account of the chart
-- company (the accounts under a top-level account, a one-character classification from "3" on, as
-- the report statement sums them; with CONTA_RESULTADO only group 04 under a group-04 top-level one),
-- whether it is analytic, its mapping, and its movement of each year before the closing (origin
-- 9 never counts) from the posting items the choices keep: the branches and cost objects staged
-- in KORVA.CLAUSULA_IN as for the report statement, or every branch with TODAS_FILIAIS = 1.
-- Every result account is listed, synthetic ones too (the mapping names them to refuse them). Amounts to the cent.
WITH
-- @fragment EmpresaGrupo
-- @fragment Escolhas
topo AS (
  SELECT T.CLASSIFICACAO classificacao, T.GRUPO_CONTAS grupo_contas
    FROM KORVA_FIS.CONTA_CONTABIL T
   WHERE T.CODIGO_EMPRESA = (SELECT codigo_empresa FROM empresa_grupo)
     AND LENGTH(T.CLASSIFICACAO) = 1
     AND T.CLASSIFICACAO >= '3'
),
contas AS (
  SELECT C.CODIGO_CONTA_CONTABIL, C.CODIGO_EMPRESA, C.CLASSIFICACAO, C.DESCRICAO,
         CASE WHEN EXISTS (SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL F
                            WHERE F.CODIGO_EMPRESA = C.CODIGO_EMPRESA
                              AND F.CLASSIFICACAO LIKE C.CLASSIFICACAO || '.%') THEN 'N' ELSE 'S' END analitica
    FROM topo T
    JOIN KORVA_FIS.CONTA_CONTABIL C
      ON C.CODIGO_EMPRESA = (SELECT codigo_empresa FROM empresa_grupo)
     AND (C.CLASSIFICACAO = T.classificacao OR C.CLASSIFICACAO LIKE T.classificacao || '.%')
   WHERE NVL(:CONTA_RESULTADO, 'N') = 'N' OR (C.GRUPO_CONTAS = '04' AND T.grupo_contas = '04')
),
movimento AS (
  SELECT I.CODIGO_CONTA_CONTABIL codigo_conta_contabil,
         SUM(CASE WHEN L.DATA <= LAST_DAY(TO_DATE('01/12/' || :ano_ant, 'DD/MM/YYYY'))
                  THEN DECODE(I.TIPO, 'D', I.VALOR, 'C', -I.VALOR, 0) END) mov_ant,
         SUM(CASE WHEN L.DATA >= TO_DATE('01/01/' || :ano, 'DD/MM/YYYY')
                  THEN DECODE(I.TIPO, 'D', I.VALOR, 'C', -I.VALOR, 0) END) mov
    FROM KORVA_FIS.LANCAMENTO_CONTABIL L, KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I
   WHERE L.DATA BETWEEN TO_DATE('01/01/' || :ano_ant, 'DD/MM/YYYY') AND LAST_DAY(TO_DATE('01/12/' || :ano, 'DD/MM/YYYY'))
     AND L.ORIGEM <> 9
     AND I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL
     AND (:TODAS_FILIAIS = 1 OR :VISUALIZA_MATRIZ <> 0 OR I.ID_FILIAL IS NOT NULL)
     AND (:TODAS_FILIAIS = 1 OR NVL(I.ID_FILIAL, 0) IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2))
     AND (:TODOS_OBJ_CUSTO = 1 OR I.CODIGO_OBJETO_CUSTO IN (SELECT codigo FROM objetos))
   GROUP BY I.CODIGO_CONTA_CONTABIL
),
valores AS (
  SELECT C.CODIGO_CONTA_CONTABIL, C.CODIGO_EMPRESA, C.CLASSIFICACAO, C.DESCRICAO, C.analitica,
         ROUND(NVL(M.mov_ant, 0), 2) mov_ant,
         ROUND(NVL(M.mov, 0), 2) mov
    FROM contas C
    LEFT JOIN movimento M ON M.codigo_conta_contabil = C.CODIGO_CONTA_CONTABIL
)
SELECT V.CODIGO_CONTA_CONTABIL,
       V.CODIGO_EMPRESA,
       V.CLASSIFICACAO,
       V.DESCRICAO,
       V.analitica ANALITICA,
       P.COD_AGL,
       P.ORIGEM,
       P.CONFIRMADO,
       V.mov_ant MOV_ANT,
       V.mov MOV
  FROM valores V
  LEFT JOIN KORVA_FIS.DRE_MAPEAMENTO P ON P.CODIGO_CONTA_CONTABIL = V.CODIGO_CONTA_CONTABIL
 ORDER BY V.CLASSIFICACAO
