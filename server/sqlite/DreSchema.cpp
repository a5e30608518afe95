/*
 * Supplies the SQL text that creates the DRE tables, fills in two built-in models and adds the
 * indexes. Nothing is executed here: the functions only return lists, and the caller runs them in
 * order, tables before indexes. A model is a tree of lines linked by COD_AGL_SUP, and accounts
 * reach it through the codes in DRE_MAPEAMENTO. The names carry no schema prefix, so the
 * statements act on whichever database SQLite resolves unqualified names to. There is no IF NOT
 * EXISTS, so a second run on the same database fails at the first CREATE.
 */
#include "server/sqlite/DreSchema.h"

namespace server::sqlite {

// Returns the CREATE TABLE statements first and the two INSERTs last, because the rows need their
// tables. No foreign keys are declared, so SQLite accepts a line whose COD_AGL_SUP names no
// existing line; the seed relies on this freedom of order, as '3.01.01' is listed after its parent
// '3.T01' but '3.T01' comes before its own parent '3.T02'. Model numbers 1 and 2 are taken by the
// seed, and a NUMERIC key is not generated by SQLite, so each further model has to bring its own
// number.
QStringList dreTableStatements()
{
    // In model 1, '3.01.01' climbs through '3.T01', '3.T02', '3.T04', '3.P4', '3.T09' and '3.T10'
    // to '3', the root with a NULL parent. Model 2 uses '3.L4' in place of '3.P4', puts '3.T05'
    // under '3.L4D' instead of '3.T09', and '3.T06' under '3.T09' instead of '3.P4'. The detail
    // codes are the same in both, and must stay so: a mapping row names a code but no model. The
    // letter D means different things by column: '3.01.01' has IND_GRP_DRE R and TIPO D, '3.T01D'
    // has D and T. NU_ORDEM steps by 10, leaving room for insertions.
    return {
        // A model of lines: the built-in ones have no company and a short name (SIGLA) the batch
        // chooses them by; a company's own copy names the model it was copied from.
        QStringLiteral(R"(CREATE TABLE DRE_MODELO (
        CODIGO_MODELO NUMERIC NOT NULL PRIMARY KEY,
        CODIGO_EMPRESA NUMERIC,
        NOME VARCHAR(60) NOT NULL,
        SIGLA VARCHAR(10),
        CODIGO_MODELO_ORIGEM NUMERIC))"),
        // TIPO T: a total of its children; D: a detail line, the only kind accounts map to.
        QStringLiteral(R"(CREATE TABLE DRE_MODELO_LINHA (
        CODIGO_MODELO NUMERIC NOT NULL,
        COD_AGL VARCHAR(30) NOT NULL,
        DESCRICAO VARCHAR(200) NOT NULL,
        IND_GRP_DRE CHAR(1) NOT NULL CHECK (IND_GRP_DRE IN ('D', 'R')),
        TIPO CHAR(1) NOT NULL CHECK (TIPO IN ('T', 'D')),
        COD_AGL_SUP VARCHAR(30),
        NU_ORDEM NUMERIC NOT NULL,
        PRIMARY KEY (CODIGO_MODELO, COD_AGL)))"),
        // One code per analytic result account of a chart (CODIGO_EMPRESA: the chart's company);
        // an account without a row is unmapped.
        QStringLiteral(R"(CREATE TABLE DRE_MAPEAMENTO (
        CODIGO_CONTA_CONTABIL NUMERIC NOT NULL PRIMARY KEY,
        CODIGO_EMPRESA NUMERIC NOT NULL,
        COD_AGL VARCHAR(30) NOT NULL,
        ORIGEM VARCHAR(12) NOT NULL CHECK (ORIGEM IN ('preenchido', 'digitado', 'importado')),
        CONFIRMADO CHAR(1) DEFAULT 'N' NOT NULL CHECK (CONFIRMADO IN ('S', 'N')),
        USUARIO VARCHAR(30),
        DATA_ALTERACAO TIMESTAMP))"),
        // Pre-fill: the longest prefix of an account's classification gives its proposed code.
        QStringLiteral(R"(CREATE TABLE DRE_REGRA_PREENCHIMENTO (
        CODIGO_EMPRESA NUMERIC NOT NULL,
        PREFIXO VARCHAR(30) NOT NULL,
        COD_AGL VARCHAR(30) NOT NULL,
        PRIMARY KEY (CODIGO_EMPRESA, PREFIXO)))"),
        QStringLiteral(
            "INSERT INTO DRE_MODELO (CODIGO_MODELO, CODIGO_EMPRESA, NOME, SIGLA, CODIGO_MODELO_ORIGEM) "
            "VALUES (1, NULL, 'Prática (CPC 26)', 'pratica', NULL), "
            "(2, NULL, 'Lei 6.404, art. 187', 'lei', NULL)"),
        QStringLiteral(R"(INSERT INTO DRE_MODELO_LINHA
        (CODIGO_MODELO, COD_AGL, DESCRICAO, IND_GRP_DRE, TIPO, COD_AGL_SUP, NU_ORDEM) VALUES
        (1, '3.T01', 'RECEITA BRUTA', 'R', 'T', '3.T02', 10),
        (1, '3.01.01', 'Venda de mercadorias e produtos', 'R', 'D', '3.T01', 20),
        (1, '3.01.02', 'Prestação de serviços', 'R', 'D', '3.T01', 30),
        (1, '3.01.03', 'Outras receitas da atividade', 'R', 'D', '3.T01', 40),
        (1, '3.T01D', '(−) DEDUÇÕES DA RECEITA BRUTA', 'D', 'T', '3.T02', 50),
        (1, '3.02.01', '(−) Vendas canceladas e devoluções', 'D', 'D', '3.T01D', 60),
        (1, '3.02.02', '(−) Descontos incondicionais e abatimentos', 'D', 'D', '3.T01D', 70),
        (1, '3.02.03', '(−) Tributos incidentes sobre vendas e serviços', 'D', 'D', '3.T01D', 80),
        (1, '3.02.04', '(−) Outras deduções da receita', 'D', 'D', '3.T01D', 90),
        (1, '3.T02', 'RECEITA LÍQUIDA', 'R', 'T', '3.T04', 100),
        (1, '3.T03', '(−) CUSTO DOS PRODUTOS, MERCADORIAS E SERVIÇOS VENDIDOS', 'D', 'T', '3.T04', 110),
        (1, '3.03.01', '(−) Custo dos produtos vendidos', 'D', 'D', '3.T03', 120),
        (1, '3.03.02', '(−) Custo das mercadorias vendidas', 'D', 'D', '3.T03', 130),
        (1, '3.03.03', '(−) Custo dos serviços prestados', 'D', 'D', '3.T03', 140),
        (1, '3.03.04', '(−) Outros custos', 'D', 'D', '3.T03', 150),
        (1, '3.T04', 'LUCRO BRUTO', 'R', 'T', '3.P4', 160),
        (1, '3.P4D', '(−) DESPESAS OPERACIONAIS', 'D', 'T', '3.P4', 170),
        (1, '3.04.01', '(−) Despesas com vendas', 'D', 'D', '3.P4D', 180),
        (1, '3.04.02', '(−) Despesas gerais e administrativas', 'D', 'D', '3.P4D', 190),
        (1, '3.04.03', '(−) Outras despesas operacionais', 'D', 'D', '3.P4D', 200),
        (1, '3.04.04', 'Outras receitas operacionais', 'R', 'D', '3.P4D', 210),
        (1, '3.04.05', 'Resultado de equivalência patrimonial', 'R', 'D', '3.P4D', 220),
        (1, '3.T06', 'OUTRAS RECEITAS E OUTRAS DESPESAS', 'R', 'T', '3.P4', 230),
        (1, '3.06.01', 'Outras receitas', 'R', 'D', '3.T06', 240),
        (1, '3.06.02', '(−) Outras despesas', 'D', 'D', '3.T06', 250),
        (1, '3.P4', 'RESULTADO ANTES DO RESULTADO FINANCEIRO', 'R', 'T', '3.T09', 260),
        (1, '3.T05', 'RESULTADO FINANCEIRO', 'R', 'T', '3.T09', 270),
        (1, '3.05.01', 'Receitas financeiras', 'R', 'D', '3.T05', 280),
        (1, '3.05.02', '(−) Despesas financeiras', 'D', 'D', '3.T05', 290),
        (1, '3.T09', 'RESULTADO ANTES DO IRPJ E DA CSLL', 'R', 'T', '3.T10', 300),
        (1, '3.T07', '(−) PROVISÃO PARA IRPJ E CSLL', 'D', 'T', '3.T10', 310),
        (1, '3.07.01', '(−) Contribuição social sobre o lucro', 'D', 'D', '3.T07', 320),
        (1, '3.07.02', '(−) Imposto de renda da pessoa jurídica', 'D', 'D', '3.T07', 330),
        (1, '3.T10', 'RESULTADO ANTES DAS PARTICIPAÇÕES', 'R', 'T', '3', 340),
        (1, '3.T08', '(−) PARTICIPAÇÕES', 'D', 'T', '3', 350),
        (1, '3.08.01', '(−) Participações de debêntures', 'D', 'D', '3.T08', 360),
        (1, '3.08.02', '(−) Participações de empregados', 'D', 'D', '3.T08', 370),
        (1, '3.08.03', '(−) Participações de administradores e partes beneficiárias', 'D', 'D', '3.T08', 380),
        (1, '3.08.04', '(−) Contribuições a instituições ou fundos de assistência ou previdência de empregados', 'D', 'D', '3.T08', 390),
        (1, '3.08.05', '(−) Outras participações', 'D', 'D', '3.T08', 400),
        (1, '3', 'RESULTADO LÍQUIDO DO EXERCÍCIO', 'R', 'T', NULL, 410),
        (2, '3.T01', 'RECEITA BRUTA', 'R', 'T', '3.T02', 10),
        (2, '3.01.01', 'Venda de mercadorias e produtos', 'R', 'D', '3.T01', 20),
        (2, '3.01.02', 'Prestação de serviços', 'R', 'D', '3.T01', 30),
        (2, '3.01.03', 'Outras receitas da atividade', 'R', 'D', '3.T01', 40),
        (2, '3.T01D', '(−) DEDUÇÕES DA RECEITA BRUTA', 'D', 'T', '3.T02', 50),
        (2, '3.02.01', '(−) Vendas canceladas e devoluções', 'D', 'D', '3.T01D', 60),
        (2, '3.02.02', '(−) Descontos incondicionais e abatimentos', 'D', 'D', '3.T01D', 70),
        (2, '3.02.03', '(−) Tributos incidentes sobre vendas e serviços', 'D', 'D', '3.T01D', 80),
        (2, '3.02.04', '(−) Outras deduções da receita', 'D', 'D', '3.T01D', 90),
        (2, '3.T02', 'RECEITA LÍQUIDA', 'R', 'T', '3.T04', 100),
        (2, '3.T03', '(−) CUSTO DOS PRODUTOS, MERCADORIAS E SERVIÇOS VENDIDOS', 'D', 'T', '3.T04', 110),
        (2, '3.03.01', '(−) Custo dos produtos vendidos', 'D', 'D', '3.T03', 120),
        (2, '3.03.02', '(−) Custo das mercadorias vendidas', 'D', 'D', '3.T03', 130),
        (2, '3.03.03', '(−) Custo dos serviços prestados', 'D', 'D', '3.T03', 140),
        (2, '3.03.04', '(−) Outros custos', 'D', 'D', '3.T03', 150),
        (2, '3.T04', 'LUCRO BRUTO', 'R', 'T', '3.L4', 160),
        (2, '3.L4D', '(−) DESPESAS OPERACIONAIS', 'D', 'T', '3.L4', 170),
        (2, '3.04.01', '(−) Despesas com vendas', 'D', 'D', '3.L4D', 180),
        (2, '3.04.02', '(−) Despesas gerais e administrativas', 'D', 'D', '3.L4D', 190),
        (2, '3.04.03', '(−) Outras despesas operacionais', 'D', 'D', '3.L4D', 200),
        (2, '3.04.04', 'Outras receitas operacionais', 'R', 'D', '3.L4D', 210),
        (2, '3.04.05', 'Resultado de equivalência patrimonial', 'R', 'D', '3.L4D', 220),
        (2, '3.T05', 'DESPESAS FINANCEIRAS LÍQUIDAS DAS RECEITAS', 'R', 'T', '3.L4D', 230),
        (2, '3.05.01', 'Receitas financeiras', 'R', 'D', '3.T05', 240),
        (2, '3.05.02', '(−) Despesas financeiras', 'D', 'D', '3.T05', 250),
        (2, '3.L4', 'LUCRO (PREJUÍZO) OPERACIONAL', 'R', 'T', '3.T09', 260),
        (2, '3.T06', 'OUTRAS RECEITAS E OUTRAS DESPESAS', 'R', 'T', '3.T09', 270),
        (2, '3.06.01', 'Outras receitas', 'R', 'D', '3.T06', 280),
        (2, '3.06.02', '(−) Outras despesas', 'D', 'D', '3.T06', 290),
        (2, '3.T09', 'RESULTADO ANTES DO IRPJ E DA CSLL', 'R', 'T', '3.T10', 300),
        (2, '3.T07', '(−) PROVISÃO PARA IRPJ E CSLL', 'D', 'T', '3.T10', 310),
        (2, '3.07.01', '(−) Contribuição social sobre o lucro', 'D', 'D', '3.T07', 320),
        (2, '3.07.02', '(−) Imposto de renda da pessoa jurídica', 'D', 'D', '3.T07', 330),
        (2, '3.T10', 'RESULTADO ANTES DAS PARTICIPAÇÕES', 'R', 'T', '3', 340),
        (2, '3.T08', '(−) PARTICIPAÇÕES', 'D', 'T', '3', 350),
        (2, '3.08.01', '(−) Participações de debêntures', 'D', 'D', '3.T08', 360),
        (2, '3.08.02', '(−) Participações de empregados', 'D', 'D', '3.T08', 370),
        (2, '3.08.03', '(−) Participações de administradores e partes beneficiárias', 'D', 'D', '3.T08', 380),
        (2, '3.08.04', '(−) Contribuições a instituições ou fundos de assistência ou previdência de empregados', 'D', 'D', '3.T08', 390),
        (2, '3.08.05', '(−) Outras participações', 'D', 'D', '3.T08', 400),
        (2, '3', 'RESULTADO LÍQUIDO DO EXERCÍCIO', 'R', 'T', NULL, 410))"),
    };
}

// Returns the indexes separately, to be run once the tables exist. They cover searches by company
// in the two tables whose primary key does not start with it: DRE_MAPEAMENTO is keyed by account
// and DRE_MODELO by model number. DRE_REGRA_PREENCHIMENTO needs none, since its key begins with
// CODIGO_EMPRESA, and the key of DRE_MODELO_LINHA already finds the lines of a model.
QStringList dreIndexStatements()
{
    // Neither index is UNIQUE, as a company may have many mapped accounts and several models. The
    // built-in models, whose CODIGO_EMPRESA is NULL, are indexed as well, because SQLite keeps
    // NULL keys in an index. Index names share one namespace with tables in an SQLite database, so
    // a new name here must not repeat a table's name.
    return {
        QStringLiteral("CREATE INDEX DRE_MAPEAMENTO_EMPRESA ON DRE_MAPEAMENTO (CODIGO_EMPRESA)"),
        QStringLiteral("CREATE INDEX DRE_MODELO_EMPRESA ON DRE_MODELO (CODIGO_EMPRESA)"),
    };
}

} // namespace server::sqlite
