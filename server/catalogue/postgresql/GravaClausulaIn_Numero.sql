INSERT INTO pg_temp.CLAUSULA_IN ( CHAVE , 
NUMERO ) 
VALUES ( :CHAVE , korva.to_number(:DADOS) )
