-- The cost-object check of a whole list (JSON array linhas) in one statement: one row per line,
-- in line order (ordem), with the code and description, NULL where the line names no cost
-- object. Every line is converted first: a line that is no number fails the statement.
WITH linhas AS MATERIALIZED (
  SELECT L.ordem, korva.to_number(L.texto) codigo
    FROM json_array_elements_text(CAST(:linhas AS JSON)) WITH ORDINALITY L(texto, ordem)
)
SELECT L.ordem, o.codigo_objeto_custo, o.descricao
  FROM linhas L
  LEFT JOIN korva_ger.objeto_custo o ON o.codigo_objeto_custo = L.codigo
 ORDER BY L.ordem
