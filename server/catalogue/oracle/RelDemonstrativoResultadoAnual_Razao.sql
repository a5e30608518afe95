/*PRG # 8380*/
-- The posting items summed into one statement line (the account classified CLASSIFICACAO and its
-- sub-accounts, the classifications that begin with it followed by "."), for the chosen year and
-- the year before, with the same choices as the report statement: the chart of the group head,
-- the account group option, the branches of key 2 with the head-office rule, the cost objects of
-- key 3 with or without their descendants, and the closing postings (ORIGEM 9) left out when the
-- closing option is on. Each period has the same bounds as in the report statement.
WITH
-- @fragment EmpresaGrupo
-- @fragment Escolhas
-- The line and the accounts summed into it, as the report statement rolls them up.
contas AS (
  SELECT F.CODIGO_CONTA_CONTABIL codigo_conta_contabil, F.CLASSIFICACAO classificacao, F.DESCRICAO descricao
    FROM KORVA_FIS.CONTA_CONTABIL C
    -- @fragment Subcontas
   WHERE C.CODIGO_EMPRESA = (SELECT codigo_empresa FROM empresa_grupo)
     AND C.CLASSIFICACAO = :CLASSIFICACAO
     AND SUBSTR(TO_CHAR(C.CLASSIFICACAO), 1, 1) >= '3'
     AND C.GRUPO_CONTAS = DECODE(NVL(:CONTA_RESULTADO, 'N'), 'N', C.GRUPO_CONTAS, '04')
     AND F.GRUPO_CONTAS = DECODE(NVL(:CONTA_RESULTADO, 'N'), 'N', F.GRUPO_CONTAS, '04')
)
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
               A.classificacao CLASSIFICACAO,
               A.descricao DESCRICAO,
               I.ID_FILIAL,
               I.CODIGO_OBJETO_CUSTO OBJETO_CUSTO,
               I.TIPO,
               I.VALOR
          FROM contas A
          JOIN KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I ON I.CODIGO_CONTA_CONTABIL = A.codigo_conta_contabil
          JOIN KORVA_FIS.LANCAMENTO_CONTABIL L ON L.ID_LANCAMENTO_CONTABIL = I.ID_LANCAMENTO_CONTABIL
         WHERE (L.DATA BETWEEN TO_DATE('01/01/' || :ano_ant, 'DD/MM/YYYY')
                           AND LAST_DAY(TO_DATE('01/12/' || :ano_ant, 'DD/MM/YYYY'))
                OR L.DATA BETWEEN TO_DATE('01/01/' || :ano, 'DD/MM/YYYY')
                              AND LAST_DAY(TO_DATE('01/12/' || :ano, 'DD/MM/YYYY')))
           AND (:DESCONSIDERA_ENCERRAMENTO = 0 OR L.ORIGEM <> 9)
           AND (:VISUALIZA_MATRIZ <> 0 OR I.ID_FILIAL IS NOT NULL)
           AND NVL(I.ID_FILIAL, 0) IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2)
           AND (I.CODIGO_OBJETO_CUSTO IN (SELECT codigo FROM objetos) OR (:TODOS_OBJ_CUSTO = 1))) T
 ORDER BY T.ANO DESC, T.CLASSIFICACAO, T.DATA, T.LANCAMENTO, T.TIPO DESC, FILIAL, T.OBJETO_CUSTO, T.VALOR
