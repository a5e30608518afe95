/*PRG # 8380*/
-- Movement is aggregated per account first (one pass over the balances or the postings of both
-- years), then rolled up: the accounts summed into C are C itself and the classifications that
-- begin with C followed by "." (a sibling "3.10" is not under "3.1"), read as the byte range
-- [C, C || '/') (COLLATE "C") of the (CODIGO_EMPRESA, CLASSIFICACAO) index.
-- The balances are read one of two ways, chosen by the share of the balance rows the reported
-- chart holds, as the statistics of the planner on the account column tell it (frequent values and
-- histogram; no balance row is read to know it): from half of them up, one parallel pass over
-- every balance row of the two years; below, each result account of the chart reads its own
-- range of the (account, date) index, so that no balance row of another company is read. Without
-- statistics, the parallel pass.
-- The parallel pass is planned from what it will meet, so that it runs in parallel and aggregates
-- by hash: the year bounds are expressions of the parameters (constants to the planner), and the
-- key lists of the session are read once into arrays (init-plans the leader evaluates: parallel
-- workers cannot read the temporary tables of a session). No apostrophe in these comments: the
-- driver looks for placeholders outside quotes, comments included.
WITH RECURSIVE
-- @fragment EmpresaGrupo
-- @fragment Escolhas
contas_empresa(codigo) AS MATERIALIZED (
  SELECT CODIGO_CONTA_CONTABIL
    FROM KORVA_FIS.CONTA_CONTABIL
   WHERE CODIGO_EMPRESA = (SELECT codigo_empresa FROM empresa_grupo)
     AND CLASSIFICACAO >= '3'
),
estatistica(valores, frequencias, limites) AS (
  SELECT CAST(CAST(most_common_vals AS TEXT) AS NUMERIC[]), most_common_freqs,
         CAST(CAST(histogram_bounds AS TEXT) AS NUMERIC[])
    FROM pg_catalog.pg_stats
   WHERE schemaname = 'korva_fis' AND tablename = 'saldo_conta' AND attname = 'codigo_conta_contabil'
     AND NOT inherited
),
leitura(paralela) AS (
  SELECT COALESCE(
           (SELECT COALESCE((SELECT sum(v.f) FROM unnest(E.valores, E.frequencias) v(c, f)
                              WHERE v.c IN (SELECT codigo FROM contas_empresa)), 0)
                   + (1 - COALESCE((SELECT sum(f) FROM unnest(E.frequencias) f), 0))
                     * (SELECT count(*) FROM unnest(E.limites) h(c) WHERE h.c IN (SELECT codigo FROM contas_empresa))
                     / GREATEST(COALESCE(cardinality(E.limites), 0), 1)
              FROM estatistica E),
           1) >= 0.5
),
movimento(codigo_conta_contabil, mov_ant, mov) AS (
  SELECT S.CODIGO_CONTA_CONTABIL,
         sum(COALESCE(S.TOTAL_DEBITO, 0) - COALESCE(S.TOTAL_CREDITO, 0))
           FILTER (WHERE S.DATA <= make_timestamp(CAST(:ano_ant AS INTEGER), 12, 31, 0, 0, 0)),
         sum(COALESCE(S.TOTAL_DEBITO, 0) - COALESCE(S.TOTAL_CREDITO, 0))
           FILTER (WHERE S.DATA >= make_timestamp(CAST(:ano AS INTEGER), 1, 1, 0, 0, 0))
    FROM KORVA_FIS.SALDO_CONTA S
   WHERE CAST(:DESCONSIDERA_ENCERRAMENTO AS NUMERIC) = 0
     AND S.DATA BETWEEN make_timestamp(CAST(:ano_ant AS INTEGER), 1, 1, 0, 0, 0)
                    AND make_timestamp(CAST(:ano AS INTEGER), 12, 31, 0, 0, 0)
     AND (CAST(:VISUALIZA_MATRIZ AS NUMERIC) <> 0 OR S.ID_FILIAL IS NOT NULL)
     AND COALESCE(S.ID_FILIAL, 0) = ANY (ARRAY(SELECT NUMERO FROM pg_temp.CLAUSULA_IN WHERE CHAVE = 2))
     AND (CAST(:TODOS_OBJ_CUSTO AS NUMERIC) = 1 OR S.CODIGO_OBJETO_CUSTO = ANY (ARRAY(SELECT codigo FROM objetos)))
     AND (SELECT paralela FROM leitura)
   GROUP BY S.CODIGO_CONTA_CONTABIL
  UNION ALL
  SELECT C.codigo, M.mov_ant, M.mov
    FROM contas_empresa C
   CROSS JOIN LATERAL (
         SELECT sum(COALESCE(S.TOTAL_DEBITO, 0) - COALESCE(S.TOTAL_CREDITO, 0))
                  FILTER (WHERE S.DATA <= make_timestamp(CAST(:ano_ant AS INTEGER), 12, 31, 0, 0, 0)) mov_ant,
                sum(COALESCE(S.TOTAL_DEBITO, 0) - COALESCE(S.TOTAL_CREDITO, 0))
                  FILTER (WHERE S.DATA >= make_timestamp(CAST(:ano AS INTEGER), 1, 1, 0, 0, 0)) mov
           FROM KORVA_FIS.SALDO_CONTA S
          WHERE S.CODIGO_CONTA_CONTABIL = C.codigo
            AND S.DATA BETWEEN make_timestamp(CAST(:ano_ant AS INTEGER), 1, 1, 0, 0, 0)
                           AND make_timestamp(CAST(:ano AS INTEGER), 12, 31, 0, 0, 0)
            AND (CAST(:VISUALIZA_MATRIZ AS NUMERIC) <> 0 OR S.ID_FILIAL IS NOT NULL)
            AND COALESCE(S.ID_FILIAL, 0) = ANY (ARRAY(SELECT NUMERO FROM pg_temp.CLAUSULA_IN WHERE CHAVE = 2))
            AND (CAST(:TODOS_OBJ_CUSTO AS NUMERIC) = 1 OR S.CODIGO_OBJETO_CUSTO = ANY (ARRAY(SELECT codigo FROM objetos)))) M
   WHERE CAST(:DESCONSIDERA_ENCERRAMENTO AS NUMERIC) = 0
     AND NOT (SELECT paralela FROM leitura)
  UNION ALL
  SELECT I.CODIGO_CONTA_CONTABIL,
         sum(CASE WHEN I.TIPO = 'D' THEN I.VALOR WHEN I.TIPO = 'C' THEN -I.VALOR ELSE 0 END)
           FILTER (WHERE L.DATA <= make_timestamp(CAST(:ano_ant AS INTEGER), 12, 31, 0, 0, 0)),
         sum(CASE WHEN I.TIPO = 'D' THEN I.VALOR WHEN I.TIPO = 'C' THEN -I.VALOR ELSE 0 END)
           FILTER (WHERE L.DATA >= make_timestamp(CAST(:ano AS INTEGER), 1, 1, 0, 0, 0))
    FROM KORVA_FIS.LANCAMENTO_CONTABIL L, KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I
   WHERE CAST(:DESCONSIDERA_ENCERRAMENTO AS NUMERIC) = 1
     AND L.DATA BETWEEN make_timestamp(CAST(:ano_ant AS INTEGER), 1, 1, 0, 0, 0)
                    AND make_timestamp(CAST(:ano AS INTEGER), 12, 31, 0, 0, 0)
     AND L.ORIGEM <> 9
     AND I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL
     AND (CAST(:VISUALIZA_MATRIZ AS NUMERIC) <> 0 OR I.ID_FILIAL IS NOT NULL)
     AND COALESCE(I.ID_FILIAL, 0) = ANY (ARRAY(SELECT NUMERO FROM pg_temp.CLAUSULA_IN WHERE CHAVE = 2))
     AND (CAST(:TODOS_OBJ_CUSTO AS NUMERIC) = 1 OR I.CODIGO_OBJETO_CUSTO = ANY (ARRAY(SELECT codigo FROM objetos)))
   GROUP BY I.CODIGO_CONTA_CONTABIL
),
contas AS (
  SELECT C.CODIGO_CONTA_CONTABIL, C.CODIGO_EMPRESA, C.CLASSIFICACAO, C.DESCRICAO, C.CONTA, C.METRICA_DRE
    FROM KORVA_FIS.CONTA_CONTABIL C
   WHERE C.CODIGO_EMPRESA = (SELECT codigo_empresa FROM empresa_grupo)
     AND substr(C.CLASSIFICACAO, 1, 1) >= '3'
     AND C.GRUPO_CONTAS = CASE WHEN COALESCE(CAST(:CONTA_RESULTADO AS TEXT), 'N') = 'N' THEN C.GRUPO_CONTAS ELSE '04' END
),
-- Exact sums, rounded to the cent as on the other servers. The range of each account also tells
-- whether it has sub-accounts (any classification of the company under it, whatever its group).
acumulado AS (
  SELECT C.CODIGO_CONTA_CONTABIL, C.CLASSIFICACAO, C.DESCRICAO, C.CONTA, C.METRICA_DRE,
         round(COALESCE(sum(M.mov_ant) FILTER (WHERE F.GRUPO_CONTAS = CASE WHEN COALESCE(CAST(:CONTA_RESULTADO AS TEXT), 'N') = 'N' THEN F.GRUPO_CONTAS ELSE '04' END), 0), 2) mov_ant,
         round(COALESCE(sum(M.mov) FILTER (WHERE F.GRUPO_CONTAS = CASE WHEN COALESCE(CAST(:CONTA_RESULTADO AS TEXT), 'N') = 'N' THEN F.GRUPO_CONTAS ELSE '04' END), 0), 2) mov,
         bool_or(F.CLASSIFICACAO <> C.CLASSIFICACAO) possui_filhos
    FROM contas C
    -- @fragment Subcontas
    LEFT JOIN movimento M ON M.codigo_conta_contabil = F.CODIGO_CONTA_CONTABIL
   GROUP BY C.CODIGO_CONTA_CONTABIL, C.CLASSIFICACAO, C.DESCRICAO, C.CONTA, C.METRICA_DRE
),
-- The metric quantities of the two Decembers, read once (instead of the package function per
-- account and year): per metric, those of no account and those of each account, what the
-- function sums for an account being the two together.
quantidades(metrica, conta, quantidade_ant, quantidade) AS (
  SELECT Q.CODIGO_METRICA_DRE, Q.CODIGO_CONTA_CONTABIL,
         sum(Q.QUANTIDADE) FILTER (WHERE Q.DATA <= make_timestamp(CAST(:ano_ant AS INTEGER), 12, 31, 0, 0, 0)),
         sum(Q.QUANTIDADE) FILTER (WHERE Q.DATA >= make_timestamp(CAST(:ano AS INTEGER), 12, 1, 0, 0, 0))
    FROM KORVA_FIS.QUANTIDADE_METRICA_DRE Q
   WHERE Q.CODIGO_EMPRESA = CAST(:P_CODIGO_EMPRESA AS NUMERIC)
     AND (Q.DATA BETWEEN make_timestamp(CAST(:ano_ant AS INTEGER), 12, 1, 0, 0, 0)
                     AND make_timestamp(CAST(:ano_ant AS INTEGER), 12, 31, 0, 0, 0)
          OR Q.DATA BETWEEN make_timestamp(CAST(:ano AS INTEGER), 12, 1, 0, 0, 0)
                        AND make_timestamp(CAST(:ano AS INTEGER), 12, 31, 0, 0, 0))
   GROUP BY Q.CODIGO_METRICA_DRE, Q.CODIGO_CONTA_CONTABIL
),
-- One line per account with both years side by side; an account without movement in either
-- year is listed only when asked for. An account without a metric has no quantity, and a year
-- without movement has no value per unit.
linhas AS (
  SELECT A.*,
         korva_fis.pkg_conta_contabil_nivel(A.classificacao) nivel,
         CASE WHEN A.metrica_dre IS NULL OR A.mov_ant = 0 THEN 0
              ELSE COALESCE(G.quantidade_ant, 0) + COALESCE(P.quantidade_ant, 0) END quantidade_ant,
         CASE WHEN A.metrica_dre IS NULL OR A.mov = 0 THEN 0
              ELSE COALESCE(G.quantidade, 0) + COALESCE(P.quantidade, 0) END quantidade
    FROM acumulado A
    LEFT JOIN quantidades G ON G.metrica = A.metrica_dre AND G.conta IS NULL
    LEFT JOIN quantidades P ON P.metrica = A.metrica_dre AND P.conta = A.codigo_conta_contabil
   WHERE CAST(:ZERO AS TEXT) = 'S' OR A.mov_ant <> 0 OR A.mov <> 0
)
-- The value per unit is worked out in double precision, as the other servers do.
SELECT mov_ant saldo_atual_mes_1_ant,
       CASE WHEN quantidade_ant = 0 THEN CAST(0 AS DOUBLE PRECISION)
            ELSE CAST(mov_ant AS DOUBLE PRECISION) / CAST(quantidade_ant AS DOUBLE PRECISION) END valor_unidade_mes_1_ant,
       CASE WHEN mov_ant < 0 THEN 'C' WHEN mov_ant > 0 THEN 'D' ELSE '0' END sigla_saldo_atual_mes_1_ant,
       mov_ant saldo_atual_trimestre_ant,
       CASE WHEN mov_ant < 0 THEN 'C' WHEN mov_ant > 0 THEN 'D' ELSE '0' END sigla_saldo_atual_tri_ant,
       mov saldo_atual_mes_1,
       CASE WHEN quantidade = 0 THEN CAST(0 AS DOUBLE PRECISION)
            ELSE CAST(mov AS DOUBLE PRECISION) / CAST(quantidade AS DOUBLE PRECISION) END valor_unidade_mes_1,
       CASE WHEN mov < 0 THEN 'C' WHEN mov > 0 THEN 'D' ELSE '0' END sigla_saldo_atual_mes_1,
       mov saldo_atual_trimestre,
       CASE WHEN mov < 0 THEN 'C' WHEN mov > 0 THEN 'D' ELSE '0' END sigla_saldo_atual_trimestre,
       classificacao || ' ' classificacao,
       substr(COALESCE(repeat(' ', 4 * (nivel - 1)), '') || descricao, 1, 90) descricao,
       CASE WHEN NOT possui_filhos THEN CAST(trim_scale(conta) AS TEXT) END conta,
       nivel,
       0 groupheader
  FROM linhas
 ORDER BY classificacao || ' '
