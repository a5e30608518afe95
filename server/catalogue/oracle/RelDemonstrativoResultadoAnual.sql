/*PRG # 8380*/
WITH c_dados AS (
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
                                                                     TO_DATE('01/12/' || :ano_ant,'DD/MM/YYYY'),
                                                                     LAST_DAY(TO_DATE('01/12/' || :ano_ant,'DD/MM/YYYY')),
                                                                     C.CODIGO_CONTA_CONTABIL,
                                                                     C.METRICA_DRE) QUANTIDADE,
                 :ano_ant ANO
            FROM KORVA_FIS.CONTA_CONTABIL C,
                 KORVA_FIS.CONTA_CONTABIL F,
                 (SELECT S.CODIGO_CONTA_CONTABIL,
                         NVL(SUM(DECODE(:VISUALIZA_MATRIZ,0,DECODE(ID_FILIAL,NULL,0,TOTAL_DEBITO),TOTAL_DEBITO)), 0) -
                         NVL(SUM(DECODE(:VISUALIZA_MATRIZ,0,DECODE(ID_FILIAL,NULL,0,TOTAL_CREDITO),TOTAL_CREDITO)), 0) MOVIMENTO
                    FROM KORVA_FIS.SALDO_CONTA S
                   WHERE :DESCONSIDERA_ENCERRAMENTO = 0
                     AND S.DATA BETWEEN TO_DATE('01/01/' || :ano_ant,'DD/MM/YYYY')
                                    AND LAST_DAY(TO_DATE('01/12/' || :ano_ant,'DD/MM/YYYY'))
                     AND NVL(S.ID_FILIAL,0) IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2)
                     AND (S.CODIGO_OBJETO_CUSTO IN (SELECT OB.CODIGO_OBJETO_CUSTO
                                                      FROM KORVA_GER.OBJETO_CUSTO OB
                                                     WHERE :INCLUIR_FILHOS = 'N'
                                                       AND OB.CODIGO_OBJETO_CUSTO IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 3)
                                                    UNION
                                                    SELECT OB.CODIGO_OBJETO_CUSTO
                                                      FROM KORVA_GER.OBJETO_CUSTO OB
                                                     WHERE :INCLUIR_FILHOS = 'S'
                                                     START WITH OB.CODIGO_OBJETO_CUSTO IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 3)
                                                   CONNECT BY PRIOR OB.CODIGO_OBJETO_CUSTO = OB.CODIGO_OBJETO_CUSTO_PAI)
                          OR  (:TODOS_OBJ_CUSTO = 1))
                   GROUP BY S.CODIGO_CONTA_CONTABIL
                  UNION ALL
                  SELECT CODIGO_CONTA_CONTABIL,
                         NVL(DEBITO, 0) - NVL(CREDITO, 0) MOVIMENTO
                    FROM (SELECT I.CODIGO_CONTA_CONTABIL,
                                 I.CODIGO_OBJETO_CUSTO,
                                 SUM(DECODE(I.TIPO,'D',DECODE(:VISUALIZA_MATRIZ,0,DECODE(I.ID_FILIAL,NULL,0,I.VALOR),I.VALOR),0)) DEBITO,
                                 SUM(DECODE(I.TIPO,'C',DECODE(:VISUALIZA_MATRIZ,0,DECODE(I.ID_FILIAL,NULL,0,I.VALOR),I.VALOR),0)) CREDITO
                            FROM KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I,
                                 KORVA_FIS.LANCAMENTO_CONTABIL L
                           WHERE :DESCONSIDERA_ENCERRAMENTO = 1
                             AND I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL
                             AND L.DATA BETWEEN TO_DATE('01/01/' || :ano_ant,'DD/MM/YYYY')
                                            AND LAST_DAY(TO_DATE('01/12/' || :ano_ant,'DD/MM/YYYY'))
                             AND L.ORIGEM <> 9
                             AND NVL(I.ID_FILIAL,0) IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2)
                             AND (I.CODIGO_OBJETO_CUSTO IN (SELECT OB.CODIGO_OBJETO_CUSTO
                                                              FROM KORVA_GER.OBJETO_CUSTO OB
                                                             WHERE :INCLUIR_FILHOS = 'N'
                                                               AND OB.CODIGO_OBJETO_CUSTO IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 3)
                                                            UNION
                                                            SELECT OB.CODIGO_OBJETO_CUSTO
                                                              FROM KORVA_GER.OBJETO_CUSTO OB
                                                             WHERE :INCLUIR_FILHOS = 'S'
                                                             START WITH OB.CODIGO_OBJETO_CUSTO IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 3)
                                                           CONNECT BY PRIOR OB.CODIGO_OBJETO_CUSTO = OB.CODIGO_OBJETO_CUSTO_PAI)
                                  OR  (:TODOS_OBJ_CUSTO = 1))
                           GROUP BY I.CODIGO_CONTA_CONTABIL, I.CODIGO_OBJETO_CUSTO)) S
           WHERE C.CODIGO_EMPRESA = (SELECT CODIGO_EMPRESA
                                       FROM (SELECT CODIGO_EMPRESA FROM KORVA_FIS.FILIAL WHERE CODIGO_EMPRESA_FILIAL = :P_CODIGO_EMPRESA
                                             UNION ALL
                                             SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :P_CODIGO_EMPRESA)
                                      WHERE ROWNUM = 1)
             AND F.CODIGO_EMPRESA = C.CODIGO_EMPRESA
             AND F.CLASSIFICACAO LIKE C.CLASSIFICACAO||'%'
             AND (F.CLASSIFICACAO = C.CLASSIFICACAO
                  OR SUBSTR(F.CLASSIFICACAO, 1, LENGTH(C.CLASSIFICACAO) + 1) = C.CLASSIFICACAO||'.')
             AND S.CODIGO_CONTA_CONTABIL(+) = F.CODIGO_CONTA_CONTABIL
             AND SUBSTR(TO_CHAR(C.CLASSIFICACAO) ,1,1) >= '3'
             AND C.GRUPO_CONTAS = DECODE(NVL(:CONTA_RESULTADO,'N'),'N',C.GRUPO_CONTAS,'04')
             AND F.GRUPO_CONTAS = DECODE(NVL(:CONTA_RESULTADO,'N'),'N',F.GRUPO_CONTAS,'04')
           GROUP BY C.CLASSIFICACAO, C.DESCRICAO, C.CONTA, C.CODIGO_CONTA_CONTABIL, C.METRICA_DRE
          UNION ALL
          SELECT C.CLASSIFICACAO,
                 SUBSTR(RPAD(' ', (4*(KORVA_FIS.PKG_CONTA_CONTABIL.NIVEL(C.CLASSIFICACAO)-1)))||C.DESCRICAO,1,90) DESCRICAO,
                 DECODE(KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL),0,C.CONTA) CONTA,
                 NVL(SUM(S.MOVIMENTO), 0) MOVIMENTO,
                 KORVA_FIS.PKG_CONTA_CONTABIL.QUANTIDADE_METRICA_DRE(:P_CODIGO_EMPRESA,
                                                                     TO_DATE('01/12/' || :ano,'DD/MM/YYYY'),
                                                                     LAST_DAY(TO_DATE('01/12/' || :ano,'DD/MM/YYYY')),
                                                                     C.CODIGO_CONTA_CONTABIL,
                                                                     C.METRICA_DRE) QUANTIDADE,
                 :ano ANO
            FROM KORVA_FIS.CONTA_CONTABIL C,
                 KORVA_FIS.CONTA_CONTABIL F,
                 (SELECT S.CODIGO_CONTA_CONTABIL,
                         NVL(SUM(DECODE(:VISUALIZA_MATRIZ,0,DECODE(ID_FILIAL,NULL,0,TOTAL_DEBITO),TOTAL_DEBITO)), 0) -
                         NVL(SUM(DECODE(:VISUALIZA_MATRIZ,0,DECODE(ID_FILIAL,NULL,0,TOTAL_CREDITO),TOTAL_CREDITO)), 0) MOVIMENTO
                    FROM KORVA_FIS.SALDO_CONTA S
                   WHERE :DESCONSIDERA_ENCERRAMENTO = 0
                     AND S.DATA BETWEEN TO_DATE('01/01/' || :ano,'DD/MM/YYYY')
                                    AND LAST_DAY(TO_DATE('01/12/' || :ano,'DD/MM/YYYY'))
                     AND NVL(S.ID_FILIAL,0) IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2)
                     AND (S.CODIGO_OBJETO_CUSTO IN (SELECT OB.CODIGO_OBJETO_CUSTO
                                                      FROM KORVA_GER.OBJETO_CUSTO OB
                                                     WHERE :INCLUIR_FILHOS = 'N'
                                                       AND OB.CODIGO_OBJETO_CUSTO IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 3)
                                                    UNION
                                                    SELECT OB.CODIGO_OBJETO_CUSTO
                                                      FROM KORVA_GER.OBJETO_CUSTO OB
                                                     WHERE :INCLUIR_FILHOS = 'S'
                                                     START WITH OB.CODIGO_OBJETO_CUSTO IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 3)
                                                   CONNECT BY PRIOR OB.CODIGO_OBJETO_CUSTO = OB.CODIGO_OBJETO_CUSTO_PAI)
                          OR  (:TODOS_OBJ_CUSTO = 1))
                   GROUP BY S.CODIGO_CONTA_CONTABIL
                  UNION ALL
                  SELECT CODIGO_CONTA_CONTABIL,
                         NVL(DEBITO, 0) - NVL(CREDITO, 0) MOVIMENTO
                    FROM (SELECT I.CODIGO_CONTA_CONTABIL,
                                 I.CODIGO_OBJETO_CUSTO,
                                 SUM(DECODE(I.TIPO,'D',DECODE(:VISUALIZA_MATRIZ,0,DECODE(I.ID_FILIAL,NULL,0,I.VALOR),I.VALOR),0)) DEBITO,
                                 SUM(DECODE(I.TIPO,'C',DECODE(:VISUALIZA_MATRIZ,0,DECODE(I.ID_FILIAL,NULL,0,I.VALOR),I.VALOR),0)) CREDITO
                            FROM KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I,
                                 KORVA_FIS.LANCAMENTO_CONTABIL L
                           WHERE :DESCONSIDERA_ENCERRAMENTO = 1
                             AND I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL
                             AND L.DATA BETWEEN TO_DATE('01/01/' || :ano,'DD/MM/YYYY')
                                            AND LAST_DAY(TO_DATE('01/12/' || :ano,'DD/MM/YYYY'))
                             AND L.ORIGEM <> 9
                             AND NVL(I.ID_FILIAL,0) IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2)
                             AND (I.CODIGO_OBJETO_CUSTO IN (SELECT OB.CODIGO_OBJETO_CUSTO
                                                              FROM KORVA_GER.OBJETO_CUSTO OB
                                                             WHERE :INCLUIR_FILHOS = 'N'
                                                               AND OB.CODIGO_OBJETO_CUSTO IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 3)
                                                            UNION
                                                            SELECT OB.CODIGO_OBJETO_CUSTO
                                                              FROM KORVA_GER.OBJETO_CUSTO OB
                                                             WHERE :INCLUIR_FILHOS = 'S'
                                                             START WITH OB.CODIGO_OBJETO_CUSTO IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 3)
                                                           CONNECT BY PRIOR OB.CODIGO_OBJETO_CUSTO = OB.CODIGO_OBJETO_CUSTO_PAI)
                                  OR  (:TODOS_OBJ_CUSTO = 1))
                           GROUP BY I.CODIGO_CONTA_CONTABIL, I.CODIGO_OBJETO_CUSTO)) S
           WHERE C.CODIGO_EMPRESA = (SELECT CODIGO_EMPRESA
                                       FROM (SELECT CODIGO_EMPRESA FROM KORVA_FIS.FILIAL WHERE CODIGO_EMPRESA_FILIAL = :P_CODIGO_EMPRESA
                                             UNION ALL
                                             SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :P_CODIGO_EMPRESA)
                                      WHERE ROWNUM = 1)
             AND F.CODIGO_EMPRESA = C.CODIGO_EMPRESA
             AND F.CLASSIFICACAO LIKE C.CLASSIFICACAO||'%'
             AND (F.CLASSIFICACAO = C.CLASSIFICACAO
                  OR SUBSTR(F.CLASSIFICACAO, 1, LENGTH(C.CLASSIFICACAO) + 1) = C.CLASSIFICACAO||'.')
             AND S.CODIGO_CONTA_CONTABIL(+) = F.CODIGO_CONTA_CONTABIL
             AND SUBSTR(TO_CHAR(C.CLASSIFICACAO) ,1,1) >= '3'
             AND C.GRUPO_CONTAS = DECODE(NVL(:CONTA_RESULTADO,'N'),'N',C.GRUPO_CONTAS,'04')
             AND F.GRUPO_CONTAS = DECODE(NVL(:CONTA_RESULTADO,'N'),'N',F.GRUPO_CONTAS,'04')
           GROUP BY C.CLASSIFICACAO, C.DESCRICAO, C.CONTA, C.CODIGO_CONTA_CONTABIL, C.METRICA_DRE)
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
