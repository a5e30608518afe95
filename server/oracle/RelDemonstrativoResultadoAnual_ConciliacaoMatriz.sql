-- Reconciliation of the result: the rows without a branch that the head-office rule zeroes (the
-- head office is in the list but was not chosen as a branch of its own), among the rows the
-- earlier lines keep. With the head office chosen there are none: the first condition, of the
-- parameters alone, is tested once instead of on every row.
WITH
empresa_grupo AS (
  SELECT CODIGO_EMPRESA codigo_empresa
    FROM (SELECT CODIGO_EMPRESA FROM KORVA_FIS.FILIAL WHERE CODIGO_EMPRESA_FILIAL = :P_CODIGO_EMPRESA
          UNION ALL
          SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :P_CODIGO_EMPRESA)
   WHERE ROWNUM = 1
),
contas AS (
  SELECT CODIGO_CONTA_CONTABIL codigo_conta_contabil, GRUPO_CONTAS grupo_contas
    FROM KORVA_FIS.CONTA_CONTABIL
   WHERE CODIGO_EMPRESA = (SELECT codigo_empresa FROM empresa_grupo)
     AND SUBSTR(TO_CHAR(CLASSIFICACAO), 1, 1) >= '3'
),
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
)
SELECT ROUND(NVL(SUM(CASE WHEN M.ano = 0 THEN M.valor END), 0), 2) MOV_ANT,
       ROUND(NVL(SUM(CASE WHEN M.ano = 1 THEN M.valor END), 0), 2) MOV
  FROM movimento M
 WHERE :VISUALIZA_MATRIZ = 0
   AND M.encerramento = 0
   AND CASE WHEN NVL(M.id_filial, 0) IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2) THEN 1 ELSE 0 END = 1
   AND CASE WHEN :VISUALIZA_MATRIZ <> 0 OR M.id_filial IS NOT NULL THEN 1 ELSE 0 END = 0
