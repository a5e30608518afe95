/*
 * Fills the two SQLite databases of the demo: companies, charts of accounts, postings and fiscal
 * years go to m_fis, while permissions, cost objects and error texts go to m_ger. The constant
 * tables hold the fixed rows, and write() runs the write steps in an order the later ones depend
 * on. Charts fill m_accounts, from which pick() draws accounts; each posting goes through post(),
 * which also adds its items to m_balances. That book first feeds the year-end closing and then, as
 * the last step, the monthly balance rows. Amounts stay whole cents until they are inserted, and
 * every random choice comes from the one seeded generator, so adding, removing or reordering draws
 * changes the data after them.
 */
#include "tools/DemoData.h"

#include "tools/DemoLogo.h"
#include "reports/ecd/TaxId.h"
#include "platform/Error.h"

#include <QDate>

#include <algorithm>

#include <sqlite3.h>

namespace tools {

namespace {

// Accounts used in one of the two years only (ChartRow::onlyYear).
constexpr int laterYearOnly = 1;
constexpr int earlierYearOnly = -1;
// Reached at scale 121, since each step of scale adds two cost objects: (121 - 1) * 2 = 240.
// Larger scales add no more.
constexpr int maxScaleCostObjects = 240;
// Lies above the highest demo code (212), so scale codes, which count up from here, cannot collide
// with the table's.
constexpr std::int64_t firstScaleCostObject = 1001;

// One row of EMPRESA plus what writeEcd() needs. Names, address and city hold accented UTF-8 and
// have to be read with fromUtf8; the state and the municipality code are plain ASCII.
struct CompanyRow
{
    std::int64_t code;
    const char *name;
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
const CompanyRow companies[] = {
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

// A FILIAL row ties a head company to the company that acts as its branch. Posting items refer to
// the record's id, not to its code or to the branch's company number.
struct BranchRow
{
    // The code is unique only within one head company: records 2 and 8 both carry code 1. The last
    // three fields are 0 or 1 flags.
    std::int64_t id, company, branchCompany, code, padrao, ativo, coligada;
};

// The ids are repeated by hand in the branch lists of write(), so renumbering a record here means
// changing those lists too. Record 5, the inactive one, is in neither list and so gets no
// postings.
const BranchRow branches[] = {
    {1, 1, 1, 0, 0, 1, 1}, // the head's own record, code 0: never a default nor a listed branch
    {2, 1, 2, 1, 1, 1, 0},  {3, 1, 3, 2, 1, 1, 0}, {4, 1, 4, 3, 1, 1, 1}, // affiliated
    {5, 1, 6, 4, 1, 0, 0},                                                // inactive
    {6, 1, 7, 5, 0, 1, 0},                                                // active, not in the default list
    {7, 1, 8, -1, 1, 1, 0}, // negative code: left out of the default list
    {8, 5, 9, 1, 1, 1, 0},  // same code as branch 2, other head company
};

// A node of the cost-object tree, linked to its parent by code.
struct CostObjectRow
{
    std::int64_t code;
    const char *description;
    std::int64_t parent; // 0: root
};

// Parents stand before their children, so a row's parent is already inserted when the row itself
// is written. Codes 12, 22 and 3 also serve as parents of the scale cost objects and must stay.
const CostObjectRow costObjects[] = {
    {1, "Administração", 0},    {11, "Financeiro", 1},       {111, "Contas a Pagar", 11},
    {112, "Tesouraria", 11},    {12, "Recursos Humanos", 1}, {121, "Folha de Pagamento", 12},
    {2, "Comercial", 0},        {21, "Vendas Varejo", 2},    {211, "Loja Centro", 21},
    {212, "Loja Shopping", 21}, {22, "Vendas Atacado", 2},   {3, "Logística", 0},
};

using Use = DemoData::Use;

// One line of the chart template, which writeChart() copies for each company that has a chart. The
// level is not stored: it follows from the number of dots in the classification.
struct ChartRow
{
    const char *classification;
    const char *description;
    const char *group;
    // Matches the codes writeMetrics() gives to METRICA_DRE, 1 to 3; 0 is written as NULL.
    int metric;   // 0: none
    Use use;      // leaves: what postings use them for; level 4: what scale copies are for
    int onlyYear; // 0: both years; laterYearOnly or earlierYearOnly
};

// Level 5 rows are the accounts that can take postings; the levels above only group them. A leaf
// with Use::None, such as 3.2.01.001.0002, exists in the chart but is never drawn for a posting.
// Each use the postings ask for needs at least one leaf valid in each year, or pick() throws: that
// is why Propaganda and Comissões, which each exist in one year only, sit beside other expense
// accounts.
const ChartRow chart[] = {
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
    // Compared as whole segments, so it carries no trailing dot.
    const char *prefix;
    const char *codAgl;
};

const DreRuleRow dreRules[] = {
    {"3.1.01.001", "3.01.01"},      {"3.1.01.002", "3.01.02"}, {"3.1.02", "3.02.03"},
    {"3.2.01", "3.05.01"},          {"4.1", "3.03.02"},        {"4.2.01", "3.04.02"},
    {"4.2.02", "3.04.01"},          {"5.1", "3.06.01"},        {"5.1.01.001.0002", "3.06.02"},
};

// Pairs a piece of a database error text with the message for the user.
struct MessageRow
{
    const char *pattern;
    const char *message;
};

// The same failure appears once per database wording, with the same message, so a change to one
// message has to be repeated in its siblings. The patterns are plain ASCII; the messages are
// UTF-8.
const MessageRow messages[] = {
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

// Builds the fixed-width text used for every date column, for example 2025, 3, 5 gives "2025-03-05
// 00:00:00". The zero padding matters: post() reads year and month back by position, and text of
// this form sorts in date order.
QString dateText(int year, int month, int day)
{
    return QStringLiteral("%1-%2-%3 00:00:00")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

// Called only when a value is handed to an insert. Sums are made in whole cents before that, so no
// rounding error builds up: 123456 becomes 1234.56.
double money(std::int64_t cents)
{
    return static_cast<double>(cents) / 100.0;
}

// Result accounts are those whose classification starts with 3 or higher: "4.1.01" is one,
// "2.3.01" is not. The closing zeroes exactly these accounts and the DRE mapping covers their
// leaves. An empty classification counts as not a result.
bool isResult(const QString &classification)
{
    return !classification.isEmpty() && classification.at(0) >= QLatin1Char('3');
}

} // namespace

// The data spans two calendar years, the year of lastMonth and the one before it; the day of
// lastMonth is not used. The database handles are kept as given and are not opened here.
DemoData::DemoData(sqlite3 *fis, sqlite3 *ger, int scale, std::uint64_t seed, const QDate &lastMonth,
                   int clients)
    : m_fis(fis), m_ger(ger), m_scale(scale), m_firstYear(lastMonth.year() - 1), m_lastYear(lastMonth.year()),
      m_lastMonth(lastMonth.month()), m_clients(clients), m_random(seed)
{}

// Draws a whole number with both ends included: between(1, 28) takes the remainder by 28, which is
// 0 to 27, and adds 1. low must not exceed high; with high one below low the divisor would be
// zero. Each call uses up one number of the sequence, even when low equals high.
std::int64_t DemoData::between(std::int64_t low, std::int64_t high)
{
    // Modulo rather than a std distribution: the same numbers from every standard library.
    return low + static_cast<std::int64_t>(m_random() % static_cast<std::uint64_t>(high - low + 1));
}

// Runs the whole generation once and returns the row counts. Ids, accounts and balances pile up in
// members along the way, so the steps cannot be repeated or freely swapped.
DataGenSummary DemoData::write()
{
    // Both posting inserters are members because post() is called from writePostings() and
    // writeClosing() alike, for one company after another. They must exist before the first
    // posting.
    m_postingInsert = std::make_unique<BulkInserter>(
        m_fis,
        "INSERT INTO LANCAMENTO_CONTABIL (ID_LANCAMENTO_CONTABIL, CODIGO_EMPRESA, DATA, ORIGEM, HISTORICO) "
        "VALUES (?, ?, ?, ?, ?)");
    m_itemInsert = std::make_unique<BulkInserter>(
        m_fis,
        "INSERT INTO ITEM_LANCAMENTO_CONTABIL (ID_ITEM_LANCAMENTO_CONTABIL, ID_LANCAMENTO_CONTABIL, "
        "CODIGO_CONTA_CONTABIL, ID_FILIAL, CODIGO_OBJETO_CUSTO, TIPO, VALOR) VALUES (?, ?, ?, ?, ?, ?, ?)");

    writeCompanies();
    // Also fills m_costObjectChoices, from which writePostings() draws, so it has to come before
    // any posting.
    writeCostObjects();
    // Only the two heads of the demo, 1 and 5, get a chart; their branches post to the head's
    // accounts. Each mapping must directly follow its own chart, because writeDreMapping() looks
    // only at accounts added since the last writeChart().
    writeChart(1);
    writeDreMapping(1);
    writeChart(5);
    writeDreMapping(5);
    writeMetrics();
    writeFiscalYears();
    writeMessages();
    // Company 1's movement includes its affiliated industry (4, branch record 4), which reports
    // on the group's chart through that record.
    const std::vector<std::optional<std::int64_t>> group{std::nullopt, 2, 3, 4, 6, 7};
    // The entries are FILIAL ids, and an empty one stands for the head office itself.
    const std::vector<std::optional<std::int64_t>> transport{std::nullopt, 8};
    // The count is per month: 20 postings a month for company 1 at scale 1, and 60 at scale 3.
    writePostings(1, 20 * m_scale, group);
    writePostings(5, 6 * m_scale, transport);
    // Every past year is closed; the current one is still open.
    writeClosing(1, m_firstYear, group);
    // Closings read the movement from m_balances, so they run after the postings of their company.
    // They take the same branch list as the postings; a branch missing here would keep its result
    // accounts open.
    writeClosing(5, m_firstYear, transport);
    // The clients' rows come after the demo's, so that the demo stays the same with or without them.
    writeClients();
    writeClientMovement();
    // Has to be the last step that touches movement: a posting made after it would be missing from
    // SALDO_CONTA.
    writeBalances();

    // Ends both inserters before write() returns, rather than leaving them alive on the connection
    // for as long as this object lives.
    m_postingInsert.reset();
    m_itemInsert.reset();
    return m_summary;
}

// Writes the companies with their ECD data, then the branch records that link them, then the
// users' permissions. Branches come second because both of their company columns point at rows
// written in the first loop.
void DemoData::writeCompanies()
{
    BulkInserter company(m_fis, "INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, "
                                "ENDERECO, CIDADE, UF, LOGOTIPO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (const CompanyRow &c : companies) {
        const QString name = QString::fromUtf8(c.name);
        const QString endereco = QString::fromUtf8(c.endereco);
        const QString cidade = QString::fromUtf8(c.cidade);
        // Since 0 means no logo, pure black written as 0x000000 could not be used as a logo
        // colour.
        if (c.logo)
            company.row(c.code, name, c.cgc, c.inscricao, endereco, cidade, c.uf,
                        Blob{demoLogoBmp(QColor(c.logo))});
        else
            company.row(c.code, name, c.cgc, c.inscricao, endereco, cidade, c.uf, std::nullopt);
        ++m_summary.companies;
        writeEcd(c.code, QString::fromLatin1(c.uf), QString::fromLatin1(c.codMun));
    }
    BulkInserter branch(
        m_fis, "INSERT INTO FILIAL (ID_FILIAL, CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL, CODIGO_FILIAL, "
               "PADRAO, ATIVO, COLIGADA) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const BranchRow &b : branches)
        branch.row(b.id, b.company, b.branchCompany, b.code, b.padrao, b.ativo, b.coligada);

    // KORVA sees every company; OPERADOR all but the affiliated industry (4).
    BulkInserter permission(m_ger, "INSERT INTO USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES (?, ?)");
    for (const CompanyRow &c : companies) {
        permission.row("KORVA", c.code);
        if (c.code != 4)
            permission.row("OPERADOR", c.code);
    }
}

// Adds one ECD_EMPRESA row and two signatories for a company, for the demo's companies and the
// clients alike. The NIRE is the two-digit state code, a 2 and the company number padded to eight
// digits: company 1 in municipality 3550308 gets "35" + "2" + "00000001" = "35200000001".
void DemoData::writeEcd(std::int64_t company, const QString &uf, const QString &codMun)
{
    // The IBGE code of the state opens both the municipality code and the NIRE.
    const QString nire = codMun.left(2) + QStringLiteral("2%1").arg(company, 8, 10, QLatin1Char('0'));
    BulkInserter ecd(m_fis, "INSERT INTO ECD_EMPRESA (CODIGO_EMPRESA, IND_NIRE, NIRE, COD_MUN, NUM_ORD, "
                            "ANO_NUM_ORD, NAT_LIVR, IND_ESC, IND_GRANDE_PORTE, TIP_ECD, IND_CENTRALIZADA, "
                            "COD_PLAN_REF, DT_ARQ) VALUES (?, 1, ?, ?, ?, ?, 'DIARIO GERAL', 'G', ?, 0, 1, '1', ?)");
    // The book number varies by company, from 3 to 9: company 1 gets 1 % 7 + 3 = 4. Only company 1
    // is flagged as large.
    ecd.row(company, nire, codMun, std::int64_t(company % 7 + 3), std::int64_t(m_lastYear),
            std::int64_t(company == 1 ? 1 : 0), dateText(m_firstYear - 5, 3, 15));
    // A director, the one legally responsible, and the accountant (COD_ASSIN 900).
    BulkInserter signatory(
        m_fis, "INSERT INTO ECD_SIGNATARIO (CODIGO_EMPRESA, SEQUENCIA, NOME, CPF_CNPJ, QUALIFICACAO, COD_ASSIN, "
               "IND_CRC, EMAIL, FONE, UF_CRC, NUM_SEQ_CRC, DT_CRC, IND_RESP_LEGAL) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The six empty values are the accountant's registration and contact columns, which do not
    // apply to a director. The "S" in the last column marks the legally responsible signatory; the
    // accountant below gets "N".
    signatory.row(company, std::int64_t(1), QStringLiteral("José Antônio da Conceição"),
                  QStringLiteral("52998224725"), QStringLiteral("Administrador"), QStringLiteral("205"),
                  std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                  QStringLiteral("S"));
    // The registration number and its sequence are built from the company's own state, for example
    // "SP/2025/001234" when the last year is 2025. The registration date is 31 December of the
    // last year, so it covers both years of data.
    signatory.row(company, std::int64_t(2), QStringLiteral("Maria Aparecida Lima"), QStringLiteral("39053344705"),
                  QStringLiteral("Contador"), QStringLiteral("900"), uf + QStringLiteral("123456O8"),
                  QStringLiteral("contabilidade@example.com.br"), QStringLiteral("1133334444"), uf,
                  QStringLiteral("%1/%2/001234").arg(uf).arg(m_lastYear), dateText(m_lastYear, 12, 31),
                  QStringLiteral("N"));
}

// Writes the cost-object tree and prepares the weighted list that postings draw from. A code that
// stands in that list more often is drawn more often; 0 stands for no cost object.
void DemoData::writeCostObjects()
{
    BulkInserter insert(m_ger,
                        "INSERT INTO OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, CODIGO_OBJETO_CUSTO_PAI) "
                        "VALUES (?, ?, ?)");
    for (const CostObjectRow &o : costObjects) {
        const QString description = QString::fromUtf8(o.description);
        if (o.parent)
            insert.row(o.code, description, o.parent);
        else
            insert.row(o.code, description, std::nullopt);
    }
    // The zeros: no cost object, for a quarter of the demo's result items.
    m_costObjectChoices = {0, 0, 0, 1, 111, 112, 121, 11, 2, 211, 212, 22, 3};

    // Scale cost objects: with the chart's accounts, 24 months and the few branches alone,
    // balances would stop growing at about 3 million rows however many postings are drawn.
    static const std::int64_t parents[] = {12, 22, 3};
    // Nothing is added at scale 1, two at scale 2, and so on up to the cap. As the list of choices
    // grows, the three zeros weigh less: 3 of 13 at scale 1, but 3 of 253 at the cap.
    const int extra = std::min((m_scale - 1) * 2, maxScaleCostObjects);
    for (int i = 0; i < extra; ++i) {
        const std::int64_t code = firstScaleCostObject + i;
        // The parents take turns: 1001 goes under 12, 1002 under 22, 1003 under 3, 1004 under 12
        // again.
        insert.row(code, QStringLiteral("Centro de Custo %1").arg(code), parents[i % std::size(parents)]);
        m_costObjectChoices.push_back(code);
    }
}

// Copies the template chart for one company and records every account in m_accounts, where pick(),
// the mapping and the closing find it. Account codes run on across companies, so each is unique in
// the whole database.
void DemoData::writeChart(std::int64_t company)
{
    BulkInserter insert(m_fis,
                        "INSERT INTO CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CLASSIFICACAO, "
                        "DESCRICAO, CONTA, GRUPO_CONTAS, METRICA_DRE) VALUES (?, ?, ?, ?, ?, ?, ?)");
    // Remembered for writeDreMapping(), which starts there instead of searching the accounts of
    // all earlier companies.
    m_chartStart = m_accounts.size();
    // The short number starts over for each company, whose first account gets 101. It is therefore
    // unique only together with the company.
    std::int64_t shortCode = 100;
    // Scale copies under every level-4 result account: a few thousand accounts at large scales.
    const int copies = std::min((m_scale - 1) * 3, 400);
    // Keeps the inserted row and its entry in m_accounts in step; an account written without it
    // would never receive postings or be closed. Copies number three per step of scale: none at
    // scale 1, three at scale 2, and 400 from scale 135 on.
    auto add = [&](const QString &classification, const QString &description, const char *group, int metric,
                   Use use, int onlyYear) {
        const std::int64_t code = m_nextAccount++;
        insert.row(code, company, classification, description, ++shortCode, group,
                   metric ? std::optional<std::int64_t>(metric) : std::nullopt);
        m_accounts.push_back({code, company, classification, use, onlyYear});
        ++m_summary.accounts;
    };
    for (const ChartRow &row : chart) {
        const QString classification = QString::fromLatin1(row.classification);
        const int level = static_cast<int>(classification.count(QLatin1Char('.'))) + 1;
        // Turns the template's relative mark into the actual year, which pick() compares with the
        // posting's year. 0 stays 0 and means both years.
        const int onlyYear = row.onlyYear == laterYearOnly     ? m_lastYear
                             : row.onlyYear == earlierYearOnly ? m_firstYear
                                                               : 0;
        // Only leaves keep their use. A level 4 row carries one just for the copies below, and
        // passing it on would let pick() book on a grouping account.
        add(classification, QString::fromUtf8(row.description), row.group, row.metric,
            level == 5 ? row.use : Use::None, onlyYear);
        // Copies are numbered from .0011, clear of the template's own leaves, and reach at most
        // .0410, which still fits four digits. They exist in both years and inherit group, metric
        // and use, so postings spread over them as well.
        if (level == 4 && row.use != Use::None && isResult(classification)) {
            for (int i = 0; i < copies; ++i)
                add(classification + QStringLiteral(".%1").arg(i + 11, 4, 10, QLatin1Char('0')),
                    QStringLiteral("Conta Analítica %1").arg(i + 11), row.group, row.metric, row.use, 0);
        }
    }
}

// Stores the prefix rules for the company, then applies them to each result account that has no
// sub-account. Must run right after writeChart() for the same company, before another chart moves
// m_chartStart.
void DemoData::writeDreMapping(std::int64_t company)
{
    BulkInserter rule(m_fis, "INSERT INTO DRE_REGRA_PREENCHIMENTO (CODIGO_EMPRESA, PREFIXO, COD_AGL) VALUES (?, ?, ?)");
    for (const DreRuleRow &r : dreRules)
        rule.row(company, r.prefix, r.codAgl);

    // Every analytic result account of the chart, mapped by the rules and confirmed.
    // The chart's accounts are the last ones written.
    const auto chart = m_accounts.begin() + static_cast<std::ptrdiff_t>(m_chartStart);
    std::vector<QString> classifications;
    for (auto a = chart; a != m_accounts.end(); ++a)
        if (a->company == company)
            classifications.push_back(a->classification);
    // The leaf test below needs this order. A dot sorts before the digits, so "3.1.01" comes
    // directly after "3.1" and ahead of anything like "3.10".
    std::sort(classifications.begin(), classifications.end());
    BulkInserter mapping(m_fis, "INSERT INTO DRE_MAPEAMENTO (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, COD_AGL, ORIGEM, "
                                "CONFIRMADO, USUARIO, DATA_ALTERACAO) VALUES (?, ?, ?, 'preenchido', 'S', 'KORVA', ?)");
    // 2 January of the last year, the same for all mappings, so that the data does not depend on
    // the day it is generated.
    const QString when = dateText(m_lastYear, 1, 2);
    for (auto it = chart; it != m_accounts.end(); ++it) {
        const Account &a = *it;
        if (a.company != company || !isResult(a.classification))
            continue;
        // Sorted, an account's sub-accounts follow it directly.
        const auto next = std::upper_bound(classifications.begin(), classifications.end(), a.classification);
        // If the next classification extends this one by a dot, the account is a group and gets no
        // mapping. The dot in the test keeps "3.1" from taking "3.10" for its child.
        if (next != classifications.end() && next->startsWith(a.classification + QLatin1Char('.')))
            continue;
        // Holds the longest matching prefix so far. Prefixes that match the same account differ in
        // length, so there is no tie to settle.
        const DreRuleRow *best = nullptr;
        for (const DreRuleRow &r : dreRules) {
            const QString prefix = QString::fromLatin1(r.prefix);
            if ((a.classification == prefix || a.classification.startsWith(prefix + QLatin1Char('.'))) &&
                (!best || qstrlen(r.prefix) > qstrlen(best->prefix)))
                best = &r;
        }
        // An account that no rule covers is left without a mapping row.
        if (best)
            mapping.row(a.code, company, best->codAgl, when);
    }
}

// Writes the three metrics and one quantity per metric and month for companies 1 and 5; clients
// get none. The draws happen before any posting, so a change here also changes every posting that
// follows.
void DemoData::writeMetrics()
{
    BulkInserter metric(m_fis, "INSERT INTO METRICA_DRE (CODIGO_METRICA_DRE, DESCRICAO) VALUES (?, ?)");
    metric.row(1, "Toneladas vendidas");
    metric.row(2, "Entregas realizadas");
    metric.row(3, QStringLiteral("Funcionários ativos"));
    BulkInserter quantity(m_fis, "INSERT INTO QUANTIDADE_METRICA_DRE (CODIGO_EMPRESA, CODIGO_METRICA_DRE, "
                                 "CODIGO_CONTA_CONTABIL, DATA, QUANTIDADE) VALUES (?, ?, ?, ?, ?)");
    for (std::int64_t company : {1, 5}) {
        for (int year = m_firstYear; year <= m_lastYear; ++year) {
            for (int month = 1; month <= monthsOf(year); ++month) {
                const QString date = dateText(year, month, 15);
                // The account column stays empty: the quantity belongs to the metric as a whole,
                // not to a single account.
                quantity.row(company, 1, std::nullopt, date, static_cast<double>(between(50, 400)));
                quantity.row(company, 2, std::nullopt, date, static_cast<double>(between(100, 900)));
                // No head count is taken in December: that metric's quantity is 0 there.
                quantity.row(company, 3, std::nullopt, date,
                             month == 12 ? 0.0 : static_cast<double>(between(20, 30)));
            }
        }
    }
}

// Ids are fixed by hand: settings 1 and 2 are company 1's two years, 3 and 4 those of company 5.
// The closings below refer to these numbers.
void DemoData::writeFiscalYears()
{
    BulkInserter config(m_fis,
                        "INSERT INTO CONFIGURACAO_EXERCICIO (ID_CONFIGURACAO_EXERCICIO, CODIGO_EMPRESA, "
                        "DATA_INICIO, DATA_FINAL) VALUES (?, ?, ?, ?)");
    config.row(1, 1, dateText(m_firstYear, 1, 1), dateText(m_firstYear, 12, 31));
    config.row(2, 1, dateText(m_lastYear, 1, 1), dateText(m_lastYear, 12, 31));
    config.row(3, 5, dateText(m_firstYear, 1, 1), dateText(m_firstYear, 12, 31));
    config.row(4, 5, dateText(m_lastYear, 1, 1), dateText(m_lastYear, 12, 31));
    // Only the earlier year is closed; a closing of the current year, made by mistake, was
    // cancelled.
    BulkInserter closing(
        m_fis, "INSERT INTO ENCERRAMENTO_EXERCICIO (ID_ENCERRAMENTO_EXERCICIO, "
               "ID_CONFIGURACAO_EXERCICIO, DATA_ENCERRAMENTO, DATA_CANCELAMENTO) VALUES (?, ?, ?, ?)");
    // Settings 1 and 3 are the earlier years of companies 1 and 5. These rows only record the
    // closing; the entries that zero the accounts come from writeClosing(), and the two must name
    // the same years.
    closing.row(1, 1, dateText(m_lastYear, 1, 20), std::nullopt);
    closing.row(2, 3, dateText(m_lastYear, 1, 25), std::nullopt);
    // Refers to setting 2, company 1's current year. The cancellation date, two days later, is
    // what tells it from a closing in force.
    closing.row(3, 2, dateText(m_lastYear, m_lastMonth, 10), dateText(m_lastYear, m_lastMonth, 12));
}

// Writes the error texts to m_ger and a few waiting inconsistencies to m_fis, all of these for
// company 1.
void DemoData::writeMessages()
{
    BulkInserter insert(m_ger,
                        "INSERT INTO ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM) VALUES (?, ?, ?)");
    // Ids follow the order of the table, starting at 1, so inserting a message in the middle
    // renumbers those after it.
    std::int64_t id = 0;
    for (const MessageRow &m : messages)
        insert.row(++id, m.pattern, QString::fromUtf8(m.message));

    // What the next failed online posting reports (GRAVA_INCONSISTENCIA records them).
    BulkInserter pending(m_fis, "INSERT INTO INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, "
                                "DOCUMENTO, DESCRICAO_ERRO) VALUES (?, ?, ?, ?, ?, ?)");
    // In March of the current year, or its last month when that comes earlier.
    const int pendingMonth = qMin(3, m_lastMonth);
    // The period as the texts show it, for example "03/2025"; with data ending in February 2025 it
    // is "02/2025". It has to agree with the dates of the rows.
    const QString month = QStringLiteral("%1/%2").arg(pendingMonth, 2, 10, QLatin1Char('0')).arg(m_lastYear);
    pending.row(
        1, dateText(m_lastYear, pendingMonth, 10), 48211, "NF-e", "000.123.456",
        QStringLiteral("Conta contábil de receita não informada para o CFOP 5102 na operação de venda."));
    // A deliberately long description next to short ones, so the demo also holds a text that does
    // not fit on one line.
    pending.row(
        1, dateText(m_lastYear, pendingMonth, 10), 48212, "NF-e", "000.123.457",
        QStringLiteral("Não foi possível contabilizar a nota fiscal: o produto 10.442 - Açúcar Cristal 5 kg "
                       "não possui conta de estoque nem conta de custo das mercadorias vendidas cadastradas "
                       "no grupo de produtos 12 - Mercearia. Cadastre as contas no grupo de produtos ou no "
                       "próprio produto e reprocesse a contabilização do documento. Enquanto isso o "
                       "documento permanece pendente de contabilização no período %1.")
            .arg(month));
    pending.row(
        1, dateText(m_lastYear, pendingMonth, 11), 48230, "Duplicata", "DP-7781/1",
        QStringLiteral("Objeto de custo obrigatório para a conta 4.2.01.001.0001 - Salários e Ordenados."));
    // Dated the 9th although it is inserted after rows of the 10th and 11th, so insertion order is
    // not date order here.
    pending.row(1, dateText(m_lastYear, pendingMonth, 9), 48190, "Cupom Fiscal", "CF-55821",
                QStringLiteral("Período contábil %1 bloqueado para lançamentos.").arg(month));
}

// Draws one account with the given use from the company's chart, limited to accounts that exist in
// that year; year 0 accepts accounts of either year. Throws when there is none, which means the
// chart template lacks a leaf.
std::int64_t DemoData::pick(Use use, std::int64_t company, int year)
{
    // The list is built on the first request for this use, company and year and then kept.
    // Accounts added to the company later would be missed, so its chart has to be complete before
    // the first posting.
    auto &leaves = m_leaves[{use, company, year}];
    if (leaves.empty()) {
        for (const Account &a : m_accounts) {
            if (a.use == use && a.company == company && (a.onlyYear == 0 || year == 0 || a.onlyYear == year))
                leaves.push_back(a.code);
        }
        if (leaves.empty())
            throw platform::Error(QStringLiteral("Plano de contas de demonstração incompleto."));
    }
    // Draws even when the list holds a single account, so each successful call uses exactly one
    // number, whether or not the list was already built.
    return leaves[static_cast<std::size_t>(between(0, static_cast<std::int64_t>(leaves.size()) - 1))];
}

// The one way to book a posting: it writes the head and its items, counts them and adds each item
// to m_balances, which keeps the balances equal to the postings. It does not check that debits
// equal credits; the caller must pass balanced items.
void DemoData::post(std::int64_t company, const QString &date, int origin, const QString &history,
                    const std::vector<Item> &items)
{
    const std::int64_t posting = m_nextPosting++;
    m_postingInsert->row(posting, company, date, origin, history);
    ++m_summary.postings;
    // Reads the month from the fixed-width text: "2025-03-15 00:00:00" gives 2025 * 100 + 3 =
    // 202503.
    const int yyyymm = date.left(4).toInt() * 100 + date.mid(5, 2).toInt();
    for (const Item &item : items) {
        m_itemInsert->row(m_nextItem++, posting, item.account, item.branch, item.costObject,
                          item.type == 'D' ? "D" : "C", money(item.cents));
        ++m_summary.postingItems;
        // A missing branch or cost object becomes -1 in the key, which no real code uses;
        // writeBalances() turns it back into NULL. An item type other than 'D' counts as credit,
        // here as in the row above.
        m_balances.add({item.account, yyyymm, item.branch.value_or(-1), item.costObject.value_or(-1)},
                       item.type == 'D' ? item.cents : 0, item.type == 'D' ? 0 : item.cents);
    }
}

// Books the same number of random postings in each month of both years. Each posting has one date,
// branch and cost object for all its lines, and its lines balance by construction.
void DemoData::writePostings(std::int64_t company, int postingsPerMonth,
                             const std::vector<std::optional<std::int64_t>> &branchIds)
{
    // Restarts for each company, whose first numbered document is 1001. Only the kinds that
    // mention a document advance it.
    std::int64_t document = 1000;
    for (int year = m_firstYear; year <= m_lastYear; ++year) {
        for (int month = 1; month <= monthsOf(year); ++month) {
            for (int n = 0; n < postingsPerMonth; ++n) {
                // Days stop at 28 so that every month has the day drawn, February included.
                const QString date = dateText(year, month, static_cast<int>(between(1, 28)));
                const auto branch = branchIds[static_cast<std::size_t>(between(0, branchIds.size() - 1))];
                // The list holds repeated codes, so this is a weighted draw; 0 becomes an empty
                // cost object below.
                const std::int64_t co = m_costObjectChoices[static_cast<std::size_t>(
                    between(0, static_cast<std::int64_t>(m_costObjectChoices.size()) - 1))];
                const std::optional<std::int64_t> costObject =
                    co ? std::optional<std::int64_t>(co) : std::nullopt;
                // Builds the line on the result account. It draws among the accounts valid in the
                // posting's year and carries the cost object.
                auto result = [&](Use use, char type, std::int64_t cents) {
                    return Item{pick(use, company, year), branch, costObject, type, cents};
                };
                // Builds the balance-sheet side of the posting. It keeps the branch but has no
                // cost object, so a sum over one cost object contains result lines only.
                auto counterpart = [&](Use use, char type, std::int64_t cents) {
                    return Item{single(use, company), branch, std::nullopt, type, cents};
                };
                // The limits below are cumulative percentages: 30 % sales of goods, 10 % services,
                // 10 % taxes on sales, 15 % cost of goods, 25 % expenses, 5 % financial income and
                // 5 % sales of assets.
                const std::int64_t kind = between(1, 100);
                if (kind <= 30) {
                    const std::int64_t total = between(100000, 5000000);
                    // Splits the sale between two lines, 30 to 70 % on the first. The second takes
                    // the remainder instead of its own percentage, so truncation loses nothing:
                    // 100001 cents at 33 % give 33000 and 67001. Both lines may draw the same
                    // account.
                    const std::int64_t part = total * between(30, 70) / 100;
                    post(company, date, 1, QStringLiteral("Venda de mercadorias - NF %1").arg(++document),
                         {counterpart(Use::Bank, 'D', total), result(Use::Sales, 'C', part),
                          result(Use::Sales, 'C', total - part)});
                } else if (kind <= 40) {
                    const std::int64_t v = between(20000, 800000);
                    post(company, date, 1,
                         QStringLiteral("Prestação de serviços de entrega - NFS %1").arg(++document),
                         {counterpart(Use::Cash, 'D', v), result(Use::Services, 'C', v)});
                } else if (kind <= 50) {
                    const std::int64_t v = between(10000, 500000);
                    post(company, date, 1, QStringLiteral("Impostos sobre as vendas do mês"),
                         {result(Use::Deductions, 'D', v), counterpart(Use::TaxPayable, 'C', v)});
                } else if (kind <= 65) {
                    const std::int64_t v = between(50000, 2500000);
                    post(company, date, 1, QStringLiteral("Baixa de estoque - custo das vendas"),
                         {result(Use::Costs, 'D', v), counterpart(Use::Bank, 'C', v)});
                } else if (kind <= 90) {
                    // Expenses are booked with origin 2 and financial income with origin 3; the
                    // other kinds here use origin 1. Origin 9 is kept for the closing.
                    const std::int64_t v = between(10000, 900000);
                    post(company, date, 2,
                         QStringLiteral("Pagamento de despesas - documento %1").arg(++document),
                         {result(Use::Expenses, 'D', v), counterpart(Use::Bank, 'C', v)});
                } else if (kind <= 95) {
                    const std::int64_t v = between(5000, 300000);
                    post(company, date, 3, QStringLiteral("Rendimento de aplicação financeira"),
                         {counterpart(Use::Bank, 'D', v), result(Use::FinancialIncome, 'C', v)});
                } else {
                    const std::int64_t v = between(100000, 2000000);
                    post(company, date, 1, QStringLiteral("Venda de bem do imobilizado"),
                         {counterpart(Use::Cash, 'D', v), result(Use::NonOperatingGain, 'C', v)});
                }
            }
        }
    }
}

void DemoData::writeClosing(std::int64_t company, int year,
                            const std::vector<std::optional<std::int64_t>> &branches)
{
    // Origin 9 closes every result account of the year into the equity account, as a ledger
    // books it: one posting per branch (and the head office) for the movement booked there, so
    // that any list of branches nets to zero for a closed year. No cost object: cost-object
    // selections keep their figures.
    std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> net; // (branch, account) -> cents
    // Sums over all months and cost objects of the year. The net is debit minus credit, so revenue
    // normally comes out negative and expenses positive. The walk ends before the first post(),
    // which adds to the same book.
    m_balances.forEach([&](const BalanceBook::Key &key, std::int64_t debit, std::int64_t credit) {
        if (key.yyyymm / 100 == year)
            net[{key.branch, key.account}] += debit - credit;
    });
    // A branch that has movement but is not in this list would stay unclosed.
    for (const std::optional<std::int64_t> &branch : branches) {
        std::vector<Item> items;
        std::int64_t total = 0;
        for (const Account &a : m_accounts) {
            const auto found = net.find({branch.value_or(-1), a.code});
            if (a.company != company || !isResult(a.classification) || found == net.end() ||
                found->second == 0)
                continue;
            // Each account gets the opposite of its net. With sales at -50000 and expenses at
            // 30000 cents, sales are debited 50000 and expenses credited 30000.
            items.push_back(
                {a.code, branch, std::nullopt, found->second > 0 ? 'C' : 'D', std::abs(found->second)});
            total += found->second;
        }
        // The equity line takes the difference. In the same example the total is -20000, so equity
        // is credited 20000, a profit, and debits of 50000 equal the credits. When the total is
        // zero the lines already balance and no equity line is needed.
        if (total != 0)
            items.push_back(
                {single(Use::Equity, company), branch, std::nullopt, total > 0 ? 'D' : 'C', std::abs(total)});
        // A branch without result movement gets no posting. The date falls in December, so that
        // month's balance rows include the closing.
        if (!items.empty())
            post(company, dateText(year, 12, 31), 9,
                 QStringLiteral("Encerramento do exercício de %1").arg(year), items);
    }
}

// Writes the master data of the extra client companies: company, ECD data, head-office record,
// permissions for both users, and fiscal years. Charts and postings follow in
// writeClientMovement().
void DemoData::writeClients()
{
    if (m_clients == 0)
        return;
    BulkInserter company(m_fis, "INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, "
                                "ENDERECO, CIDADE, UF, LOGOTIPO) VALUES (?, ?, ?, ?, ?, ?, ?, NULL)");
    BulkInserter branch(
        m_fis, "INSERT INTO FILIAL (ID_FILIAL, CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL, CODIGO_FILIAL, "
               "PADRAO, ATIVO, COLIGADA) VALUES (?, ?, ?, 0, 0, 1, 1)");
    BulkInserter permission(m_ger, "INSERT INTO USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES (?, ?)");
    BulkInserter config(m_fis,
                        "INSERT INTO CONFIGURACAO_EXERCICIO (ID_CONFIGURACAO_EXERCICIO, CODIGO_EMPRESA, "
                        "DATA_INICIO, DATA_FINAL) VALUES (?, ?, ?, ?)");
    BulkInserter closing(
        m_fis, "INSERT INTO ENCERRAMENTO_EXERCICIO (ID_ENCERRAMENTO_EXERCICIO, "
               "ID_CONFIGURACAO_EXERCICIO, DATA_ENCERRAMENTO, DATA_CANCELAMENTO) VALUES (?, ?, ?, NULL)");
    static const char *const cities[][3] = {
        {"Ribeirão Preto", "SP", "3543402"}, {"Londrina", "PR", "4113700"},         {"Uberlândia", "MG", "3170206"},
        {"Caxias do Sul", "RS", "4305108"},  {"Feira de Santana", "BA", "2910800"}, {"Anápolis", "GO", "5201108"}};
    // Everything about a client is derived from its index, without random draws, so client n has
    // the same master data however many clients there are.
    for (int i = 0; i < m_clients; ++i) {
        const std::int64_t code = kFirstClient + i;
        const auto &city = cities[i % std::size(cities)];
        // A CNPJ of its own per client, with its check digits.
        const QString base = QStringLiteral("%1%2%30001")
                                 .arg(60 + i / 1000, 2, 10, QLatin1Char('0'))
                                 .arg(i % 1000, 3, 10, QLatin1Char('0'))
                                 .arg(code % 1000, 3, 10, QLatin1Char('0'));
        const QString cgc = QStringLiteral("%1.%2.%3/%4-%5")
                                .arg(base.mid(0, 2), base.mid(2, 3), base.mid(5, 3), base.mid(8, 4),
                                     ecd::cnpjCheckDigits(base));
        company.row(code, QStringLiteral("Cliente %1 Comércio e Serviços Ltda").arg(code), cgc,
                    QStringLiteral("%1.%2").arg(300 + i).arg(code, 6, 10, QLatin1Char('0')),
                    QStringLiteral("Rua %1, %2").arg(i % 50 + 1).arg(code), QString::fromUtf8(city[0]),
                    city[1]);
        ++m_summary.companies;
        writeEcd(code, QString::fromLatin1(city[1]), QString::fromLatin1(city[2]));
        // Its own head-office record (code 0): the company heads itself.
        branch.row(1000 + code, code, code);
        permission.row("KORVA", code);
        permission.row("OPERADOR", code);
        // Two ids per client, for the earlier and the current year. Codes c and c + 1 get 1000 +
        // 2c, 1001 + 2c and then 1002 + 2c, 1003 + 2c, so pairs never overlap and stay clear of
        // the demo's 1 to 4.
        const std::int64_t earlier = 1000 + 2 * code;
        config.row(earlier, code, dateText(m_firstYear, 1, 1), dateText(m_firstYear, 12, 31));
        config.row(earlier + 1, code, dateText(m_lastYear, 1, 1), dateText(m_lastYear, 12, 31));
        // The same test decides in writeClientMovement() whether closing postings are made, so the
        // closing record and the ledger agree.
        if (clientClosed(code))
            closing.row(1000 + code, earlier, dateText(m_lastYear, 1, 20));
    }
}

// Gives each client a chart, mapping and postings in the order the steps need, and a closing where
// clientClosed() says so. Clients are handled one after another, so the draws of one shift those
// of the next.
void DemoData::writeClientMovement()
{
    // Clients post without a branch id; the head-office record made in writeClients() is not
    // referred to by any item.
    const std::vector<std::optional<std::int64_t>> headOffice{std::nullopt};
    for (int i = 0; i < m_clients; ++i) {
        const std::int64_t code = kFirstClient + i;
        writeChart(code);
        writeDreMapping(code);
        writePostings(code, 20 * m_scale, headOffice);
        if (clientClosed(code))
            writeClosing(code, m_firstYear, headOffice);
    }
}

// Writes one row per account, month, branch and cost object that had movement; combinations
// without movement get no row. The totals are those of the month alone, not running balances.
void DemoData::writeBalances()
{
    BulkInserter insert(
        m_fis, "INSERT INTO SALDO_CONTA (CODIGO_CONTA_CONTABIL, DATA, ID_FILIAL, CODIGO_OBJETO_CUSTO, "
               "TOTAL_DEBITO, TOTAL_CREDITO) VALUES (?, ?, ?, ?, ?, ?)");
    // No real month is 0, so the first key sets the date. Remembering the month only saves
    // rebuilding the text; the result is right in any order of keys.
    int shownMonth = 0;
    QString date;
    m_balances.forEach([&](const BalanceBook::Key &key, std::int64_t debit, std::int64_t credit) {
        if (key.yyyymm != shownMonth) {
            shownMonth = key.yyyymm;
            const int year = key.yyyymm / 100, month = key.yyyymm % 100;
            // Balances are dated the last day of their month, leap years included: 202402 gives
            // "2024-02-29 00:00:00".
            date = dateText(year, month, QDate(year, month, 1).daysInMonth());
        }
        // Undoes the -1 that post() puts in the key for a missing branch or cost object.
        insert.row(key.account, date, key.branch < 0 ? std::nullopt : std::optional<std::int64_t>(key.branch),
                   key.costObject < 0 ? std::nullopt : std::optional<std::int64_t>(key.costObject),
                   money(debit), money(credit));
        ++m_summary.balances;
    });
}

} // namespace tools
