/*PRG # 8380*/
-- The movement of each account in each of the two years (its balances, or its postings less the
-- closing ones when the closing is left out), then rolled up into each result account of the
-- chart company (Subcontas), both years in one pass: one row per account and year.
WITH
-- @fragment EmpresaGrupo
-- @fragment Escolhas
anos AS (
  SELECT TO_NUMBER(:ano_ant) ANO FROM DUAL
  UNION ALL
  SELECT TO_NUMBER(:ano) FROM DUAL
),
-- Each row of the two years with its year; a row after the last midnight of the year before and
-- before the first of the year is in neither, as in each year read alone.
movimento AS (
  SELECT CODIGO_CONTA_CONTABIL, ANO, NVL(SUM(DEBITO), 0) - NVL(SUM(CREDITO), 0) MOVIMENTO
    FROM (SELECT S.CODIGO_CONTA_CONTABIL,
                 CASE WHEN S.DATA <= LAST_DAY(TO_DATE('01/12/' || :ano_ant,'DD/MM/YYYY'))
                      THEN TO_NUMBER(:ano_ant) ELSE TO_NUMBER(:ano) END ANO,
                 DECODE(:VISUALIZA_MATRIZ,0,DECODE(S.ID_FILIAL,NULL,0,S.TOTAL_DEBITO),S.TOTAL_DEBITO) DEBITO,
                 DECODE(:VISUALIZA_MATRIZ,0,DECODE(S.ID_FILIAL,NULL,0,S.TOTAL_CREDITO),S.TOTAL_CREDITO) CREDITO
            FROM KORVA_FIS.SALDO_CONTA S
           WHERE :DESCONSIDERA_ENCERRAMENTO = 0
             AND (S.DATA BETWEEN TO_DATE('01/01/' || :ano_ant,'DD/MM/YYYY')
                             AND LAST_DAY(TO_DATE('01/12/' || :ano_ant,'DD/MM/YYYY'))
                  OR S.DATA BETWEEN TO_DATE('01/01/' || :ano,'DD/MM/YYYY')
                                AND LAST_DAY(TO_DATE('01/12/' || :ano,'DD/MM/YYYY')))
             AND NVL(S.ID_FILIAL,0) IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2)
             AND (S.CODIGO_OBJETO_CUSTO IN (SELECT codigo FROM objetos) OR (:TODOS_OBJ_CUSTO = 1))
          UNION ALL
          SELECT I.CODIGO_CONTA_CONTABIL,
                 CASE WHEN L.DATA <= LAST_DAY(TO_DATE('01/12/' || :ano_ant,'DD/MM/YYYY'))
                      THEN TO_NUMBER(:ano_ant) ELSE TO_NUMBER(:ano) END ANO,
                 DECODE(I.TIPO,'D',DECODE(:VISUALIZA_MATRIZ,0,DECODE(I.ID_FILIAL,NULL,0,I.VALOR),I.VALOR),0) DEBITO,
                 DECODE(I.TIPO,'C',DECODE(:VISUALIZA_MATRIZ,0,DECODE(I.ID_FILIAL,NULL,0,I.VALOR),I.VALOR),0) CREDITO
            FROM KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I
            JOIN KORVA_FIS.LANCAMENTO_CONTABIL L ON L.ID_LANCAMENTO_CONTABIL = I.ID_LANCAMENTO_CONTABIL
           WHERE :DESCONSIDERA_ENCERRAMENTO = 1
             AND (L.DATA BETWEEN TO_DATE('01/01/' || :ano_ant,'DD/MM/YYYY')
                             AND LAST_DAY(TO_DATE('01/12/' || :ano_ant,'DD/MM/YYYY'))
                  OR L.DATA BETWEEN TO_DATE('01/01/' || :ano,'DD/MM/YYYY')
                                AND LAST_DAY(TO_DATE('01/12/' || :ano,'DD/MM/YYYY')))
             AND L.ORIGEM <> 9
             AND NVL(I.ID_FILIAL,0) IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2)
             AND (I.CODIGO_OBJETO_CUSTO IN (SELECT codigo FROM objetos) OR (:TODOS_OBJ_CUSTO = 1)))
   GROUP BY CODIGO_CONTA_CONTABIL, ANO
),
c_dados AS (
  SELECT CONCAT(CLASSIFICACAO, ' ') CLASSIFICACAO,
         DESCRICAO,
         TO_CHAR(CONTA) CONTA,
         KORVA_FIS.PKG_CONTA_CONTABIL.NIVEL(CLASSIFICACAO) NIVEL,
         SUM(MOVIMENTO) SALDO_ATUAL_MES_1,
         DECODE(SUM(QUANTIDADE), 0, 0, SUM(MOVIMENTO) / SUM(QUANTIDADE)) VALOR_UNIDADE_MES_1,
         DECODE(SIGN(SUM(MOVIMENTO)), -1, 'C', 1, 'D', NULL) SIGLA_SALDO_ATUAL_MES_1,
         SUM(MOVIMENTO) SALDO_ATUAL_TRIMESTRE,
         DECODE(SIGN(SUM(MOVIMENTO)), -1, 'C', 1, 'D', NULL) SIGLA_SALDO_ATUAL_TRIMESTRE,
         ANO
    FROM (SELECT C.CLASSIFICACAO,
                 SUBSTR(RPAD(' ', (4*(KORVA_FIS.PKG_CONTA_CONTABIL.NIVEL(C.CLASSIFICACAO)-1)))||C.DESCRICAO,1,90) DESCRICAO,
                 DECODE(KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL),0,C.CONTA) CONTA,
                 NVL(SUM(S.MOVIMENTO), 0) MOVIMENTO,
                 KORVA_FIS.PKG_CONTA_CONTABIL.QUANTIDADE_METRICA_DRE(:P_CODIGO_EMPRESA,
                                                                     TO_DATE('01/12/' || A.ANO,'DD/MM/YYYY'),
                                                                     LAST_DAY(TO_DATE('01/12/' || A.ANO,'DD/MM/YYYY')),
                                                                     C.CODIGO_CONTA_CONTABIL,
                                                                     C.METRICA_DRE) QUANTIDADE,
                 A.ANO
            FROM anos A
           CROSS JOIN KORVA_FIS.CONTA_CONTABIL C
            -- @fragment Subcontas
            LEFT JOIN movimento S ON S.CODIGO_CONTA_CONTABIL = F.CODIGO_CONTA_CONTABIL AND S.ANO = A.ANO
           WHERE C.CODIGO_EMPRESA = (SELECT codigo_empresa FROM empresa_grupo)
             AND SUBSTR(TO_CHAR(C.CLASSIFICACAO) ,1,1) >= '3'
             AND C.GRUPO_CONTAS = DECODE(NVL(:CONTA_RESULTADO,'N'),'N',C.GRUPO_CONTAS,'04')
             AND F.GRUPO_CONTAS = DECODE(NVL(:CONTA_RESULTADO,'N'),'N',F.GRUPO_CONTAS,'04')
           GROUP BY C.CLASSIFICACAO, C.DESCRICAO, C.CONTA, C.CODIGO_CONTA_CONTABIL, C.METRICA_DRE, A.ANO)
   GROUP BY CLASSIFICACAO, DESCRICAO, TO_CHAR(CONTA), ANO
  HAVING (:ZERO = 'S') OR (SUM(MOVIMENTO) <> 0)
),
c_separacao AS (
  SELECT decode(ano, :ano_ant, saldo_atual_mes_1            , 0) saldo_atual_mes_1_ant,
         decode(ano, :ano_ant, valor_unidade_mes_1          , 0) valor_unidade_mes_1_ant,
         decode(ano, :ano_ant, sigla_saldo_atual_mes_1      , 0) sigla_saldo_atual_mes_1_ant,
         decode(ano, :ano_ant, saldo_atual_trimestre        , 0) saldo_atual_trimestre_ant,
         decode(ano, :ano_ant, sigla_saldo_atual_trimestre  , 0) sigla_saldo_atual_tri_ant,
         decode(ano, :ano    , saldo_atual_mes_1            , 0) saldo_atual_mes_1,
         decode(ano, :ano    , valor_unidade_mes_1          , 0) valor_unidade_mes_1,
         decode(ano, :ano    , sigla_saldo_atual_mes_1      , 0) sigla_saldo_atual_mes_1,
         decode(ano, :ano    , saldo_atual_trimestre        , 0) saldo_atual_trimestre,
         decode(ano, :ano    , sigla_saldo_atual_trimestre  , 0) sigla_saldo_atual_trimestre,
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
