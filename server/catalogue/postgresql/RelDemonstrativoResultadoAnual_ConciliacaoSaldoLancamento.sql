-- Reconciliation of the result, informative line: the balances of the result accounts less their
-- postings (all of them, closing ones too), each of the two years, nothing left out.
WITH RECURSIVE
-- @fragment EmpresaGrupo
-- @fragment ContasResultado
saldos AS (
  SELECT COALESCE(sum(valor) FILTER (WHERE ano = 0), 0) mov_ant, COALESCE(sum(valor) FILTER (WHERE ano = 1), 0) mov
    FROM (
      SELECT CASE WHEN S.DATA <= make_timestamp(CAST(:ano_ant AS INTEGER), 12, 31, 0, 0, 0) THEN 0 WHEN S.DATA >= make_timestamp(CAST(:ano AS INTEGER), 1, 1, 0, 0, 0) THEN 1 END ano,
             COALESCE(S.TOTAL_DEBITO, 0) - COALESCE(S.TOTAL_CREDITO, 0) valor
        FROM contas C
        JOIN KORVA_FIS.SALDO_CONTA S ON S.CODIGO_CONTA_CONTABIL = C.codigo_conta_contabil
       WHERE S.DATA BETWEEN make_timestamp(CAST(:ano_ant AS INTEGER), 1, 1, 0, 0, 0) AND make_timestamp(CAST(:ano AS INTEGER), 12, 31, 0, 0, 0)
   ) s
),
lancamentos AS (
  SELECT COALESCE(sum(valor) FILTER (WHERE ano = 0), 0) mov_ant, COALESCE(sum(valor) FILTER (WHERE ano = 1), 0) mov
    FROM (
      SELECT CASE WHEN L.DATA <= make_timestamp(CAST(:ano_ant AS INTEGER), 12, 31, 0, 0, 0) THEN 0 WHEN L.DATA >= make_timestamp(CAST(:ano AS INTEGER), 1, 1, 0, 0, 0) THEN 1 END ano,
             CASE I.TIPO WHEN 'D' THEN I.VALOR WHEN 'C' THEN -I.VALOR ELSE 0 END valor
        FROM KORVA_FIS.LANCAMENTO_CONTABIL L
        JOIN KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I ON I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL
        JOIN contas C ON C.codigo_conta_contabil = I.CODIGO_CONTA_CONTABIL
       WHERE L.DATA BETWEEN make_timestamp(CAST(:ano_ant AS INTEGER), 1, 1, 0, 0, 0) AND make_timestamp(CAST(:ano AS INTEGER), 12, 31, 0, 0, 0)
   ) l
)
SELECT round(S.mov_ant - L.mov_ant, 2) MOV_ANT,
       round(S.mov - L.mov, 2) MOV
  FROM saldos S, lancamentos L
