-- Removes every signatory of a company (the save writes the new list after this).
DELETE FROM KORVA_FIS.ECD_SIGNATARIO
 WHERE CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS NUMERIC)
