select * from korva.korva_session where name like '*BDE*%' order by n_value
