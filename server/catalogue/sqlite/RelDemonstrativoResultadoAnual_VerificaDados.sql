/*PRG # 8378*/
-- What the report statement will read, checked before it runs: the result accounts of the
-- group head of the company, their balances (or, when the closing is left out, their
-- postings). Each amount must be a finite number (NULL is no amount: a text, a blob or an
-- infinity compares outside the finite range), each posting item of kind D or C (whatever the
-- option: the drill-down and the reconciliation read the items), each date in the stored form YYYY-MM-DD
-- HH:MM:SS with a month, day and time that can be (datetime gives it back unchanged; a day 29
-- to 31 of a shorter month passes, and the text comparisons place it in its year), and each
-- classification unique within the company, blanks aside.
-- One row per table with bad rows: the table, how many, why, and the first of them (the one
-- stored first; for the chart, the lowest classification), its account named by classification
-- and description. No quote marks in these comments:
-- the driver counts the positional markers without knowing comments.
-- Each condition on the stored rows is word for word the condition of a partial index of the
-- schema (SALDO_CONTA_ILEGIVEL, LANCAMENTO_CONTABIL_ILEGIVEL, ITEM_LANCAMENTO_ILEGIVEL,
-- ITEM_LANCAMENTO_TIPO_ILEGIVEL), so the
-- check reads those indexes, which hold only the bad rows, instead of every row; a database
-- without them is checked all the same, by a full pass.
WITH
-- @fragment EmpresaGrupo
contas(codigo_conta_contabil, classificacao, nome) AS MATERIALIZED (
  SELECT C.CODIGO_CONTA_CONTABIL, C.CLASSIFICACAO, trim(C.CLASSIFICACAO) || ' - ' || trim(C.DESCRICAO)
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
-- SQLite takes the other columns of an aggregate with one MIN() from the row of that minimum.
saldos_invalidos AS (
  SELECT COUNT(*) linhas, MIN(S.rowid), S.CODIGO_CONTA_CONTABIL conta, S.DATA data,
         S.TOTAL_DEBITO debito, S.TOTAL_CREDITO credito
    FROM KORVA_FIS.SALDO_CONTA S
   WHERE :DESCONSIDERA_ENCERRAMENTO = 0
     AND S.CODIGO_CONTA_CONTABIL IN (SELECT codigo_conta_contabil FROM contas)
     AND (S.DATA IS NULL OR datetime(S.DATA) IS NOT S.DATA
          OR S.TOTAL_DEBITO NOT BETWEEN -1.7976931348623157e308 AND 1.7976931348623157e308
          OR S.TOTAL_CREDITO NOT BETWEEN -1.7976931348623157e308 AND 1.7976931348623157e308)
),
itens_invalidos AS (
  SELECT COUNT(*) linhas, MIN(I.rowid), I.ID_ITEM_LANCAMENTO_CONTABIL item, I.CODIGO_CONTA_CONTABIL conta,
         I.VALOR valor
    FROM KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I
   WHERE :DESCONSIDERA_ENCERRAMENTO = 1
     AND I.VALOR NOT BETWEEN -1.7976931348623157e308 AND 1.7976931348623157e308
     AND I.CODIGO_CONTA_CONTABIL IN (SELECT codigo_conta_contabil FROM contas)
),
tipos_invalidos AS (
  SELECT COUNT(*) linhas, MIN(I.rowid), I.ID_ITEM_LANCAMENTO_CONTABIL item, I.CODIGO_CONTA_CONTABIL conta,
         I.TIPO tipo
    FROM KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I
   WHERE (I.TIPO IS NULL OR I.TIPO NOT IN ('D', 'C'))
     AND I.CODIGO_CONTA_CONTABIL IN (SELECT codigo_conta_contabil FROM contas)
),
lancamentos_invalidos AS (
  SELECT COUNT(*) linhas, MIN(L.rowid), L.ID_LANCAMENTO_CONTABIL lancamento, L.DATA data
    FROM KORVA_FIS.LANCAMENTO_CONTABIL L
   WHERE :DESCONSIDERA_ENCERRAMENTO = 1
     AND (L.DATA IS NULL OR datetime(L.DATA) IS NOT L.DATA)
     AND EXISTS (SELECT 1
                   FROM KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I
                  WHERE I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL
                    AND I.CODIGO_CONTA_CONTABIL IN (SELECT codigo_conta_contabil FROM contas))
)
SELECT 'KORVA_FIS.CONTA_CONTABIL' tabela, (SELECT COUNT(*) FROM repetidas) linhas,
       'classificação repetida na empresa' motivo,
       (SELECT 'conta ' || nome || ', classificação ' || quote(classificacao)
          FROM repetidas
         ORDER BY trim(classificacao), codigo_conta_contabil
         LIMIT 1) primeira
 WHERE EXISTS (SELECT 1 FROM repetidas)
UNION ALL
SELECT 'KORVA_FIS.SALDO_CONTA', linhas,
       'valor que não é um número finito ou data fora da forma aaaa-mm-dd hh:mm:ss',
       'conta ' || (SELECT nome FROM contas WHERE codigo_conta_contabil = conta) || ', data ' || quote(data) || ', débito ' || quote(debito) || ', crédito ' ||
       quote(credito)
  FROM saldos_invalidos
 WHERE linhas > 0
UNION ALL
SELECT 'KORVA_FIS.LANCAMENTO_CONTABIL', linhas, 'data fora da forma aaaa-mm-dd hh:mm:ss',
       'lançamento ' || lancamento || ', data ' || quote(data)
  FROM lancamentos_invalidos
 WHERE linhas > 0
UNION ALL
SELECT 'KORVA_FIS.ITEM_LANCAMENTO_CONTABIL', linhas, 'valor que não é um número finito',
       'item ' || item || ', conta ' || (SELECT nome FROM contas WHERE codigo_conta_contabil = conta) ||
       ', valor ' || quote(valor)
  FROM itens_invalidos
 WHERE linhas > 0
UNION ALL
SELECT 'KORVA_FIS.ITEM_LANCAMENTO_CONTABIL', linhas, 'tipo que não é D nem C',
       'item ' || item || ', conta ' || (SELECT nome FROM contas WHERE codigo_conta_contabil = conta) ||
       ', tipo ' || quote(tipo)
  FROM tipos_invalidos
 WHERE linhas > 0
