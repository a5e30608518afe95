-- A new description for a line of a model of a company; its code keeps its meaning.
UPDATE KORVA_FIS.DRE_MODELO_LINHA
   SET DESCRICAO = :DESCRICAO
 WHERE CODIGO_MODELO = :CODIGO_MODELO
   AND COD_AGL = :COD_AGL
