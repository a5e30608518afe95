-- Renames a model of a company; the built-in ones have no company and are never renamed.
UPDATE KORVA_FIS.DRE_MODELO
   SET NOME = :NOME
 WHERE CODIGO_MODELO = :CODIGO_MODELO
   AND CODIGO_EMPRESA = :P_CODIGO_EMPRESA
