-- Reconciliation of the result, every line in one pass: the movement of every result account of the
-- chart company in each of the two years (the report statement period, 1 January to 31 December at
-- midnight), read from the balances, or from all the postings (closing ones too) when the closing is
-- left out. Each movement row goes to the first choice that takes it away, in the order the choices
-- apply: the closing, a branch not chosen (a row without a branch counts as the head office, id 0),
-- the head-office rule (a row without a branch when the head office is not shown), a cost object not
-- chosen (a row without a cost object is not in any choice), an account outside the result group
-- (group 04; without a group is outside it); what none takes away is kept. One row: the movement
-- (MOV_ANT, MOV) and each line (ENCERRAMENTO_ANT, ENCERRAMENTO, FILIAIS_ANT, ..., GRUPO_CONTAS).
WITH RECURSIVE
-- @fragment EmpresaGrupo
-- @fragment ContasResultado
-- @fragment Escolhas
movimento AS (
  SELECT CASE WHEN S.DATA <= printf('%04d-12-31 00:00:00', :ano_ant) THEN 0 WHEN S.DATA >= printf('%04d-01-01 00:00:00', :ano) THEN 1 END ano,
         COALESCE(S.TOTAL_DEBITO, 0) - COALESCE(S.TOTAL_CREDITO, 0) valor,
         0 encerramento,
         S.ID_FILIAL id_filial,
         S.CODIGO_OBJETO_CUSTO codigo_objeto_custo,
         C.grupo_contas
    FROM contas C
    JOIN KORVA_FIS.SALDO_CONTA S ON S.CODIGO_CONTA_CONTABIL = C.codigo_conta_contabil
   WHERE S.DATA BETWEEN printf('%04d-01-01 00:00:00', :ano_ant) AND printf('%04d-12-31 00:00:00', :ano)
     AND :DESCONSIDERA_ENCERRAMENTO = 0
  UNION ALL
  SELECT CASE WHEN L.DATA <= printf('%04d-12-31 00:00:00', :ano_ant) THEN 0 WHEN L.DATA >= printf('%04d-01-01 00:00:00', :ano) THEN 1 END ano,
         CASE I.TIPO WHEN 'D' THEN I.VALOR WHEN 'C' THEN -I.VALOR ELSE 0 END valor,
         CASE WHEN L.ORIGEM <> 9 THEN 0 ELSE 1 END encerramento,
         I.ID_FILIAL id_filial,
         I.CODIGO_OBJETO_CUSTO codigo_objeto_custo,
         C.grupo_contas
    FROM KORVA_FIS.LANCAMENTO_CONTABIL L
    JOIN KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I ON I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL
    JOIN contas C ON C.codigo_conta_contabil = I.CODIGO_CONTA_CONTABIL
   WHERE L.DATA BETWEEN printf('%04d-01-01 00:00:00', :ano_ant) AND printf('%04d-12-31 00:00:00', :ano)
     AND :DESCONSIDERA_ENCERRAMENTO = 1
),
-- Each row's line, worked out once (LIMIT keeps the sums below from repeating it per sum, and the
-- movement streamed rather than stored; SQLite would sort every row to group them): 1 the
-- closing, 2 branches, 3 head office, 4 cost objects, 5 result group, 0 kept.
classificado AS (
  SELECT CASE WHEN M.encerramento = 1 THEN 1
              WHEN CASE WHEN COALESCE(M.id_filial, 0) IN (SELECT id_filial FROM filiais) THEN 1 ELSE 0 END = 0 THEN 2
              WHEN CASE WHEN :VISUALIZA_MATRIZ <> 0 OR M.id_filial IS NOT NULL THEN 1 ELSE 0 END = 0 THEN 3
              WHEN CASE WHEN :TODOS_OBJ_CUSTO = 1 OR M.codigo_objeto_custo IN (SELECT codigo FROM objetos) THEN 1 ELSE 0 END = 0 THEN 4
              WHEN CASE WHEN M.grupo_contas = '04' THEN 1 ELSE 0 END = 0 THEN 5
              ELSE 0 END linha,
         M.ano,
         M.valor
    FROM movimento M
   LIMIT -1
)
SELECT ROUND(TOTAL(CASE WHEN C.ano = 0 THEN C.valor END), 2) + 0.0 MOV_ANT,
       ROUND(TOTAL(CASE WHEN C.ano = 1 THEN C.valor END), 2) + 0.0 MOV,
       ROUND(TOTAL(CASE WHEN C.ano = 0 AND C.linha = 1 THEN C.valor END), 2) + 0.0 ENCERRAMENTO_ANT,
       ROUND(TOTAL(CASE WHEN C.ano = 1 AND C.linha = 1 THEN C.valor END), 2) + 0.0 ENCERRAMENTO,
       ROUND(TOTAL(CASE WHEN C.ano = 0 AND C.linha = 2 THEN C.valor END), 2) + 0.0 FILIAIS_ANT,
       ROUND(TOTAL(CASE WHEN C.ano = 1 AND C.linha = 2 THEN C.valor END), 2) + 0.0 FILIAIS,
       ROUND(TOTAL(CASE WHEN C.ano = 0 AND C.linha = 3 THEN C.valor END), 2) + 0.0 MATRIZ_ANT,
       ROUND(TOTAL(CASE WHEN C.ano = 1 AND C.linha = 3 THEN C.valor END), 2) + 0.0 MATRIZ,
       ROUND(TOTAL(CASE WHEN C.ano = 0 AND C.linha = 4 THEN C.valor END), 2) + 0.0 OBJETOS_CUSTO_ANT,
       ROUND(TOTAL(CASE WHEN C.ano = 1 AND C.linha = 4 THEN C.valor END), 2) + 0.0 OBJETOS_CUSTO,
       ROUND(TOTAL(CASE WHEN C.ano = 0 AND C.linha = 5 THEN C.valor END), 2) + 0.0 GRUPO_CONTAS_ANT,
       ROUND(TOTAL(CASE WHEN C.ano = 1 AND C.linha = 5 THEN C.valor END), 2) + 0.0 GRUPO_CONTAS
  FROM classificado C
