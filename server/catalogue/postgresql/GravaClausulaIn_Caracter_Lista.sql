-- Every value of the JSON array DADOS under every key of CHAVES, key by key, in list order.
INSERT INTO pg_temp.CLAUSULA_IN ( CHAVE , CARACTER )
SELECT CAST(K.chave AS INTEGER), V.dados
  FROM json_array_elements_text(CAST(:CHAVES AS JSON)) WITH ORDINALITY K(chave, n),
       json_array_elements_text(CAST(:DADOS AS JSON)) WITH ORDINALITY V(dados, m)
 ORDER BY K.n, V.m
