SELECT /*PRG# 8378*/ o.codigo_objeto_custo, o.descricao
  FROM korva_ger.objeto_custo o
 WHERE o.codigo_objeto_custo = korva.to_number(:codigo_objeto_custo)
