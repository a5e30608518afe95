/*PRG # 8380*/
-- Movement is aggregated per account first (a pass over the balances of each year, or one over
-- the postings of both years), then rolled up: the accounts summed into C are C itself and the
-- classifications that begin with C followed by "." (a sibling "3.10" is not under "3.1"), read
-- as the byte range [C, C || '/') of the (CODIGO_EMPRESA, CLASSIFICACAO) index.
-- The period bounds are constant expressions of the parameters (computed once, not joined per
-- row). Balances are summed one year at a time, each year a range of the (account, date) index,
-- so no row is compared against the year boundary; rows the head-office rule zeroes are left out
-- instead of summed as zero.
WITH RECURSIVE
empresa_grupo(codigo_empresa) AS (
  SELECT codigo_empresa
    FROM (SELECT CODIGO_EMPRESA codigo_empresa, 1 ordem
            FROM KORVA_FIS.FILIAL
           WHERE CODIGO_EMPRESA_FILIAL = :P_CODIGO_EMPRESA
          UNION ALL
          SELECT CODIGO_EMPRESA, 2
            FROM KORVA_FIS.EMPRESA
           WHERE CODIGO_EMPRESA = :P_CODIGO_EMPRESA)
   ORDER BY ordem
   LIMIT 1
),
filiais(id_filial) AS MATERIALIZED (
  SELECT DISTINCT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2
),
arvore_objetos(codigo) AS (
  SELECT OB.CODIGO_OBJETO_CUSTO
    FROM KORVA_GER.OBJETO_CUSTO OB
   WHERE :INCLUIR_FILHOS = 'S'
     AND OB.CODIGO_OBJETO_CUSTO IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 3)
  UNION
  SELECT OB.CODIGO_OBJETO_CUSTO
    FROM KORVA_GER.OBJETO_CUSTO OB
    JOIN arvore_objetos A ON OB.CODIGO_OBJETO_CUSTO_PAI = A.codigo
),
objetos(codigo) AS MATERIALIZED (
  SELECT OB.CODIGO_OBJETO_CUSTO
    FROM KORVA_GER.OBJETO_CUSTO OB
   WHERE :INCLUIR_FILHOS = 'N'
     AND OB.CODIGO_OBJETO_CUSTO IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 3)
  UNION
  SELECT codigo FROM arvore_objetos
),
-- The balances the choices keep; inlined into each year's pass below, so each year reads its own
-- range of the (account, date) index.
saldos(codigo_conta_contabil, data, valor) AS NOT MATERIALIZED (
  SELECT S.CODIGO_CONTA_CONTABIL, S.DATA, COALESCE(S.TOTAL_DEBITO, 0) - COALESCE(S.TOTAL_CREDITO, 0)
    FROM KORVA_FIS.SALDO_CONTA S
   WHERE :DESCONSIDERA_ENCERRAMENTO = 0
     AND (:VISUALIZA_MATRIZ <> 0 OR S.ID_FILIAL IS NOT NULL)
     AND COALESCE(S.ID_FILIAL, 0) IN (SELECT id_filial FROM filiais)
     AND (:TODOS_OBJ_CUSTO = 1 OR S.CODIGO_OBJETO_CUSTO IN (SELECT codigo FROM objetos))
),
movimento(codigo_conta_contabil, mov_ant, mov) AS MATERIALIZED (
  SELECT codigo_conta_contabil, TOTAL(mov_ant), TOTAL(mov)
    FROM (SELECT codigo_conta_contabil, TOTAL(valor) mov_ant, NULL mov
            FROM saldos
           WHERE data BETWEEN printf('%04d-01-01 00:00:00', :ano_ant) AND printf('%04d-12-31 00:00:00', :ano_ant)
           GROUP BY codigo_conta_contabil
          UNION ALL
          SELECT codigo_conta_contabil, NULL, TOTAL(valor)
            FROM saldos
           WHERE data BETWEEN printf('%04d-01-01 00:00:00', :ano) AND printf('%04d-12-31 00:00:00', :ano)
           GROUP BY codigo_conta_contabil)
   GROUP BY codigo_conta_contabil
  UNION ALL
  SELECT I.CODIGO_CONTA_CONTABIL,
         TOTAL(CASE WHEN L.DATA <= printf('%04d-12-31 00:00:00', :ano_ant)
                    THEN CASE I.TIPO WHEN 'D' THEN I.VALOR WHEN 'C' THEN -I.VALOR ELSE 0 END END),
         TOTAL(CASE WHEN L.DATA >= printf('%04d-01-01 00:00:00', :ano)
                    THEN CASE I.TIPO WHEN 'D' THEN I.VALOR WHEN 'C' THEN -I.VALOR ELSE 0 END END)
    FROM KORVA_FIS.LANCAMENTO_CONTABIL L, KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I
   WHERE :DESCONSIDERA_ENCERRAMENTO = 1
     AND L.DATA BETWEEN printf('%04d-01-01 00:00:00', :ano_ant) AND printf('%04d-12-31 00:00:00', :ano)
     AND L.ORIGEM <> 9
     AND I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL
     AND (:VISUALIZA_MATRIZ <> 0 OR I.ID_FILIAL IS NOT NULL)
     AND COALESCE(I.ID_FILIAL, 0) IN (SELECT id_filial FROM filiais)
     AND (:TODOS_OBJ_CUSTO = 1 OR I.CODIGO_OBJETO_CUSTO IN (SELECT codigo FROM objetos))
   GROUP BY I.CODIGO_CONTA_CONTABIL
),
contas AS (
  SELECT C.CODIGO_CONTA_CONTABIL, C.CODIGO_EMPRESA, C.CLASSIFICACAO, C.DESCRICAO, C.CONTA, C.METRICA_DRE
    FROM KORVA_FIS.CONTA_CONTABIL C
   WHERE C.CODIGO_EMPRESA = (SELECT codigo_empresa FROM empresa_grupo)
     AND substr(C.CLASSIFICACAO, 1, 1) >= '3'
     AND C.GRUPO_CONTAS = CASE WHEN COALESCE(:CONTA_RESULTADO, 'N') = 'N' THEN C.GRUPO_CONTAS ELSE '04' END
),
-- Amounts are money: the sums are rounded to the cent so that float residue never turns a zero
-- movement into a signed one (+ 0.0 turns -0.0 into 0.0).
acumulado AS (
  SELECT C.CODIGO_CONTA_CONTABIL, C.CLASSIFICACAO, C.DESCRICAO, C.CONTA, C.METRICA_DRE,
         ROUND(TOTAL(M.mov_ant), 2) + 0.0 mov_ant,
         ROUND(TOTAL(M.mov), 2) + 0.0 mov
    FROM contas C
    JOIN KORVA_FIS.CONTA_CONTABIL F
      ON F.CODIGO_EMPRESA = C.CODIGO_EMPRESA
     AND F.CLASSIFICACAO >= C.CLASSIFICACAO
     AND F.CLASSIFICACAO < C.CLASSIFICACAO || '/'
     AND (F.CLASSIFICACAO = C.CLASSIFICACAO
          OR substr(F.CLASSIFICACAO, length(C.CLASSIFICACAO) + 1, 1) = '.')
    LEFT JOIN movimento M ON M.codigo_conta_contabil = F.CODIGO_CONTA_CONTABIL
   WHERE F.GRUPO_CONTAS = CASE WHEN COALESCE(:CONTA_RESULTADO, 'N') = 'N' THEN F.GRUPO_CONTAS ELSE '04' END
   GROUP BY C.CODIGO_CONTA_CONTABIL
),
-- The per-account package answers, asked once per account rather than once per account and year.
por_conta AS MATERIALIZED (
  SELECT A.*,
         PKG_CONTA_CONTABIL_NIVEL(A.CLASSIFICACAO) nivel,
         PKG_CONTA_CONTABIL_POSSUI_FILHOS(A.CODIGO_CONTA_CONTABIL) possui_filhos
    FROM acumulado A
),
por_ano(ano, codigo_conta_contabil, classificacao, descricao, conta, metrica_dre, nivel, possui_filhos, movimento) AS (
  SELECT :ano_ant, CODIGO_CONTA_CONTABIL, CLASSIFICACAO, DESCRICAO, CONTA, METRICA_DRE, nivel, possui_filhos, mov_ant FROM por_conta
  UNION ALL
  SELECT :ano, CODIGO_CONTA_CONTABIL, CLASSIFICACAO, DESCRICAO, CONTA, METRICA_DRE, nivel, possui_filhos, mov FROM por_conta
),
com_quantidade AS (
  -- The package answers 0 for an account without a metric; no need to ask it then.
  SELECT A.*,
         CASE WHEN A.metrica_dre IS NULL THEN 0
              ELSE PKG_CONTA_CONTABIL_QUANTIDADE_METRICA_DRE(:P_CODIGO_EMPRESA,
                                                             printf('%04d-12-01 00:00:00', A.ano),
                                                             printf('%04d-12-31 00:00:00', A.ano),
                                                             A.codigo_conta_contabil,
                                                             A.metrica_dre) END quantidade
    FROM por_ano A
   WHERE :ZERO = 'S' OR A.movimento <> 0
),
c_dados AS (
  SELECT classificacao || ' ' classificacao,
         substr(COALESCE(printf('%*s', 4 * (nivel - 1), ''), '') || descricao, 1, 90) descricao,
         CASE WHEN possui_filhos = 0 THEN TO_CHAR(conta) END conta,
         nivel,
         movimento saldo_atual_mes_1,
         CASE WHEN quantidade = 0 THEN 0 ELSE movimento / quantidade END valor_unidade_mes_1,
         CASE WHEN movimento < 0 THEN 'C' WHEN movimento > 0 THEN 'D' END sigla_saldo_atual_mes_1,
         movimento saldo_atual_trimestre,
         CASE WHEN movimento < 0 THEN 'C' WHEN movimento > 0 THEN 'D' END sigla_saldo_atual_trimestre,
         ano
    FROM com_quantidade
),
c_separacao AS (
  SELECT CASE WHEN ano = :ano_ant THEN saldo_atual_mes_1           ELSE 0   END saldo_atual_mes_1_ant,
         CASE WHEN ano = :ano_ant THEN valor_unidade_mes_1         ELSE 0   END valor_unidade_mes_1_ant,
         CASE WHEN ano = :ano_ant THEN sigla_saldo_atual_mes_1     ELSE '0' END sigla_saldo_atual_mes_1_ant,
         CASE WHEN ano = :ano_ant THEN saldo_atual_trimestre       ELSE 0   END saldo_atual_trimestre_ant,
         CASE WHEN ano = :ano_ant THEN sigla_saldo_atual_trimestre ELSE '0' END sigla_saldo_atual_tri_ant,
         CASE WHEN ano = :ano     THEN saldo_atual_mes_1           ELSE 0   END saldo_atual_mes_1,
         CASE WHEN ano = :ano     THEN valor_unidade_mes_1         ELSE 0   END valor_unidade_mes_1,
         CASE WHEN ano = :ano     THEN sigla_saldo_atual_mes_1     ELSE '0' END sigla_saldo_atual_mes_1,
         CASE WHEN ano = :ano     THEN saldo_atual_trimestre       ELSE 0   END saldo_atual_trimestre,
         CASE WHEN ano = :ano     THEN sigla_saldo_atual_trimestre ELSE '0' END sigla_saldo_atual_trimestre,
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
