/*PRG # 8378*/
-- What the report statement will read, checked before it runs: the result accounts of the
-- group head of the company, their balances (or, when the closing is left out, their postings). The
-- columns are typed, so what is left to check is what a NUMERIC or a timestamp can hold and the
-- statement cannot sum or place in a year: NaN and the infinities (NULL is no amount), a posting
-- kind other than D or C (once the check constraint is gone), and
-- classifications that are unique only because of blanks. One row per table with bad rows: the
-- table, how many, why, and the first of them (the lowest account, date or posting), its account
-- named by classification and description.
-- The conditions on the stored rows are word for word those of the partial indexes of the schema
-- (saldo_conta_ilegivel, lancamento_contabil_ilegivel, item_lancamento_ilegivel,
-- item_lancamento_tipo_ilegivel), which hold only
-- the bad rows; without them the check is the same, by a full pass.
WITH
-- @fragment EmpresaGrupo
contas AS MATERIALIZED (
  SELECT C.CODIGO_CONTA_CONTABIL codigo_conta_contabil, C.CLASSIFICACAO classificacao,
         trim(C.CLASSIFICACAO) || ' - ' || trim(C.DESCRICAO) nome
    FROM KORVA_FIS.CONTA_CONTABIL C
   WHERE C.CODIGO_EMPRESA = (SELECT codigo_empresa FROM empresa_grupo)
     AND substr(C.CLASSIFICACAO, 1, 1) >= '3'
),
repetidas AS MATERIALIZED (
  SELECT codigo_conta_contabil, classificacao, nome
    FROM contas
   WHERE trim(classificacao) IN (SELECT trim(classificacao)
                                   FROM contas
                                  GROUP BY trim(classificacao)
                                 HAVING COUNT(*) > 1)
),
-- NaN sorts above every number and the infinities lie outside the finite range.
saldos_invalidos AS MATERIALIZED (
  SELECT S.CODIGO_CONTA_CONTABIL conta, S.DATA data, S.TOTAL_DEBITO debito, S.TOTAL_CREDITO credito
    FROM KORVA_FIS.SALDO_CONTA S
   WHERE CAST(:DESCONSIDERA_ENCERRAMENTO AS NUMERIC) = 0
     AND S.CODIGO_CONTA_CONTABIL IN (SELECT codigo_conta_contabil FROM contas)
     AND (S.DATA IS NULL OR NOT isfinite(S.DATA)
          OR S.TOTAL_DEBITO NOT BETWEEN -1.7976931348623157e308 AND 1.7976931348623157e308
          OR S.TOTAL_CREDITO NOT BETWEEN -1.7976931348623157e308 AND 1.7976931348623157e308)
),
itens_invalidos AS MATERIALIZED (
  SELECT I.ID_ITEM_LANCAMENTO_CONTABIL item, I.CODIGO_CONTA_CONTABIL conta, I.VALOR valor
    FROM KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I
   WHERE CAST(:DESCONSIDERA_ENCERRAMENTO AS NUMERIC) = 1
     AND I.CODIGO_CONTA_CONTABIL IN (SELECT codigo_conta_contabil FROM contas)
     AND I.VALOR NOT BETWEEN -1.7976931348623157e308 AND 1.7976931348623157e308
),
-- Whatever the option: the drill-down and the reconciliation read the items.
tipos_invalidos AS MATERIALIZED (
  SELECT I.ID_ITEM_LANCAMENTO_CONTABIL item, I.CODIGO_CONTA_CONTABIL conta, I.TIPO tipo
    FROM KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I
   WHERE I.CODIGO_CONTA_CONTABIL IN (SELECT codigo_conta_contabil FROM contas)
     AND (I.TIPO IS NULL OR I.TIPO NOT IN ('D', 'C'))
),
lancamentos_invalidos AS MATERIALIZED (
  SELECT L.ID_LANCAMENTO_CONTABIL lancamento, L.DATA data
    FROM KORVA_FIS.LANCAMENTO_CONTABIL L
   WHERE CAST(:DESCONSIDERA_ENCERRAMENTO AS NUMERIC) = 1
     AND (L.DATA IS NULL OR NOT isfinite(L.DATA))
     AND EXISTS (SELECT 1
                   FROM KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I
                   JOIN contas C ON C.codigo_conta_contabil = I.CODIGO_CONTA_CONTABIL
                  WHERE I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL)
)
SELECT tabela, linhas, motivo, primeira
  FROM (SELECT 1 ordem, 'KORVA_FIS.CONTA_CONTABIL' tabela, (SELECT COUNT(*) FROM repetidas) linhas,
               'classificação repetida na empresa' motivo,
               (SELECT format('conta %s, classificação %L', nome, classificacao)
                  FROM repetidas
                 ORDER BY trim(classificacao), codigo_conta_contabil
                 LIMIT 1) primeira
        UNION ALL
        SELECT 2, 'KORVA_FIS.SALDO_CONTA', (SELECT COUNT(*) FROM saldos_invalidos),
               'valor que não é um número finito ou data fora da forma aaaa-mm-dd hh:mm:ss',
               (SELECT format('conta %s, data %L, débito %s, crédito %s',
                              (SELECT nome FROM contas WHERE codigo_conta_contabil = conta),
                              CASE WHEN isfinite(data) THEN to_char(data, 'YYYY-MM-DD HH24:MI:SS')
                                   ELSE CAST(data AS TEXT) END,
                              coalesce(CAST(debito AS TEXT), 'NULL'), coalesce(CAST(credito AS TEXT), 'NULL'))
                  FROM saldos_invalidos
                 ORDER BY conta, data
                 LIMIT 1)
        UNION ALL
        SELECT 3, 'KORVA_FIS.LANCAMENTO_CONTABIL', (SELECT COUNT(*) FROM lancamentos_invalidos),
               'data fora da forma aaaa-mm-dd hh:mm:ss',
               (SELECT format('lançamento %s, data %L', lancamento, CAST(data AS TEXT))
                  FROM lancamentos_invalidos
                 ORDER BY lancamento
                 LIMIT 1)
        UNION ALL
        SELECT 4, 'KORVA_FIS.ITEM_LANCAMENTO_CONTABIL', (SELECT COUNT(*) FROM itens_invalidos),
               'valor que não é um número finito',
               (SELECT format('item %s, conta %s, valor %s', item,
                              (SELECT nome FROM contas WHERE codigo_conta_contabil = conta), valor)
                  FROM itens_invalidos
                 ORDER BY item
                 LIMIT 1)
        UNION ALL
        SELECT 5, 'KORVA_FIS.ITEM_LANCAMENTO_CONTABIL', (SELECT COUNT(*) FROM tipos_invalidos),
               'tipo que não é D nem C',
               (SELECT format('item %s, conta %s, tipo %s', item,
                              (SELECT nome FROM contas WHERE codigo_conta_contabil = conta), coalesce(quote_literal(tipo), 'NULL'))
                  FROM tipos_invalidos
                 ORDER BY item
                 LIMIT 1)) verificacao
 WHERE linhas > 0
 ORDER BY ordem
