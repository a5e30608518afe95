-- The cost-object check of a whole list (JSON array linhas) in one statement: one row per line,
-- in line order (ordem), with the code and description, NULL where the line names no cost
-- object. Every line is converted first: a line that is no number fails the statement.
WITH linhas AS (
  SELECT /*+ MATERIALIZE */ L.ordem, TO_NUMBER(L.texto) codigo
    FROM JSON_TABLE(:linhas, '$[*]' COLUMNS (ordem FOR ORDINALITY, texto VARCHAR2(4000) PATH '$')) L
)
SELECT L.ordem, o.codigo_objeto_custo, o.descricao
  FROM linhas L
  LEFT JOIN korva_ger.objeto_custo o ON o.codigo_objeto_custo = L.codigo
 ORDER BY L.ordem
