-- Reconciliation of the result, first line: the movement of every result account of the chart
-- company in each of the two years, with nothing left out. Each year is the report statement
-- period, 1 January to 31 December at midnight. Read from the balances, or from all the postings
-- (closing ones too) when the closing is left out, as the report statement reads one or the other.
WITH RECURSIVE
empresa_grupo(codigo_empresa) AS (
  SELECT codigo_empresa
    FROM (SELECT CODIGO_EMPRESA codigo_empresa, 1 ordem
            FROM KORVA_FIS.FILIAL
           WHERE CODIGO_EMPRESA_FILIAL = :P_CODIGO_EMPRESA
          UNION ALL
          SELECT CODIGO_EMPRESA, 2
            FROM KORVA_FIS.EMPRESA
           WHERE CODIGO_EMPRESA = :P_CODIGO_EMPRESA)
   ORDER BY ordem
   LIMIT 1
),
contas(codigo_conta_contabil, grupo_contas) AS MATERIALIZED (
  SELECT CODIGO_CONTA_CONTABIL, GRUPO_CONTAS
    FROM KORVA_FIS.CONTA_CONTABIL
   WHERE CODIGO_EMPRESA = (SELECT codigo_empresa FROM empresa_grupo)
     AND substr(CLASSIFICACAO, 1, 1) >= '3'
),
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
)
SELECT ROUND(TOTAL(CASE WHEN M.ano = 0 THEN M.valor END), 2) + 0.0 MOV_ANT,
       ROUND(TOTAL(CASE WHEN M.ano = 1 THEN M.valor END), 2) + 0.0 MOV
  FROM movimento M
