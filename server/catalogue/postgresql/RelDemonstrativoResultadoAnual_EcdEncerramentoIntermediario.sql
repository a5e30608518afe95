-- Closing postings (origin 9) of the accounts of a chart dated inside a fiscal year, before its
-- last day (INICIO: the first day; FIM: the last day, left out): the first one and how many.
SELECT MIN(L.DATA) PRIMEIRA, COUNT(*) QUANTOS
  FROM KORVA_FIS.LANCAMENTO_CONTABIL L
 WHERE L.ORIGEM = 9
   AND L.DATA >= CAST(CAST(:INICIO AS TEXT) AS TIMESTAMP(0))
   AND L.DATA < CAST(CAST(:FIM AS TEXT) AS TIMESTAMP(0))
   AND EXISTS (SELECT 1
                 FROM KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I, KORVA_FIS.CONTA_CONTABIL C
                WHERE I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL
                  AND C.CODIGO_CONTA_CONTABIL = I.CODIGO_CONTA_CONTABIL
                  AND C.CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS NUMERIC))
