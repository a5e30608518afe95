/*PRG # 8380*/
-- The posting items summed into one statement line (the account classified CLASSIFICACAO and its
-- sub-accounts, the classifications that begin with it followed by "."), for the chosen year and
-- the year before, with the same choices as the report statement: the chart of the group head,
-- the account group option, the branches of key 2 with the head-office rule, the cost objects of
-- key 3 with or without their descendants, and the closing postings (ORIGEM 9) left out when the
-- closing option is on. Each period has the same bounds as in the report statement.
-- The accounts of the line are the classification asked for and the range [C || '.', C || '/')
-- of the classification index, bounds the planner knows: a line of many accounts joins its items
-- by hash, in parallel, and sorts them in parallel too; a line of few reads the items of each
-- account from the (account, posting) index. The branch codes come from a join, not a look-up
-- per item.
WITH RECURSIVE
-- @fragment EmpresaGrupo
-- @fragment Escolhas
-- The line and the accounts summed into it, as the report statement rolls them up (the
-- classification itself and those that begin with it followed by ".").
contas AS NOT MATERIALIZED (
  SELECT F.CODIGO_CONTA_CONTABIL codigo_conta_contabil, F.CLASSIFICACAO classificacao, F.DESCRICAO descricao
    FROM KORVA_FIS.CONTA_CONTABIL C
    -- @fragment Subcontas
   WHERE C.CODIGO_EMPRESA = (SELECT codigo_empresa FROM empresa_grupo)
     AND C.CLASSIFICACAO = CAST(:CLASSIFICACAO AS TEXT)
     AND substr(C.CLASSIFICACAO, 1, 1) >= '3'
     AND C.GRUPO_CONTAS = CASE WHEN COALESCE(CAST(:CONTA_RESULTADO AS TEXT), 'N') = 'N' THEN C.GRUPO_CONTAS ELSE '04' END
     AND F.GRUPO_CONTAS = CASE WHEN COALESCE(CAST(:CONTA_RESULTADO AS TEXT), 'N') = 'N' THEN F.GRUPO_CONTAS ELSE '04' END
),
itens AS (
  SELECT CASE WHEN L.DATA <= make_timestamp(CAST(:ano_ant AS INTEGER), 12, 31, 0, 0, 0)
              THEN CAST(:ano_ant AS INTEGER) ELSE CAST(:ano AS INTEGER) END ano,
         L.DATA,
         L.ID_LANCAMENTO_CONTABIL lancamento,
         L.HISTORICO historico,
         A.classificacao,
         A.descricao,
         I.ID_FILIAL id_filial,
         I.CODIGO_OBJETO_CUSTO objeto_custo,
         I.TIPO tipo,
         I.VALOR valor
    FROM KORVA_FIS.LANCAMENTO_CONTABIL L
    JOIN KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I ON I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL
    JOIN contas A ON A.codigo_conta_contabil = I.CODIGO_CONTA_CONTABIL
   WHERE L.DATA BETWEEN make_timestamp(CAST(:ano_ant AS INTEGER), 1, 1, 0, 0, 0)
                    AND make_timestamp(CAST(:ano AS INTEGER), 12, 31, 0, 0, 0)
     AND (L.DATA <= make_timestamp(CAST(:ano_ant AS INTEGER), 12, 31, 0, 0, 0)
          OR L.DATA >= make_timestamp(CAST(:ano AS INTEGER), 1, 1, 0, 0, 0))
     AND (CAST(:DESCONSIDERA_ENCERRAMENTO AS NUMERIC) = 0 OR L.ORIGEM <> 9)
     AND (CAST(:VISUALIZA_MATRIZ AS NUMERIC) <> 0 OR I.ID_FILIAL IS NOT NULL)
     AND COALESCE(I.ID_FILIAL, 0) = ANY (ARRAY(SELECT NUMERO FROM pg_temp.CLAUSULA_IN WHERE CHAVE = 2))
     AND (CAST(:TODOS_OBJ_CUSTO AS NUMERIC) = 1 OR I.CODIGO_OBJETO_CUSTO = ANY (ARRAY(SELECT codigo FROM objetos)))
)
SELECT T.ano,
       to_char(T.DATA, 'YYYY-MM-DD') data,
       T.lancamento,
       T.historico,
       T.classificacao,
       T.descricao,
       COALESCE(FI.CODIGO_FILIAL, 0) filial,
       T.objeto_custo,
       T.tipo,
       T.valor
  FROM itens T
  LEFT JOIN KORVA_FIS.FILIAL FI ON FI.ID_FILIAL = T.id_filial
 ORDER BY T.ano DESC, T.classificacao COLLATE "C", T.DATA, T.lancamento, T.tipo DESC, filial, T.objeto_custo, T.valor
