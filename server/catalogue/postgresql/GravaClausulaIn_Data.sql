INSERT INTO pg_temp.CLAUSULA_IN ( CHAVE , 
DATA )
VALUES ( :CHAVE , korva.to_date(:DADOS) )
