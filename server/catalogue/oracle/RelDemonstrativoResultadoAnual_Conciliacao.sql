-- Reconciliation of the result, every line in one pass: the movement of every result account of the
-- chart company in each of the two years (the report statement period, 1 January to 31 December at
-- midnight), read from the balances, or from all the postings (closing ones too) when the closing is
-- left out. Each movement row goes to the first choice that takes it away, in the order the choices
-- apply: the closing, a branch not chosen (a row without a branch counts as the head office, id 0),
-- the head-office rule (a row without a branch when the head office is not shown), a cost object not
-- chosen (a row without a cost object is not in any choice), an account outside the result group
-- (group 04; without a group is outside it); what none takes away is kept. One row (the lines
-- grouped, the sums exact): the movement (MOV_ANT, MOV) and each line (ENCERRAMENTO_ANT, ENCERRAMENTO, FILIAIS_ANT, ..., GRUPO_CONTAS).
WITH
-- @fragment EmpresaGrupo
-- @fragment ContasResultado
-- @fragment Escolhas
movimento AS (
  SELECT CASE WHEN S.DATA <= LAST_DAY(TO_DATE('01/12/' || :ano_ant, 'DD/MM/YYYY')) THEN 0 WHEN S.DATA >= TO_DATE('01/01/' || :ano, 'DD/MM/YYYY') THEN 1 END ano,
         NVL(S.TOTAL_DEBITO, 0) - NVL(S.TOTAL_CREDITO, 0) valor,
         0 encerramento,
         S.ID_FILIAL id_filial,
         S.CODIGO_OBJETO_CUSTO codigo_objeto_custo,
         C.grupo_contas
    FROM contas C
    JOIN KORVA_FIS.SALDO_CONTA S ON S.CODIGO_CONTA_CONTABIL = C.codigo_conta_contabil
   WHERE S.DATA BETWEEN TO_DATE('01/01/' || :ano_ant, 'DD/MM/YYYY') AND LAST_DAY(TO_DATE('01/12/' || :ano, 'DD/MM/YYYY'))
     AND :DESCONSIDERA_ENCERRAMENTO = 0
  UNION ALL
  SELECT CASE WHEN L.DATA <= LAST_DAY(TO_DATE('01/12/' || :ano_ant, 'DD/MM/YYYY')) THEN 0 WHEN L.DATA >= TO_DATE('01/01/' || :ano, 'DD/MM/YYYY') THEN 1 END ano,
         CASE I.TIPO WHEN 'D' THEN I.VALOR WHEN 'C' THEN -I.VALOR ELSE 0 END valor,
         CASE WHEN L.ORIGEM <> 9 THEN 0 ELSE 1 END encerramento,
         I.ID_FILIAL id_filial,
         I.CODIGO_OBJETO_CUSTO codigo_objeto_custo,
         C.grupo_contas
    FROM KORVA_FIS.LANCAMENTO_CONTABIL L
    JOIN KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I ON I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL
    JOIN contas C ON C.codigo_conta_contabil = I.CODIGO_CONTA_CONTABIL
   WHERE L.DATA BETWEEN TO_DATE('01/01/' || :ano_ant, 'DD/MM/YYYY') AND LAST_DAY(TO_DATE('01/12/' || :ano, 'DD/MM/YYYY'))
     AND :DESCONSIDERA_ENCERRAMENTO = 1
),
classificado AS (
  SELECT CASE WHEN M.encerramento = 1 THEN 1
              WHEN CASE WHEN NVL(M.id_filial, 0) IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2) THEN 1 ELSE 0 END = 0 THEN 2
              WHEN CASE WHEN :VISUALIZA_MATRIZ <> 0 OR M.id_filial IS NOT NULL THEN 1 ELSE 0 END = 0 THEN 3
              WHEN CASE WHEN :TODOS_OBJ_CUSTO = 1 OR M.codigo_objeto_custo IN (SELECT codigo FROM objetos) THEN 1 ELSE 0 END = 0 THEN 4
              WHEN CASE WHEN M.grupo_contas = '04' THEN 1 ELSE 0 END = 0 THEN 5
              ELSE 0 END linha,
         M.ano,
         M.valor
    FROM movimento M
),
linhas AS (
  SELECT C.linha,
         NVL(SUM(CASE WHEN C.ano = 0 THEN C.valor END), 0) mov_ant,
         NVL(SUM(CASE WHEN C.ano = 1 THEN C.valor END), 0) mov
    FROM classificado C
   GROUP BY C.linha
)
SELECT ROUND(NVL(SUM(L.mov_ant), 0), 2) MOV_ANT,
       ROUND(NVL(SUM(L.mov), 0), 2) MOV,
       ROUND(NVL(SUM(CASE WHEN L.linha = 1 THEN L.mov_ant END), 0), 2) ENCERRAMENTO_ANT,
       ROUND(NVL(SUM(CASE WHEN L.linha = 1 THEN L.mov END), 0), 2) ENCERRAMENTO,
       ROUND(NVL(SUM(CASE WHEN L.linha = 2 THEN L.mov_ant END), 0), 2) FILIAIS_ANT,
       ROUND(NVL(SUM(CASE WHEN L.linha = 2 THEN L.mov END), 0), 2) FILIAIS,
       ROUND(NVL(SUM(CASE WHEN L.linha = 3 THEN L.mov_ant END), 0), 2) MATRIZ_ANT,
       ROUND(NVL(SUM(CASE WHEN L.linha = 3 THEN L.mov END), 0), 2) MATRIZ,
       ROUND(NVL(SUM(CASE WHEN L.linha = 4 THEN L.mov_ant END), 0), 2) OBJETOS_CUSTO_ANT,
       ROUND(NVL(SUM(CASE WHEN L.linha = 4 THEN L.mov END), 0), 2) OBJETOS_CUSTO,
       ROUND(NVL(SUM(CASE WHEN L.linha = 5 THEN L.mov_ant END), 0), 2) GRUPO_CONTAS_ANT,
       ROUND(NVL(SUM(CASE WHEN L.linha = 5 THEN L.mov END), 0), 2) GRUPO_CONTAS
  FROM linhas L
