select /*PRG# 8378*/ codigo_objeto_custo "Código", descricao "Descrição" from korva_ger.objeto_custo
