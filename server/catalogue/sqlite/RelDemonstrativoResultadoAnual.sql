/*PRG # 8380*/
-- Movement is aggregated per account first (the balances of each result account of the reported
-- chart, or one pass over the postings of both years), then rolled up: the accounts summed into C
-- are C itself and the classifications that begin with C followed by "." (a sibling "3.10" is not
-- under "3.1"), read as the byte range [C, C || '/') of the (CODIGO_EMPRESA, CLASSIFICACAO) index.
-- The period bounds are constant expressions of the parameters (computed once, not joined per
-- row). Each account sums its balances one year at a time, each year a range of the (account,
-- date) index, so no row is compared against the year boundary and other companies are not read;
-- rows the head-office rule zeroes are left out instead of summed as zero.
WITH RECURSIVE
-- @fragment EmpresaGrupo
-- @fragment Escolhas
contas AS MATERIALIZED (
  SELECT C.CODIGO_CONTA_CONTABIL, C.CODIGO_EMPRESA, C.CLASSIFICACAO, C.DESCRICAO, C.CONTA, C.METRICA_DRE
    FROM KORVA_FIS.CONTA_CONTABIL C
   WHERE C.CODIGO_EMPRESA = (SELECT codigo_empresa FROM empresa_grupo)
     AND substr(C.CLASSIFICACAO, 1, 1) >= '3'
     AND C.GRUPO_CONTAS = CASE WHEN COALESCE(:CONTA_RESULTADO, 'N') = 'N' THEN C.GRUPO_CONTAS ELSE '04' END
),
-- The balances the choices keep, written once and inlined into the sum of each year below.
saldos(codigo_conta_contabil, data, valor) AS NOT MATERIALIZED (
  SELECT S.CODIGO_CONTA_CONTABIL, S.DATA, COALESCE(S.TOTAL_DEBITO, 0) - COALESCE(S.TOTAL_CREDITO, 0)
    FROM KORVA_FIS.SALDO_CONTA S
   WHERE (:VISUALIZA_MATRIZ <> 0 OR S.ID_FILIAL IS NOT NULL)
     AND COALESCE(S.ID_FILIAL, 0) IN (SELECT id_filial FROM filiais)
     AND (:TODOS_OBJ_CUSTO = 1 OR S.CODIGO_OBJETO_CUSTO IN (SELECT codigo FROM objetos))
),
-- Balances: each account above sums each year over its own range of the (account, date) index.
movimento(codigo_conta_contabil, mov_ant, mov) AS MATERIALIZED (
  SELECT C.CODIGO_CONTA_CONTABIL,
         (SELECT TOTAL(valor) FROM saldos S WHERE S.codigo_conta_contabil = C.CODIGO_CONTA_CONTABIL
             AND S.data BETWEEN printf('%04d-01-01 00:00:00', :ano_ant) AND printf('%04d-12-31 00:00:00', :ano_ant)),
         (SELECT TOTAL(valor) FROM saldos S WHERE S.codigo_conta_contabil = C.CODIGO_CONTA_CONTABIL
             AND S.data BETWEEN printf('%04d-01-01 00:00:00', :ano) AND printf('%04d-12-31 00:00:00', :ano))
    FROM contas C
   WHERE :DESCONSIDERA_ENCERRAMENTO = 0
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
-- Amounts are money: the sums are rounded to the cent so that float residue never turns a zero
-- movement into a signed one (+ 0.0 turns -0.0 into 0.0). The range of each account also tells
-- whether it has sub-accounts (any classification of the company under it, whatever its group).
acumulado AS (
  SELECT C.CODIGO_CONTA_CONTABIL, C.CLASSIFICACAO, C.DESCRICAO, C.CONTA, C.METRICA_DRE,
         ROUND(TOTAL(M.mov_ant) FILTER (WHERE F.GRUPO_CONTAS = CASE WHEN COALESCE(:CONTA_RESULTADO, 'N') = 'N' THEN F.GRUPO_CONTAS ELSE '04' END), 2) + 0.0 mov_ant,
         ROUND(TOTAL(M.mov) FILTER (WHERE F.GRUPO_CONTAS = CASE WHEN COALESCE(:CONTA_RESULTADO, 'N') = 'N' THEN F.GRUPO_CONTAS ELSE '04' END), 2) + 0.0 mov,
         max(F.CLASSIFICACAO <> C.CLASSIFICACAO) possui_filhos
    FROM contas C
    -- @fragment Subcontas
    LEFT JOIN movimento M ON M.codigo_conta_contabil = F.CODIGO_CONTA_CONTABIL
   GROUP BY C.CODIGO_CONTA_CONTABIL
),
-- One line per account with both years side by side; a year without movement counts only when
-- accounts without movement are listed, and an account with neither year is then left out. A
-- year left out reads 0 and "0", as does a year with no amount.
linhas AS (
  SELECT A.*,
         (:ZERO = 'S' OR A.mov_ant <> 0) tem_ant,
         (:ZERO = 'S' OR A.mov <> 0) tem,
         PKG_CONTA_CONTABIL_NIVEL(A.CLASSIFICACAO) nivel
    FROM acumulado A
   WHERE :ZERO = 'S' OR A.mov_ant <> 0 OR A.mov <> 0
),
-- The package answers 0 for an account without a metric; no need to ask it then.
com_quantidade AS (
  SELECT L.*,
         CASE WHEN NOT tem_ant THEN 0 WHEN L.metrica_dre IS NULL THEN 0
              ELSE PKG_CONTA_CONTABIL_QUANTIDADE_METRICA_DRE(:P_CODIGO_EMPRESA,
                                                             printf('%04d-12-01 00:00:00', :ano_ant),
                                                             printf('%04d-12-31 00:00:00', :ano_ant),
                                                             L.codigo_conta_contabil,
                                                             L.metrica_dre) END quantidade_ant,
         CASE WHEN NOT tem THEN 0 WHEN L.metrica_dre IS NULL THEN 0
              ELSE PKG_CONTA_CONTABIL_QUANTIDADE_METRICA_DRE(:P_CODIGO_EMPRESA,
                                                             printf('%04d-12-01 00:00:00', :ano),
                                                             printf('%04d-12-31 00:00:00', :ano),
                                                             L.codigo_conta_contabil,
                                                             L.metrica_dre) END quantidade
    FROM linhas L
),
valores AS (
  SELECT Q.*,
         CASE WHEN NOT tem_ant THEN 0
              WHEN quantidade_ant = 0 THEN 0
              ELSE mov_ant / quantidade_ant + 0.0 END unidade_ant,
         CASE WHEN NOT tem THEN 0
              WHEN quantidade = 0 THEN 0
              ELSE mov / quantidade + 0.0 END unidade
    FROM com_quantidade Q
)
-- A value per unit the package gives no answer for reads 0 when the other year is listed too.
SELECT CASE WHEN tem_ant THEN mov_ant ELSE 0 END saldo_atual_mes_1_ant,
       CASE WHEN tem THEN COALESCE(unidade_ant, 0) ELSE unidade_ant END valor_unidade_mes_1_ant,
       CASE WHEN tem_ant AND mov_ant < 0 THEN 'C' WHEN tem_ant AND mov_ant > 0 THEN 'D' ELSE '0' END sigla_saldo_atual_mes_1_ant,
       CASE WHEN tem_ant THEN mov_ant ELSE 0 END saldo_atual_trimestre_ant,
       CASE WHEN tem_ant AND mov_ant < 0 THEN 'C' WHEN tem_ant AND mov_ant > 0 THEN 'D' ELSE '0' END sigla_saldo_atual_tri_ant,
       CASE WHEN tem THEN mov ELSE 0 END saldo_atual_mes_1,
       CASE WHEN tem_ant THEN COALESCE(unidade, 0) ELSE unidade END valor_unidade_mes_1,
       CASE WHEN tem AND mov < 0 THEN 'C' WHEN tem AND mov > 0 THEN 'D' ELSE '0' END sigla_saldo_atual_mes_1,
       CASE WHEN tem THEN mov ELSE 0 END saldo_atual_trimestre,
       CASE WHEN tem AND mov < 0 THEN 'C' WHEN tem AND mov > 0 THEN 'D' ELSE '0' END sigla_saldo_atual_trimestre,
       classificacao || ' ' classificacao,
       substr(COALESCE(printf('%*s', 4 * (nivel - 1), ''), '') || descricao, 1, 90) descricao,
       CASE WHEN possui_filhos = 0 THEN TO_CHAR(conta) END conta,
       nivel,
       0 groupheader
  FROM valores
 ORDER BY classificacao || ' '
