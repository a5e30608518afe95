-- A new description for a line of a model of a company; its code keeps its meaning.
UPDATE KORVA_FIS.DRE_MODELO_LINHA
   SET DESCRICAO = CAST(:DESCRICAO AS TEXT)
 WHERE CODIGO_MODELO = CAST(:CODIGO_MODELO AS NUMERIC)
   AND COD_AGL = CAST(:COD_AGL AS TEXT)
