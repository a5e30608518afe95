-- Renames a model of a company; the built-in ones have no company and are never renamed.
UPDATE KORVA_FIS.DRE_MODELO
   SET NOME = CAST(:NOME AS TEXT)
 WHERE CODIGO_MODELO = CAST(:CODIGO_MODELO AS NUMERIC)
   AND CODIGO_EMPRESA = CAST(:P_CODIGO_EMPRESA AS NUMERIC)
