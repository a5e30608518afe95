delete from pg_temp.korva_session where substr(name, 1, 5) = '*BDE*'
