-- Removes the lines imported for a fiscal year of a company (an import replaces them all).
DELETE FROM KORVA_FIS.ECD_ANTERIOR
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND ANO = :ANO
