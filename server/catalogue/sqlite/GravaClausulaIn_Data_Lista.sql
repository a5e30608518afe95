-- Every value of the JSON array DADOS under every key of CHAVES, key by key, in list order.
INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , DATA )
SELECT K.value, V.value
  FROM json_each(:CHAVES) K, json_each(:DADOS) V
 ORDER BY K.key, V.key
