/*PRG # 8378*/
-- What the report statement will read, checked before it runs: NUMBER and DATE columns hold
-- only finite amounts and real dates, so what is left are classifications of the group head of
-- the company that are unique only because of blanks, and posting items of its result accounts
-- whose kind is neither D nor C (a table without its check constraint; an empty text is NULL
-- here). One row per table with bad rows: the table, how many, why, and the first of them, its
-- account named by classification and description. The closing option chooses between balances and
-- postings in the other dialects; both hold only typed values here.
SELECT 'KORVA_FIS.CONTA_CONTABIL' TABELA,
       COUNT(*) LINHAS,
       'classificação repetida na empresa' MOTIVO,
       MIN('conta ' || TRIM(R.CLASSIFICACAO) || ' - ' || TRIM(R.DESCRICAO) || ', classificação ''' ||
           R.CLASSIFICACAO || '''')
         KEEP (DENSE_RANK FIRST ORDER BY TRIM(R.CLASSIFICACAO), R.CODIGO_CONTA_CONTABIL) PRIMEIRA
  FROM KORVA_FIS.CONTA_CONTABIL R
 WHERE R.CODIGO_EMPRESA = NVL((SELECT MIN(F.CODIGO_EMPRESA) FROM KORVA_FIS.FILIAL F
                                WHERE F.CODIGO_EMPRESA_FILIAL = :P_CODIGO_EMPRESA), :P_CODIGO_EMPRESA)
   AND SUBSTR(R.CLASSIFICACAO, 1, 1) >= '3'
   AND :DESCONSIDERA_ENCERRAMENTO IN (0, 1)
   AND TRIM(R.CLASSIFICACAO) IN (SELECT TRIM(D.CLASSIFICACAO)
                                   FROM KORVA_FIS.CONTA_CONTABIL D
                                  WHERE D.CODIGO_EMPRESA = R.CODIGO_EMPRESA
                                    AND SUBSTR(D.CLASSIFICACAO, 1, 1) >= '3'
                                  GROUP BY TRIM(D.CLASSIFICACAO)
                                 HAVING COUNT(*) > 1)
HAVING COUNT(*) > 0
UNION ALL
SELECT 'KORVA_FIS.ITEM_LANCAMENTO_CONTABIL' TABELA,
       COUNT(*) LINHAS,
       'tipo que não é D nem C' MOTIVO,
       MIN('item ' || I.ID_ITEM_LANCAMENTO_CONTABIL || ', conta ' || TRIM(N.CLASSIFICACAO) || ' - ' ||
           TRIM(N.DESCRICAO) || ', tipo ' ||
           CASE WHEN I.TIPO IS NULL THEN 'NULL' ELSE '''' || I.TIPO || '''' END)
         KEEP (DENSE_RANK FIRST ORDER BY I.ID_ITEM_LANCAMENTO_CONTABIL) PRIMEIRA
  FROM KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I
  JOIN KORVA_FIS.CONTA_CONTABIL N ON N.CODIGO_CONTA_CONTABIL = I.CODIGO_CONTA_CONTABIL
 WHERE (I.TIPO IS NULL OR I.TIPO NOT IN ('D', 'C'))
   AND I.CODIGO_CONTA_CONTABIL IN (SELECT C.CODIGO_CONTA_CONTABIL
                                     FROM KORVA_FIS.CONTA_CONTABIL C
                                    WHERE C.CODIGO_EMPRESA = NVL((SELECT MIN(F.CODIGO_EMPRESA) FROM KORVA_FIS.FILIAL F
                                                                   WHERE F.CODIGO_EMPRESA_FILIAL = :P_CODIGO_EMPRESA),
                                                                 :P_CODIGO_EMPRESA)
                                      AND SUBSTR(C.CLASSIFICACAO, 1, 1) >= '3')
HAVING COUNT(*) > 0
