-- Reconciliation of the result, informative line: the balances of the result accounts less their
-- postings (all of them, closing ones too), each of the two years, nothing left out.
WITH
-- @fragment EmpresaGrupo
-- @fragment ContasResultado
saldos AS (
  SELECT NVL(SUM(CASE WHEN ano = 0 THEN valor END), 0) mov_ant, NVL(SUM(CASE WHEN ano = 1 THEN valor END), 0) mov
    FROM (
      SELECT CASE WHEN S.DATA <= LAST_DAY(TO_DATE('01/12/' || :ano_ant, 'DD/MM/YYYY')) THEN 0 WHEN S.DATA >= TO_DATE('01/01/' || :ano, 'DD/MM/YYYY') THEN 1 END ano,
             NVL(S.TOTAL_DEBITO, 0) - NVL(S.TOTAL_CREDITO, 0) valor
        FROM contas C
        JOIN KORVA_FIS.SALDO_CONTA S ON S.CODIGO_CONTA_CONTABIL = C.codigo_conta_contabil
       WHERE S.DATA BETWEEN TO_DATE('01/01/' || :ano_ant, 'DD/MM/YYYY') AND LAST_DAY(TO_DATE('01/12/' || :ano, 'DD/MM/YYYY'))
   ) s
),
lancamentos AS (
  SELECT NVL(SUM(CASE WHEN ano = 0 THEN valor END), 0) mov_ant, NVL(SUM(CASE WHEN ano = 1 THEN valor END), 0) mov
    FROM (
      SELECT CASE WHEN L.DATA <= LAST_DAY(TO_DATE('01/12/' || :ano_ant, 'DD/MM/YYYY')) THEN 0 WHEN L.DATA >= TO_DATE('01/01/' || :ano, 'DD/MM/YYYY') THEN 1 END ano,
             CASE I.TIPO WHEN 'D' THEN I.VALOR WHEN 'C' THEN -I.VALOR ELSE 0 END valor
        FROM KORVA_FIS.LANCAMENTO_CONTABIL L
        JOIN KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I ON I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL
        JOIN contas C ON C.codigo_conta_contabil = I.CODIGO_CONTA_CONTABIL
       WHERE L.DATA BETWEEN TO_DATE('01/01/' || :ano_ant, 'DD/MM/YYYY') AND LAST_DAY(TO_DATE('01/12/' || :ano, 'DD/MM/YYYY'))
   ) l
)
SELECT ROUND(S.mov_ant - L.mov_ant, 2) MOV_ANT,
       ROUND(S.mov - L.mov, 2) MOV
  FROM saldos S, lancamentos L
