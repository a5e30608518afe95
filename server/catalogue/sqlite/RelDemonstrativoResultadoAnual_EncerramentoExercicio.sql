SELECT /*PRG # 8378*/ *
  FROM korva_fis.encerramento_exercicio e,
       korva_fis.configuracao_exercicio c
 WHERE e.id_configuracao_exercicio = c.id_configuracao_exercicio
   AND data_cancelamento IS NULL
   AND to_date('01/12/'|| :ano,'dd/mm/yyyy') BETWEEN c.data_inicio AND c.data_final
   AND last_day(to_date('01/12/'|| :ano,'dd/mm/yyyy')) BETWEEN c.data_inicio AND c.data_final
