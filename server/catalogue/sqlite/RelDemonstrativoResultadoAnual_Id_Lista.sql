-- The branch check of a whole list (JSON array linhas) in one statement: one row or more per
-- line, in line order (ordem), with the id and caption of the branch, NULL where the line names no
-- branch. Every line is converted first: a line that is no number fails the statement.
WITH linhas AS MATERIALIZED (
  SELECT L.key ordem, TO_NUMBER(L.value) codigo FROM json_each(:linhas) L
)
SELECT L.ordem, F.id_filial, F.razao_filial
  FROM linhas L
  LEFT JOIN (SELECT f.id_filial,
                    f.codigo_filial,
                    f.codigo_filial || '-' || e.razao_social razao_filial
               FROM KORVA_FIS.FILIAL f,
                    KORVA_FIS.EMPRESA e
              WHERE f.codigo_empresa_filial = e.codigo_empresa
                AND f.codigo_empresa = :codigo_empresa
                AND f.ativo = 1
                AND f.COLIGADA = 0
             UNION
             SELECT 0 id_filial, 0 codigo_filial, 'Matriz' razao_filial FROM dual) F
    ON F.codigo_filial = L.codigo
 ORDER BY L.ordem, F.id_filial
