/*PRG # 8380*/
-- The posting items summed into one statement line (the account classified CLASSIFICACAO and its
-- sub-accounts, the classifications that begin with it followed by "."), for the chosen year and
-- the year before, with the same choices as the report statement: the chart of the group head,
-- the account group option, the branches of key 2 with the head-office rule, the cost objects of
-- key 3 with or without their descendants, and the closing postings (ORIGEM 9) left out when the
-- closing option is on. Each period has the same bounds as in the report statement.
SELECT T.ANO,
       TO_CHAR(T.DATA, 'YYYY-MM-DD') DATA,
       T.LANCAMENTO,
       T.HISTORICO,
       T.CLASSIFICACAO,
       T.DESCRICAO,
       NVL((SELECT FI.CODIGO_FILIAL FROM KORVA_FIS.FILIAL FI WHERE FI.ID_FILIAL = T.ID_FILIAL), 0) FILIAL,
       T.OBJETO_CUSTO,
       T.TIPO,
       T.VALOR
  FROM (SELECT CASE WHEN L.DATA <= LAST_DAY(TO_DATE('01/12/' || :ano_ant, 'DD/MM/YYYY'))
                    THEN TO_NUMBER(:ano_ant) ELSE TO_NUMBER(:ano) END ANO,
               L.DATA,
               L.ID_LANCAMENTO_CONTABIL LANCAMENTO,
               L.HISTORICO,
               F.CLASSIFICACAO,
               F.DESCRICAO,
               I.ID_FILIAL,
               I.CODIGO_OBJETO_CUSTO OBJETO_CUSTO,
               I.TIPO,
               I.VALOR
          FROM KORVA_FIS.CONTA_CONTABIL C,
               KORVA_FIS.CONTA_CONTABIL F,
               KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I,
               KORVA_FIS.LANCAMENTO_CONTABIL L
         WHERE C.CODIGO_EMPRESA = (SELECT CODIGO_EMPRESA
                                     FROM (SELECT CODIGO_EMPRESA FROM KORVA_FIS.FILIAL WHERE CODIGO_EMPRESA_FILIAL = :P_CODIGO_EMPRESA
                                           UNION ALL
                                           SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :P_CODIGO_EMPRESA)
                                    WHERE ROWNUM = 1)
           AND C.CLASSIFICACAO = :CLASSIFICACAO
           AND SUBSTR(TO_CHAR(C.CLASSIFICACAO), 1, 1) >= '3'
           AND C.GRUPO_CONTAS = DECODE(NVL(:CONTA_RESULTADO, 'N'), 'N', C.GRUPO_CONTAS, '04')
           AND F.CODIGO_EMPRESA = C.CODIGO_EMPRESA
           AND F.CLASSIFICACAO LIKE C.CLASSIFICACAO || '%'
           AND (F.CLASSIFICACAO = C.CLASSIFICACAO
                OR SUBSTR(F.CLASSIFICACAO, 1, LENGTH(C.CLASSIFICACAO) + 1) = C.CLASSIFICACAO || '.')
           AND F.GRUPO_CONTAS = DECODE(NVL(:CONTA_RESULTADO, 'N'), 'N', F.GRUPO_CONTAS, '04')
           AND I.CODIGO_CONTA_CONTABIL = F.CODIGO_CONTA_CONTABIL
           AND L.ID_LANCAMENTO_CONTABIL = I.ID_LANCAMENTO_CONTABIL
           AND (L.DATA BETWEEN TO_DATE('01/01/' || :ano_ant, 'DD/MM/YYYY')
                           AND LAST_DAY(TO_DATE('01/12/' || :ano_ant, 'DD/MM/YYYY'))
                OR L.DATA BETWEEN TO_DATE('01/01/' || :ano, 'DD/MM/YYYY')
                              AND LAST_DAY(TO_DATE('01/12/' || :ano, 'DD/MM/YYYY')))
           AND (:DESCONSIDERA_ENCERRAMENTO = 0 OR L.ORIGEM <> 9)
           AND (:VISUALIZA_MATRIZ <> 0 OR I.ID_FILIAL IS NOT NULL)
           AND NVL(I.ID_FILIAL, 0) IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2)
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
                OR (:TODOS_OBJ_CUSTO = 1))) T
 ORDER BY T.ANO DESC, T.CLASSIFICACAO, T.DATA, T.LANCAMENTO, T.TIPO DESC, FILIAL, T.OBJETO_CUSTO, T.VALOR
