-- Removes the ECD data of a company (the save writes its new row after this).
DELETE FROM KORVA_FIS.ECD_EMPRESA
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA
