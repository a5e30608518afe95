select * from korva.korva_session where substr(name, 1, 5) = '*BDE*' order by n_value
