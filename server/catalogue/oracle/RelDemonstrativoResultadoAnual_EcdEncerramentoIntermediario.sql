-- Closing postings (origin 9) of the accounts of a chart dated inside a fiscal year, before its
-- last day (INICIO: the first day; FIM: the last day, left out): the first one and how many.
SELECT MIN(L.DATA) PRIMEIRA, COUNT(*) QUANTOS
  FROM KORVA_FIS.LANCAMENTO_CONTABIL L
 WHERE L.ORIGEM = 9
   AND L.DATA >= TO_DATE(:INICIO, 'YYYY-MM-DD')
   AND L.DATA < TO_DATE(:FIM, 'YYYY-MM-DD')
   AND EXISTS (SELECT 1
                 FROM KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I, KORVA_FIS.CONTA_CONTABIL C
                WHERE I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL
                  AND C.CODIGO_CONTA_CONTABIL = I.CODIGO_CONTA_CONTABIL
                  AND C.CODIGO_EMPRESA = :CODIGO_EMPRESA)
