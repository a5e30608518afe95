-- Reconciliation of the result: the rows without a branch that the head-office rule zeroes (the
-- head office is in the list but was not chosen as a branch of its own), among the rows the
-- earlier lines keep. With the head office chosen there are none: the first condition, of the
-- parameters alone, is tested once instead of on every row.
WITH RECURSIVE
empresa_grupo AS (
  SELECT codigo_empresa
    FROM (SELECT CODIGO_EMPRESA codigo_empresa, 1 ordem
            FROM KORVA_FIS.FILIAL
           WHERE CODIGO_EMPRESA_FILIAL = CAST(:P_CODIGO_EMPRESA AS NUMERIC)
          UNION ALL
          SELECT CODIGO_EMPRESA, 2
            FROM KORVA_FIS.EMPRESA
           WHERE CODIGO_EMPRESA = CAST(:P_CODIGO_EMPRESA AS NUMERIC)) grupo
   ORDER BY ordem
   LIMIT 1
),
contas AS NOT MATERIALIZED (
  SELECT CODIGO_CONTA_CONTABIL codigo_conta_contabil, GRUPO_CONTAS grupo_contas
    FROM KORVA_FIS.CONTA_CONTABIL
   WHERE CODIGO_EMPRESA = (SELECT codigo_empresa FROM empresa_grupo)
     AND substr(CLASSIFICACAO, 1, 1) >= '3'
),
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
)
SELECT round(COALESCE(sum(M.valor) FILTER (WHERE M.ano = 0), 0), 2) MOV_ANT,
       round(COALESCE(sum(M.valor) FILTER (WHERE M.ano = 1), 0), 2) MOV
  FROM movimento M
 WHERE CAST(:VISUALIZA_MATRIZ AS NUMERIC) = 0
   AND M.encerramento = 0
   AND CASE WHEN COALESCE(M.id_filial, 0) = ANY (ARRAY(SELECT NUMERO FROM pg_temp.CLAUSULA_IN WHERE CHAVE = 2)) THEN 1 ELSE 0 END = 1
   AND CASE WHEN CAST(:VISUALIZA_MATRIZ AS NUMERIC) <> 0 OR M.id_filial IS NOT NULL THEN 1 ELSE 0 END = 0
