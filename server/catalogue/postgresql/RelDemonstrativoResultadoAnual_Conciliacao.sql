-- Reconciliation of the result, every line in one pass: the movement of every result account of the
-- chart company in each of the two years (the report statement period, 1 January to 31 December at
-- midnight), read from the balances, or from all the postings (closing ones too) when the closing is
-- left out. Each movement row goes to the first choice that takes it away, in the order the choices
-- apply: the closing, a branch not chosen (a row without a branch counts as the head office, id 0),
-- the head-office rule (a row without a branch when the head office is not shown), a cost object not
-- chosen (a row without a cost object is not in any choice), an account outside the result group
-- (group 04; without a group is outside it); what none takes away is kept. One row (the lines
-- grouped, the sums exact): the movement (MOV_ANT, MOV) and each line (ENCERRAMENTO_ANT, ENCERRAMENTO, FILIAIS_ANT, ..., GRUPO_CONTAS).
WITH RECURSIVE
-- @fragment EmpresaGrupo
-- @fragment ContasResultado
-- @fragment Escolhas
movimento AS (
  SELECT CASE WHEN S.DATA <= make_timestamp(CAST(:ano_ant AS INTEGER), 12, 31, 0, 0, 0) THEN 0 WHEN S.DATA >= make_timestamp(CAST(:ano AS INTEGER), 1, 1, 0, 0, 0) THEN 1 END ano,
         COALESCE(S.TOTAL_DEBITO, 0) - COALESCE(S.TOTAL_CREDITO, 0) valor,
         0 encerramento,
         S.ID_FILIAL id_filial,
         S.CODIGO_OBJETO_CUSTO codigo_objeto_custo,
         C.grupo_contas
    FROM contas C
    JOIN KORVA_FIS.SALDO_CONTA S ON S.CODIGO_CONTA_CONTABIL = C.codigo_conta_contabil
   WHERE S.DATA BETWEEN make_timestamp(CAST(:ano_ant AS INTEGER), 1, 1, 0, 0, 0) AND make_timestamp(CAST(:ano AS INTEGER), 12, 31, 0, 0, 0)
     AND CAST(:DESCONSIDERA_ENCERRAMENTO AS NUMERIC) = 0
  UNION ALL
  SELECT CASE WHEN L.DATA <= make_timestamp(CAST(:ano_ant AS INTEGER), 12, 31, 0, 0, 0) THEN 0 WHEN L.DATA >= make_timestamp(CAST(:ano AS INTEGER), 1, 1, 0, 0, 0) THEN 1 END ano,
         CASE I.TIPO WHEN 'D' THEN I.VALOR WHEN 'C' THEN -I.VALOR ELSE 0 END valor,
         CASE WHEN L.ORIGEM <> 9 THEN 0 ELSE 1 END encerramento,
         I.ID_FILIAL id_filial,
         I.CODIGO_OBJETO_CUSTO codigo_objeto_custo,
         C.grupo_contas
    FROM KORVA_FIS.LANCAMENTO_CONTABIL L
    JOIN KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I ON I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL
    JOIN contas C ON C.codigo_conta_contabil = I.CODIGO_CONTA_CONTABIL
   WHERE L.DATA BETWEEN make_timestamp(CAST(:ano_ant AS INTEGER), 1, 1, 0, 0, 0) AND make_timestamp(CAST(:ano AS INTEGER), 12, 31, 0, 0, 0)
     AND CAST(:DESCONSIDERA_ENCERRAMENTO AS NUMERIC) = 1
),
linhas AS (
  SELECT CASE WHEN M.encerramento = 1 THEN 1
              WHEN CASE WHEN COALESCE(M.id_filial, 0) = ANY (ARRAY(SELECT NUMERO FROM pg_temp.CLAUSULA_IN WHERE CHAVE = 2)) THEN 1 ELSE 0 END = 0 THEN 2
              WHEN CASE WHEN CAST(:VISUALIZA_MATRIZ AS NUMERIC) <> 0 OR M.id_filial IS NOT NULL THEN 1 ELSE 0 END = 0 THEN 3
              WHEN CASE WHEN CAST(:TODOS_OBJ_CUSTO AS NUMERIC) = 1 OR M.codigo_objeto_custo = ANY (ARRAY(SELECT codigo FROM objetos)) THEN 1 ELSE 0 END = 0 THEN 4
              WHEN CASE WHEN M.grupo_contas = '04' THEN 1 ELSE 0 END = 0 THEN 5
              ELSE 0 END linha,
         COALESCE(sum(M.valor) FILTER (WHERE M.ano = 0), 0) mov_ant,
         COALESCE(sum(M.valor) FILTER (WHERE M.ano = 1), 0) mov
    FROM movimento M
   GROUP BY 1
)
SELECT round(COALESCE(sum(L.mov_ant), 0), 2) MOV_ANT,
       round(COALESCE(sum(L.mov), 0), 2) MOV,
       round(COALESCE(sum(L.mov_ant) FILTER (WHERE L.linha = 1), 0), 2) ENCERRAMENTO_ANT,
       round(COALESCE(sum(L.mov) FILTER (WHERE L.linha = 1), 0), 2) ENCERRAMENTO,
       round(COALESCE(sum(L.mov_ant) FILTER (WHERE L.linha = 2), 0), 2) FILIAIS_ANT,
       round(COALESCE(sum(L.mov) FILTER (WHERE L.linha = 2), 0), 2) FILIAIS,
       round(COALESCE(sum(L.mov_ant) FILTER (WHERE L.linha = 3), 0), 2) MATRIZ_ANT,
       round(COALESCE(sum(L.mov) FILTER (WHERE L.linha = 3), 0), 2) MATRIZ,
       round(COALESCE(sum(L.mov_ant) FILTER (WHERE L.linha = 4), 0), 2) OBJETOS_CUSTO_ANT,
       round(COALESCE(sum(L.mov) FILTER (WHERE L.linha = 4), 0), 2) OBJETOS_CUSTO,
       round(COALESCE(sum(L.mov_ant) FILTER (WHERE L.linha = 5), 0), 2) GRUPO_CONTAS_ANT,
       round(COALESCE(sum(L.mov) FILTER (WHERE L.linha = 5), 0), 2) GRUPO_CONTAS
  FROM linhas L
