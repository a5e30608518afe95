DELETE FROM pg_temp.CLAUSULA_IN
 WHERE CHAVE IN (SELECT CAST(K.valor AS INTEGER) FROM json_array_elements_text(CAST(:Chaves AS JSON)) K(valor))
