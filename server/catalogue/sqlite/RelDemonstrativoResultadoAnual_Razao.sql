/*PRG # 8380*/
-- The posting items summed into one statement line (the account classified CLASSIFICACAO and its
-- sub-accounts, the classifications that begin with it followed by "."), for the chosen year and
-- the year before, with the same choices as the report statement: the chart of the group head,
-- the account group option, the branches of key 2 with the head-office rule, the cost objects of
-- key 3 with or without their descendants, and the closing postings (ORIGEM 9) left out when the
-- closing option is on. Each period has the same bounds as in the report statement.
-- Each account of the line reads its own items from the covering (account, posting, ...) index,
-- and each item its posting by key: the line's items only, never every item of the two years.
WITH RECURSIVE
-- @fragment EmpresaGrupo
-- @fragment Escolhas
-- The line and the accounts summed into it, as the report statement rolls them up.
contas(codigo_conta_contabil, classificacao, descricao) AS MATERIALIZED (
  SELECT F.CODIGO_CONTA_CONTABIL, F.CLASSIFICACAO, F.DESCRICAO
    FROM KORVA_FIS.CONTA_CONTABIL C
    -- @fragment Subcontas
   WHERE C.CODIGO_EMPRESA = (SELECT codigo_empresa FROM empresa_grupo)
     AND C.CLASSIFICACAO = :CLASSIFICACAO
     AND substr(C.CLASSIFICACAO, 1, 1) >= '3'
     AND C.GRUPO_CONTAS = CASE WHEN COALESCE(:CONTA_RESULTADO, 'N') = 'N' THEN C.GRUPO_CONTAS ELSE '04' END
     AND F.GRUPO_CONTAS = CASE WHEN COALESCE(:CONTA_RESULTADO, 'N') = 'N' THEN F.GRUPO_CONTAS ELSE '04' END
),
itens AS (
  SELECT CASE WHEN L.DATA <= printf('%04d-12-31 00:00:00', :ano_ant) THEN :ano_ant ELSE :ano END ano,
         substr(L.DATA, 1, 10) data,
         L.ID_LANCAMENTO_CONTABIL lancamento,
         L.HISTORICO historico,
         A.classificacao,
         A.descricao,
         I.ID_FILIAL id_filial,
         I.CODIGO_OBJETO_CUSTO objeto_custo,
         I.TIPO tipo,
         I.VALOR valor
    FROM contas A
   CROSS JOIN KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I
   CROSS JOIN KORVA_FIS.LANCAMENTO_CONTABIL L
   WHERE I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL
     AND A.codigo_conta_contabil = I.CODIGO_CONTA_CONTABIL
     AND L.DATA BETWEEN printf('%04d-01-01 00:00:00', :ano_ant) AND printf('%04d-12-31 00:00:00', :ano)
     AND (L.DATA <= printf('%04d-12-31 00:00:00', :ano_ant) OR L.DATA >= printf('%04d-01-01 00:00:00', :ano))
     AND (:DESCONSIDERA_ENCERRAMENTO = 0 OR L.ORIGEM <> 9)
     AND (:VISUALIZA_MATRIZ <> 0 OR I.ID_FILIAL IS NOT NULL)
     AND COALESCE(I.ID_FILIAL, 0) IN (SELECT id_filial FROM filiais)
     AND (:TODOS_OBJ_CUSTO = 1 OR I.CODIGO_OBJETO_CUSTO IN (SELECT codigo FROM objetos))
)
SELECT T.ano,
       T.data,
       T.lancamento,
       T.historico,
       T.classificacao,
       T.descricao,
       COALESCE((SELECT FI.CODIGO_FILIAL FROM KORVA_FIS.FILIAL FI WHERE FI.ID_FILIAL = T.id_filial), 0) filial,
       T.objeto_custo,
       T.tipo,
       T.valor
  FROM itens T
 ORDER BY T.ano DESC, T.classificacao, T.data, T.lancamento, T.tipo DESC, filial, T.objeto_custo, T.valor
