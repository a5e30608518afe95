-- The cost objects of key 3 chosen in the session, with their descendants when INCLUIR_FILHOS is
-- S (the branches of key 2 are read where they are used, as arrays).
arvore_objetos(codigo) AS (
  SELECT OB.CODIGO_OBJETO_CUSTO
    FROM KORVA_GER.OBJETO_CUSTO OB
   WHERE CAST(:INCLUIR_FILHOS AS TEXT) = 'S'
     AND OB.CODIGO_OBJETO_CUSTO IN (SELECT NUMERO FROM pg_temp.CLAUSULA_IN WHERE CHAVE = 3)
  UNION
  SELECT OB.CODIGO_OBJETO_CUSTO
    FROM KORVA_GER.OBJETO_CUSTO OB
    JOIN arvore_objetos A ON OB.CODIGO_OBJETO_CUSTO_PAI = A.codigo
),
objetos(codigo) AS MATERIALIZED (
  SELECT OB.CODIGO_OBJETO_CUSTO
    FROM KORVA_GER.OBJETO_CUSTO OB
   WHERE CAST(:INCLUIR_FILHOS AS TEXT) = 'N'
     AND OB.CODIGO_OBJETO_CUSTO IN (SELECT NUMERO FROM pg_temp.CLAUSULA_IN WHERE CHAVE = 3)
  UNION
  SELECT codigo FROM arvore_objetos
),
