SELECT /*PRG # 8378*/
       f.id_filial + 1 id_filial,
       f.codigo_empresa,
       f.codigo_empresa_filial,
       f.codigo_filial,
       '(' || to_char(f.codigo_filial,'09') || ') ' || e.razao_social RAZAO_SOCIAL
  FROM KORVA_FIS.FILIAL f,
       KORVA_FIS.EMPRESA e
 WHERE e.codigo_empresa        = f.codigo_empresa_filial
   AND f.codigo_empresa_filial = :codigo_empresa
   AND f.padrao                = 1
   AND f.ativo                 = 1
   AND f.coligada              = 1
UNION
SELECT f2.id_filial + 1,
       f2.codigo_empresa,
       f2.codigo_empresa_filial,
       f2.codigo_filial,
       '(' || to_char(f2.codigo_filial,'09') || ') ' || e2.razao_social
  FROM KORVA_FIS.FILIAL f2,
       KORVA_FIS.EMPRESA e2
 WHERE e2.codigo_empresa = f2.codigo_empresa_filial
   AND f2.codigo_empresa = :codigo_empresa
   AND f2.padrao = 1
   AND f2.ativo = 1
   AND f2.coligada = 0
UNION
SELECT (1),(1),(1),(0), '<Matriz>' FROM DUAL
 ORDER BY codigo_filial
