SELECT /*PRG # 8378*/ *
  FROM korva_fis.encerramento_exercicio e,
       korva_fis.configuracao_exercicio c
 WHERE e.id_configuracao_exercicio = c.id_configuracao_exercicio
   AND data_cancelamento IS NULL
   AND make_timestamp(CAST(:ano AS INTEGER), 12, 1, 0, 0, 0) BETWEEN c.data_inicio AND c.data_final
   AND make_timestamp(CAST(:ano AS INTEGER), 12, 31, 0, 0, 0) BETWEEN c.data_inicio AND c.data_final
