/*PRG # 8380*/
-- Movement is aggregated per account first (one pass over the balances or the postings of both
-- years), then rolled up: the accounts summed into C are C itself and the classifications that
-- begin with C followed by "." (a sibling "3.10" is not under "3.1"), read as the byte range
-- [C, C || '/') (COLLATE "C") of the (CODIGO_EMPRESA, CLASSIFICACAO) index.
WITH RECURSIVE
periodo AS (
  SELECT make_timestamp(CAST(:ano_ant AS INTEGER), 1, 1, 0, 0, 0) inicio_ant,
         make_timestamp(CAST(:ano_ant AS INTEGER), 12, 31, 0, 0, 0) fim_ant,
         make_timestamp(CAST(:ano AS INTEGER), 1, 1, 0, 0, 0) inicio,
         make_timestamp(CAST(:ano AS INTEGER), 12, 31, 0, 0, 0) fim
),
empresa_grupo AS (
  SELECT codigo_empresa
    FROM (SELECT CODIGO_EMPRESA codigo_empresa, 1 ordem
            FROM KORVA_FIS.FILIAL
           WHERE CODIGO_EMPRESA_FILIAL = CAST(:P_CODIGO_EMPRESA AS NUMERIC)
          UNION ALL
          SELECT CODIGO_EMPRESA, 2
            FROM KORVA_FIS.EMPRESA
           WHERE CODIGO_EMPRESA = CAST(:P_CODIGO_EMPRESA AS NUMERIC)) grupo
   ORDER BY ordem
   LIMIT 1
),
filiais AS MATERIALIZED (
  SELECT DISTINCT NUMERO id_filial FROM pg_temp.CLAUSULA_IN WHERE CHAVE = 2
),
arvore_objetos(codigo) AS (
  SELECT OB.CODIGO_OBJETO_CUSTO
    FROM KORVA_GER.OBJETO_CUSTO OB
   WHERE CAST(:INCLUIR_FILHOS AS TEXT) = 'S'
     AND OB.CODIGO_OBJETO_CUSTO IN (SELECT NUMERO FROM pg_temp.CLAUSULA_IN WHERE CHAVE = 3)
  UNION
  SELECT OB.CODIGO_OBJETO_CUSTO
    FROM KORVA_GER.OBJETO_CUSTO OB
    JOIN arvore_objetos A ON OB.CODIGO_OBJETO_CUSTO_PAI = A.codigo
),
objetos(codigo) AS MATERIALIZED (
  SELECT OB.CODIGO_OBJETO_CUSTO
    FROM KORVA_GER.OBJETO_CUSTO OB
   WHERE CAST(:INCLUIR_FILHOS AS TEXT) = 'N'
     AND OB.CODIGO_OBJETO_CUSTO IN (SELECT NUMERO FROM pg_temp.CLAUSULA_IN WHERE CHAVE = 3)
  UNION
  SELECT codigo FROM arvore_objetos
),
movimento(codigo_conta_contabil, mov_ant, mov) AS MATERIALIZED (
  SELECT S.CODIGO_CONTA_CONTABIL,
         sum(CASE WHEN S.DATA BETWEEN P.inicio_ant AND P.fim_ant
                  THEN CASE WHEN CAST(:VISUALIZA_MATRIZ AS NUMERIC) = 0 AND S.ID_FILIAL IS NULL THEN 0
                            ELSE COALESCE(S.TOTAL_DEBITO, 0) - COALESCE(S.TOTAL_CREDITO, 0) END END),
         sum(CASE WHEN S.DATA BETWEEN P.inicio AND P.fim
                  THEN CASE WHEN CAST(:VISUALIZA_MATRIZ AS NUMERIC) = 0 AND S.ID_FILIAL IS NULL THEN 0
                            ELSE COALESCE(S.TOTAL_DEBITO, 0) - COALESCE(S.TOTAL_CREDITO, 0) END END)
    FROM periodo P, KORVA_FIS.SALDO_CONTA S
   WHERE CAST(:DESCONSIDERA_ENCERRAMENTO AS NUMERIC) = 0
     AND S.DATA BETWEEN P.inicio_ant AND P.fim
     AND COALESCE(S.ID_FILIAL, 0) IN (SELECT id_filial FROM filiais)
     AND (CAST(:TODOS_OBJ_CUSTO AS NUMERIC) = 1 OR S.CODIGO_OBJETO_CUSTO IN (SELECT codigo FROM objetos))
   GROUP BY S.CODIGO_CONTA_CONTABIL
  UNION ALL
  SELECT I.CODIGO_CONTA_CONTABIL,
         sum(CASE WHEN L.DATA BETWEEN P.inicio_ant AND P.fim_ant
                  THEN CASE WHEN CAST(:VISUALIZA_MATRIZ AS NUMERIC) = 0 AND I.ID_FILIAL IS NULL THEN 0
                            WHEN I.TIPO = 'D' THEN I.VALOR
                            WHEN I.TIPO = 'C' THEN -I.VALOR
                            ELSE 0 END END),
         sum(CASE WHEN L.DATA BETWEEN P.inicio AND P.fim
                  THEN CASE WHEN CAST(:VISUALIZA_MATRIZ AS NUMERIC) = 0 AND I.ID_FILIAL IS NULL THEN 0
                            WHEN I.TIPO = 'D' THEN I.VALOR
                            WHEN I.TIPO = 'C' THEN -I.VALOR
                            ELSE 0 END END)
    FROM periodo P, KORVA_FIS.LANCAMENTO_CONTABIL L, KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I
   WHERE CAST(:DESCONSIDERA_ENCERRAMENTO AS NUMERIC) = 1
     AND L.DATA BETWEEN P.inicio_ant AND P.fim
     AND L.ORIGEM <> 9
     AND I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL
     AND COALESCE(I.ID_FILIAL, 0) IN (SELECT id_filial FROM filiais)
     AND (CAST(:TODOS_OBJ_CUSTO AS NUMERIC) = 1 OR I.CODIGO_OBJETO_CUSTO IN (SELECT codigo FROM objetos))
   GROUP BY I.CODIGO_CONTA_CONTABIL
),
contas AS (
  SELECT C.CODIGO_CONTA_CONTABIL, C.CODIGO_EMPRESA, C.CLASSIFICACAO, C.DESCRICAO, C.CONTA, C.METRICA_DRE
    FROM KORVA_FIS.CONTA_CONTABIL C
   WHERE C.CODIGO_EMPRESA = (SELECT codigo_empresa FROM empresa_grupo)
     AND substr(C.CLASSIFICACAO, 1, 1) >= '3'
     AND C.GRUPO_CONTAS = CASE WHEN COALESCE(CAST(:CONTA_RESULTADO AS TEXT), 'N') = 'N' THEN C.GRUPO_CONTAS ELSE '04' END
),
-- Exact sums, rounded to the cent as on the other servers.
acumulado AS (
  SELECT C.CODIGO_CONTA_CONTABIL, C.CLASSIFICACAO, C.DESCRICAO, C.CONTA, C.METRICA_DRE,
         round(COALESCE(sum(M.mov_ant), 0), 2) mov_ant,
         round(COALESCE(sum(M.mov), 0), 2) mov
    FROM contas C
    JOIN KORVA_FIS.CONTA_CONTABIL F
      ON F.CODIGO_EMPRESA = C.CODIGO_EMPRESA
     AND F.CLASSIFICACAO >= C.CLASSIFICACAO
     AND F.CLASSIFICACAO < C.CLASSIFICACAO || '/'
     AND (F.CLASSIFICACAO = C.CLASSIFICACAO
          OR substr(F.CLASSIFICACAO, length(C.CLASSIFICACAO) + 1, 1) = '.')
    LEFT JOIN movimento M ON M.codigo_conta_contabil = F.CODIGO_CONTA_CONTABIL
   WHERE F.GRUPO_CONTAS = CASE WHEN COALESCE(CAST(:CONTA_RESULTADO AS TEXT), 'N') = 'N' THEN F.GRUPO_CONTAS ELSE '04' END
   GROUP BY C.CODIGO_CONTA_CONTABIL, C.CLASSIFICACAO, C.DESCRICAO, C.CONTA, C.METRICA_DRE
),
por_ano(ano, codigo_conta_contabil, classificacao, descricao, conta, metrica_dre, movimento) AS (
  SELECT CAST(:ano_ant AS INTEGER), CODIGO_CONTA_CONTABIL, CLASSIFICACAO, DESCRICAO, CONTA, METRICA_DRE, mov_ant FROM acumulado
  UNION ALL
  SELECT CAST(:ano AS INTEGER), CODIGO_CONTA_CONTABIL, CLASSIFICACAO, DESCRICAO, CONTA, METRICA_DRE, mov FROM acumulado
),
com_quantidade AS (
  -- The package answers 0 for an account without a metric; no need to ask it then.
  SELECT A.*,
         CASE WHEN A.metrica_dre IS NULL THEN 0
              ELSE korva_fis.pkg_conta_contabil_quantidade_metrica_dre(CAST(:P_CODIGO_EMPRESA AS NUMERIC),
                                                                       make_timestamp(A.ano, 12, 1, 0, 0, 0),
                                                                       make_timestamp(A.ano, 12, 31, 0, 0, 0),
                                                                       A.codigo_conta_contabil,
                                                                       A.metrica_dre) END quantidade
    FROM por_ano A
   WHERE CAST(:ZERO AS TEXT) = 'S' OR A.movimento <> 0
),
-- The value per unit is worked out in double precision, as the other servers do.
c_dados AS (
  SELECT classificacao || ' ' classificacao,
         substr(COALESCE(repeat(' ', 4 * (korva_fis.pkg_conta_contabil_nivel(classificacao) - 1)), '') || descricao, 1, 90) descricao,
         CASE WHEN korva_fis.pkg_conta_contabil_possui_filhos(codigo_conta_contabil) = 0 THEN CAST(trim_scale(conta) AS TEXT) END conta,
         korva_fis.pkg_conta_contabil_nivel(classificacao) nivel,
         movimento saldo_atual_mes_1,
         CASE WHEN quantidade = 0 THEN CAST(0 AS DOUBLE PRECISION)
              ELSE CAST(movimento AS DOUBLE PRECISION) / CAST(quantidade AS DOUBLE PRECISION) END valor_unidade_mes_1,
         CASE WHEN movimento < 0 THEN 'C' WHEN movimento > 0 THEN 'D' END sigla_saldo_atual_mes_1,
         movimento saldo_atual_trimestre,
         CASE WHEN movimento < 0 THEN 'C' WHEN movimento > 0 THEN 'D' END sigla_saldo_atual_trimestre,
         ano
    FROM com_quantidade
),
c_separacao AS (
  SELECT CASE WHEN ano = CAST(:ano_ant AS INTEGER) THEN saldo_atual_mes_1           ELSE 0   END saldo_atual_mes_1_ant,
         CASE WHEN ano = CAST(:ano_ant AS INTEGER) THEN valor_unidade_mes_1         ELSE 0   END valor_unidade_mes_1_ant,
         CASE WHEN ano = CAST(:ano_ant AS INTEGER) THEN sigla_saldo_atual_mes_1     ELSE '0' END sigla_saldo_atual_mes_1_ant,
         CASE WHEN ano = CAST(:ano_ant AS INTEGER) THEN saldo_atual_trimestre       ELSE 0   END saldo_atual_trimestre_ant,
         CASE WHEN ano = CAST(:ano_ant AS INTEGER) THEN sigla_saldo_atual_trimestre ELSE '0' END sigla_saldo_atual_tri_ant,
         CASE WHEN ano = CAST(:ano AS INTEGER)     THEN saldo_atual_mes_1           ELSE 0   END saldo_atual_mes_1,
         CASE WHEN ano = CAST(:ano AS INTEGER)     THEN valor_unidade_mes_1         ELSE 0   END valor_unidade_mes_1,
         CASE WHEN ano = CAST(:ano AS INTEGER)     THEN sigla_saldo_atual_mes_1     ELSE '0' END sigla_saldo_atual_mes_1,
         CASE WHEN ano = CAST(:ano AS INTEGER)     THEN saldo_atual_trimestre       ELSE 0   END saldo_atual_trimestre,
         CASE WHEN ano = CAST(:ano AS INTEGER)     THEN sigla_saldo_atual_trimestre ELSE '0' END sigla_saldo_atual_trimestre,
         classificacao,
         descricao,
         conta,
         nivel
    FROM c_dados
)
SELECT sum(saldo_atual_mes_1_ant)       saldo_atual_mes_1_ant,
       sum(valor_unidade_mes_1_ant)     valor_unidade_mes_1_ant,
       max(sigla_saldo_atual_mes_1_ant) sigla_saldo_atual_mes_1_ant,
       sum(saldo_atual_trimestre_ant)   saldo_atual_trimestre_ant,
       max(sigla_saldo_atual_tri_ant)   sigla_saldo_atual_tri_ant,
       sum(saldo_atual_mes_1)           saldo_atual_mes_1,
       sum(valor_unidade_mes_1)         valor_unidade_mes_1,
       max(sigla_saldo_atual_mes_1)     sigla_saldo_atual_mes_1,
       sum(saldo_atual_trimestre)       saldo_atual_trimestre,
       max(sigla_saldo_atual_trimestre) sigla_saldo_atual_trimestre,
       classificacao,
       descricao,
       conta,
       nivel,
       0 groupheader
  FROM c_separacao
 GROUP BY classificacao, descricao, conta, nivel
 ORDER BY classificacao
