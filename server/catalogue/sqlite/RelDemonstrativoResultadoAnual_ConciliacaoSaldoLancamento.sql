-- Reconciliation of the result, informative line: the balances of the result accounts less their
-- postings (all of them, closing ones too), each of the two years, nothing left out.
WITH RECURSIVE
-- @fragment EmpresaGrupo
-- @fragment ContasResultado
saldos AS (
  SELECT TOTAL(CASE WHEN ano = 0 THEN valor END) mov_ant, TOTAL(CASE WHEN ano = 1 THEN valor END) mov
    FROM (
      SELECT CASE WHEN S.DATA <= printf('%04d-12-31 00:00:00', :ano_ant) THEN 0 WHEN S.DATA >= printf('%04d-01-01 00:00:00', :ano) THEN 1 END ano,
             COALESCE(S.TOTAL_DEBITO, 0) - COALESCE(S.TOTAL_CREDITO, 0) valor
        FROM contas C
        JOIN KORVA_FIS.SALDO_CONTA S ON S.CODIGO_CONTA_CONTABIL = C.codigo_conta_contabil
       WHERE S.DATA BETWEEN printf('%04d-01-01 00:00:00', :ano_ant) AND printf('%04d-12-31 00:00:00', :ano)
   ) s
),
lancamentos AS (
  SELECT TOTAL(CASE WHEN ano = 0 THEN valor END) mov_ant, TOTAL(CASE WHEN ano = 1 THEN valor END) mov
    FROM (
      SELECT CASE WHEN L.DATA <= printf('%04d-12-31 00:00:00', :ano_ant) THEN 0 WHEN L.DATA >= printf('%04d-01-01 00:00:00', :ano) THEN 1 END ano,
             CASE I.TIPO WHEN 'D' THEN I.VALOR WHEN 'C' THEN -I.VALOR ELSE 0 END valor
        FROM KORVA_FIS.LANCAMENTO_CONTABIL L
        JOIN KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I ON I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL
        JOIN contas C ON C.codigo_conta_contabil = I.CODIGO_CONTA_CONTABIL
       WHERE L.DATA BETWEEN printf('%04d-01-01 00:00:00', :ano_ant) AND printf('%04d-12-31 00:00:00', :ano)
   ) l
)
SELECT ROUND(S.mov_ant - L.mov_ant, 2) + 0.0 MOV_ANT,
       ROUND(S.mov - L.mov, 2) + 0.0 MOV
  FROM saldos S, lancamentos L
