/*
 * Supplies constant tables that refer to each other by code or by text: branches point to
 * companies, cost objects to their parents, and the DRE rules to the start of a chart
 * classification. The use given to a chart leaf decides which postings DemoData::pick draws it
 * for. Amounts travel as integer cents and dates as fixed-width text, converted by the functions
 * at the end. DemoData.h has to be included before this header, because the Use alias needs the
 * DemoData class.
 */
#pragma once

// The demo's fixed rows: the companies, their branches and cost objects, the chart, the DRE's
// rules and the server's messages; and the small conversions the rows are written with.
#include <QColor>
#include <QString>

#include <cstdint>

namespace tools::demo {

// Accounts used in one of the two years only (ChartRow::onlyYear).
inline constexpr int laterYearOnly = 1;
inline constexpr int earlierYearOnly = -1;
inline constexpr int maxScaleCostObjects = 240;
// Starts above the fixed cost objects, whose highest code is 212, so codes from here on never meet
// them.
inline constexpr std::int64_t firstScaleCostObject = 1001;

struct CompanyRow
{
    std::int64_t code;
    const char *name;
    // Punctuated text. The first eight digits are shared within a group, as 12.345.678 is by
    // companies 1, 2, 6, 7 and 8, and the four after the slash tell its members apart.
    const char *cgc;
    const char *inscricao;
    const char *endereco;
    const char *cidade;
    const char *uf;
    QRgb logo;          // 0: none
    const char *codMun; // IBGE municipality code
};

// 1 heads the group; 2, 3, 6, 7, 8 are its non-affiliated branches, 4 an affiliated one;
// 5 is nobody's branch and heads 9.
inline const CompanyRow companies[] = {
    {1, "Comércio São João Ltda", "12.345.678/0001-95", "110.042.490.114", "Rua das Acácias, 1500",
     "São Paulo", "SP", 0x1f3a93, "3550308"},
    {2, "Comércio São João Filial Campinas Ltda", "12.345.678/0002-76", "244.163.551.117",
     "Av. Norte-Sul, 820", "Campinas", "SP", 0, "3509502"},
    {3, "Distribuidora Açaí do Pará Ltda", "23.456.789/0001-95", "15.230.447-8", "Travessa Piedade, 45",
     "Belém", "PA", 0, "1501402"},
    {4, "Indústria Pão de Açúcar Ltda", "34.567.890/0001-30", "407.118.932.110", "Rodovia Anhanguera, km 58",
     "Jundiaí", "SP", 0, "3525904"},
    {5, "Transportes Irmãos Conceição S.A.", "45.678.901/0001-75", "90.412.335-61", "Rua XV de Novembro, 300",
     "Curitiba", "PR", 0x1e6b3a, "4106902"},
    {6, "Comércio São João Filial Santos Ltda", "12.345.678/0003-57", "633.540.118.119", "Av. Ana Costa, 77",
     "Santos", "SP", 0, "3548500"},
    {7, "Depósito Central Jundiaí Ltda", "12.345.678/0004-38", "407.552.871.113", "Rua do Retiro, 1200",
     "Jundiaí", "SP", 0, "3525904"},
    {8, "Posto Avançado Guarulhos Ltda", "12.345.678/0005-19", "336.871.224.110", "Av. Monteiro Lobato, 10",
     "Guarulhos", "SP", 0, "3518800"},
    {9, "Conceição Logística Joinville Ltda", "45.678.901/0002-56", "255.871.334", "Rua do Príncipe, 95",
     "Joinville", "SC", 0, "3209102"},
};

// Ties a company to the one that heads it. Row {2, 1, 2, 1, 1, 1, 0} reads: id 2, headed by
// company 1, is company 2 under branch code 1, a default, active and not affiliated.
struct BranchRow
{
    // The id is unique over the whole table, the code only under one head. The last three are
    // flags of 0 or 1.
    std::int64_t id, company, branchCompany, code, padrao, ativo, coligada;
};

// Ids have to stay below 1000: writeClients numbers its own records 1000 plus the company code.
inline const BranchRow branches[] = {
    {1, 1, 1, 0, 0, 1, 1}, // the head's own record, code 0: never a default nor a listed branch
    {2, 1, 2, 1, 1, 1, 0},  {3, 1, 3, 2, 1, 1, 0}, {4, 1, 4, 3, 1, 1, 1}, // affiliated
    {5, 1, 6, 4, 1, 0, 0},                                                // inactive
    {6, 1, 7, 5, 0, 1, 0},                                                // active, not in the default list
    {7, 1, 8, -1, 1, 1, 0}, // negative code: left out of the default list
    {8, 5, 9, 1, 1, 1, 0},  // same code as branch 2, other head company
};

struct CostObjectRow
{
    std::int64_t code;
    const char *description;
    std::int64_t parent; // 0: root
};

// Each parent stands before its children, so rows inserted in this order find it present. A code
// is its parent's code with one digit added: 11 under 1, 112 under 11.
inline const CostObjectRow costObjects[] = {
    {1, "Administração", 0},    {11, "Financeiro", 1},       {111, "Contas a Pagar", 11},
    {112, "Tesouraria", 11},    {12, "Recursos Humanos", 1}, {121, "Folha de Pagamento", 12},
    {2, "Comercial", 0},        {21, "Vendas Varejo", 2},    {211, "Loja Centro", 21},
    {212, "Loja Shopping", 21}, {22, "Vendas Atacado", 2},   {3, "Logística", 0},
};

using Use = DemoData::Use;

struct ChartRow
{
    // Up to five levels of 1, 1, 2, 3 and 4 digits joined by dots. The parent is what stands
    // before the last dot, so 1.1.01.001.0002 lies under 1.1.01.001.
    const char *classification;
    const char *description;
    // Set on each row, as it can differ from the parent's: 2.3 is in 03 while 2 is in 02.
    const char *group;
    int metric;   // 0: none
    Use use;      // leaves: what postings use them for; level 4: what scale copies are for
    // Relative to the demo's two years, unlike Account::onlyYear, which DemoData::pick compares
    // with a calendar year.
    int onlyYear; // 0: both years; laterYearOnly or earlierYearOnly
};

// Parents come before their children. Each use that writePostings or writeClosing asks for needs a
// leaf here, or pick() throws. Leaves marked None, such as Descontos Obtidos, are in the chart but
// those postings never draw them. Expenses keeps leaves valid in both years besides the two
// limited to one, so either year can be served.
inline const ChartRow chart[] = {
    {"1", "ATIVO", "01", 0, Use::None, 0},
    {"1.1", "ATIVO CIRCULANTE", "01", 0, Use::None, 0},
    {"1.1.01", "DISPONÍVEL", "01", 0, Use::None, 0},
    {"1.1.01.001", "CAIXA E BANCOS", "01", 0, Use::None, 0},
    {"1.1.01.001.0001", "Caixa Geral", "01", 0, Use::Cash, 0},
    {"1.1.01.001.0002", "Banco Conta Movimento", "01", 0, Use::Bank, 0},
    {"2", "PASSIVO", "02", 0, Use::None, 0},
    {"2.1", "PASSIVO CIRCULANTE", "02", 0, Use::None, 0},
    {"2.1.01", "OBRIGAÇÕES FISCAIS", "02", 0, Use::None, 0},
    {"2.1.01.001", "IMPOSTOS A RECOLHER", "02", 0, Use::None, 0},
    {"2.1.01.001.0001", "ICMS a Recolher", "02", 0, Use::TaxPayable, 0},
    {"2.3", "PATRIMÔNIO LÍQUIDO", "03", 0, Use::None, 0},
    {"2.3.01", "LUCROS OU PREJUÍZOS ACUMULADOS", "03", 0, Use::None, 0},
    {"2.3.01.001", "RESULTADO DO EXERCÍCIO", "03", 0, Use::None, 0},
    {"2.3.01.001.0001", "Apuração do Resultado", "03", 0, Use::Equity, 0},
    {"3", "RECEITAS", "04", 0, Use::None, 0},
    {"3.1", "RECEITA OPERACIONAL BRUTA", "04", 0, Use::None, 0},
    {"3.1.01", "VENDAS", "04", 0, Use::None, 0},
    {"3.1.01.001", "VENDA DE MERCADORIAS", "04", 1, Use::Sales, 0},
    {"3.1.01.001.0001", "Vendas à Vista", "04", 1, Use::Sales, 0},
    {"3.1.01.001.0002", "Vendas a Prazo", "04", 1, Use::Sales, 0},
    {"3.1.01.002", "PRESTAÇÃO DE SERVIÇOS", "04", 2, Use::Services, 0},
    {"3.1.01.002.0001", "Serviços de Entrega", "04", 2, Use::Services, 0},
    {"3.1.02", "DEDUÇÕES DA RECEITA", "04", 0, Use::None, 0},
    {"3.1.02.001", "IMPOSTOS SOBRE VENDAS", "04", 0, Use::Deductions, 0},
    {"3.1.02.001.0001", "ICMS sobre Vendas", "04", 0, Use::Deductions, 0},
    {"3.1.02.001.0002", "PIS e COFINS sobre Vendas", "04", 0, Use::Deductions, 0},
    {"3.2", "OUTRAS RECEITAS", "05", 0, Use::None, 0},
    {"3.2.01", "RECEITAS FINANCEIRAS", "05", 0, Use::None, 0},
    {"3.2.01.001", "JUROS E DESCONTOS", "05", 0, Use::FinancialIncome, 0},
    {"3.2.01.001.0001", "Juros Recebidos", "05", 0, Use::FinancialIncome, 0},
    {"3.2.01.001.0002", "Descontos Obtidos", "05", 0, Use::None, 0},
    {"4", "CUSTOS E DESPESAS", "04", 0, Use::None, 0},
    {"4.1", "CUSTOS DAS VENDAS", "04", 0, Use::None, 0},
    {"4.1.01", "CUSTO DAS MERCADORIAS", "04", 0, Use::None, 0},
    {"4.1.01.001", "CUSTO DAS MERCADORIAS VENDIDAS", "04", 1, Use::Costs, 0},
    {"4.1.01.001.0001", "Custo das Mercadorias Vendidas", "04", 1, Use::Costs, 0},
    {"4.2", "DESPESAS OPERACIONAIS", "04", 0, Use::None, 0},
    {"4.2.01", "DESPESAS ADMINISTRATIVAS", "04", 0, Use::None, 0},
    {"4.2.01.001", "DESPESAS COM PESSOAL", "04", 3, Use::Expenses, 0},
    {"4.2.01.001.0001", "Salários e Ordenados", "04", 3, Use::Expenses, 0},
    {"4.2.01.001.0002", "Encargos Sociais", "04", 3, Use::Expenses, 0},
    {"4.2.01.002", "DESPESAS COM OCUPAÇÃO", "04", 0, Use::Expenses, 0},
    {"4.2.01.002.0001", "Aluguéis", "04", 0, Use::Expenses, 0},
    {"4.2.01.002.0002", "Energia Elétrica", "04", 0, Use::Expenses, 0},
    {"4.2.02", "DESPESAS COMERCIAIS", "04", 0, Use::None, 0},
    {"4.2.02.001", "MARKETING E COMISSÕES", "04", 0, Use::Expenses, 0},
    {"4.2.02.001.0001", "Propaganda e Publicidade", "04", 0, Use::Expenses, laterYearOnly},
    {"4.2.02.001.0002", "Comissões sobre Vendas", "04", 0, Use::Expenses, earlierYearOnly},
    {"5", "RESULTADO NÃO OPERACIONAL", "05", 0, Use::None, 0},
    {"5.1", "OUTRAS RECEITAS E DESPESAS", "05", 0, Use::None, 0},
    {"5.1.01", "ALIENAÇÃO DE BENS", "05", 0, Use::None, 0},
    {"5.1.01.001", "GANHOS E PERDAS DE CAPITAL", "05", 0, Use::NonOperatingGain, 0},
    {"5.1.01.001.0001", "Ganho na Venda de Imobilizado", "05", 0, Use::NonOperatingGain, 0},
    {"5.1.01.001.0002", "Perda na Baixa de Bens", "05", 0, Use::None, 0},
};

/// The DRE pre-fill rules of the demo's chart: the longest prefix of a classification gives the
/// aggregation code of its line (whole segments: "5.1" covers "5.1.01", never "5.10").
struct DreRuleRow
{
    const char *prefix;
    const char *codAgl;
};

// A narrower rule splits an account off from a wider one: 5.1.01.001.0001 falls under 5.1 and gets
// 3.06.01, while 5.1.01.001.0002 has its own rule and gets 3.06.02. The rules cover each leaf of
// classes 3 to 5; classes 1 and 2 have none.
inline const DreRuleRow dreRules[] = {
    {"3.1.01.001", "3.01.01"}, {"3.1.01.002", "3.01.02"}, {"3.1.02", "3.02.03"},
    {"3.2.01", "3.05.01"},     {"4.1", "3.03.02"},        {"4.2.01", "3.04.02"},
    {"4.2.02", "3.04.01"},     {"5.1", "3.06.01"},        {"5.1.01.001.0002", "3.06.02"},
};

struct MessageRow
{
    const char *pattern;
    const char *message;
};

// A failure can appear once per server with the same message: Oracle's by its ORA number, SQLite's
// and PostgreSQL's by their wording. The PostgreSQL texts are the English ones; a server set to
// another message language sends other words.
inline const MessageRow messages[] = {
    {"ORA-00001", "Registro já cadastrado. Verifique os dados informados."},
    {"UNIQUE constraint failed", "Registro já cadastrado. Verifique os dados informados."},
    {"ORA-02292", "O registro não pode ser excluído, pois existem registros que dependem dele."},
    {"FOREIGN KEY constraint failed",
     "O registro não pode ser excluído, pois existem registros que dependem dele."},
    {"ORA-01722", "Valor numérico inválido. Verifique os números informados."},
    {"ORA-01861", "Data inválida. Informe a data no formato dd/mm/aaaa."},
    {"ORA-01843", "Data inválida. Informe a data no formato dd/mm/aaaa."},
    {"ORA-00942", "Tabela ou visão inexistente no servidor. Contate o suporte."},
    {"no such table", "Tabela ou visão inexistente no servidor. Contate o suporte."},
    {"ORA-00904", "Coluna inexistente no servidor. Contate o suporte."},
    {"no such column", "Coluna inexistente no servidor. Contate o suporte."},
    {"ORA-01017", "Usuário ou senha inválidos."},
    {"ORA-12154", "Não foi possível localizar o servidor de banco de dados."},
    {"ORA-03113", "A conexão com o servidor de banco de dados foi interrompida."},
    {"database is locked", "O banco de dados está ocupado. Tente novamente em instantes."},
    // PostgreSQL's texts for the same failures.
    {"duplicate key value violates unique constraint",
     "Registro já cadastrado. Verifique os dados informados."},
    {"violates foreign key constraint",
     "O registro não pode ser excluído, pois existem registros que dependem dele."},
    {"invalid input syntax for type numeric", "Valor numérico inválido. Verifique os números informados."},
    {"invalid input syntax for type timestamp", "Data inválida. Informe a data no formato dd/mm/aaaa."},
    {"password authentication failed", "Usuário ou senha inválidos."},
    {"server closed the connection unexpectedly",
     "A conexão com o servidor de banco de dados foi interrompida."},
    {"terminating connection", "A conexão com o servidor de banco de dados foi interrompida."},
    {"no connection to the server", "A conexão com o servidor de banco de dados foi interrompida."},
    {"file is not a database", "O arquivo do banco de dados está danificado ou inválido. Contate o suporte."},
    {"database disk image is malformed",
     "O arquivo do banco de dados está danificado ou inválido. Contate o suporte."},
};

// Builds the text of a date at midnight, zero-padded to a fixed width: 2023, 5, 7 gives 2023-05-07
// 00:00:00. DemoData::post cuts year and month out by position, so a change of layout has to be
// made there too. The day is not checked against the month.
inline QString dateText(int year, int month, int day)
{
    return QStringLiteral("%1-%2-%3 00:00:00")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

// Converts cents to the amount written to the tables, 12345 to 123.45. Sums belong before this
// step, in integer cents, because a double holds most decimal fractions only approximately.
inline double money(std::int64_t cents)
{
    return static_cast<double>(cents) / 100.0;
}

// Goes by the first character alone: classes 3, 4 and 5 of the chart are result accounts, 1 and 2
// are not. The equity account 2.3.01.001.0001 is therefore never closed into itself. An empty
// classification gives false.
inline bool isResult(const QString &classification)
{
    return !classification.isEmpty() && classification.at(0) >= QLatin1Char('3');
}

} // namespace tools::demo
