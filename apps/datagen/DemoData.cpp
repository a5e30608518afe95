/*
 * Fills the two server databases with a repeatable demo data set covering two calendar years.
 * write fixes the order: fixed tables become rows first, while the charts collect their accounts
 * in m_accounts and the cost objects fill m_costObjectChoices; postings, closings, clients and
 * balances follow. Account codes and random numbers come from running members, so moving a step or
 * adding a draw changes what later steps produce for the same seed. Rows go through BulkInserter,
 * where a failed insert throws and ends the whole run.
 */
#include "apps/datagen/DemoData.h"
#include "apps/datagen/DemoRows.h"

#include "apps/datagen/DemoLogo.h"
#include "reports/ecd/TaxId.h"
#include "platform/Error.h"

#include <QDate>

#include <algorithm>

#include <sqlite3.h>

namespace tools {

using namespace demo;

// lastMonth fixes both years: June 2025 gives 2024 as the first year, 2025 as the last and 6 as
// the last month.
DemoData::DemoData(sqlite3 *fis, sqlite3 *ger, int scale, std::uint64_t seed, const QDate &lastMonth,
                   int clients)
    : m_fis(fis), m_ger(ger), m_scale(scale), m_firstYear(lastMonth.year() - 1), m_lastYear(lastMonth.year()),
      m_lastMonth(lastMonth.month()), m_clients(clients), m_random(seed)
{}

// Both ends are included: between(20, 30) takes the remainder by 11, which is 0 to 10, and adds it
// to 20. high must not be below low; with high = low - 1 the remainder would be by zero. Each call
// advances m_random, so the number and order of calls are part of what a seed reproduces.
std::int64_t DemoData::between(std::int64_t low, std::int64_t high)
{
    // Modulo rather than a std distribution: the same numbers from every standard library.
    return low + static_cast<std::int64_t>(m_random() % static_cast<std::uint64_t>(high - low + 1));
}

DataGenSummary DemoData::write()
{
    // The two posting statements are members, prepared here and released at the end, so that the
    // steps in between can share them. The other tables shown here prepare their own statement
    // locally.
    m_postingInsert = std::make_unique<BulkInserter>(
        m_fis,
        "INSERT INTO LANCAMENTO_CONTABIL (ID_LANCAMENTO_CONTABIL, CODIGO_EMPRESA, DATA, ORIGEM, HISTORICO) "
        "VALUES (?, ?, ?, ?, ?)");
    m_itemInsert = std::make_unique<BulkInserter>(
        m_fis,
        "INSERT INTO ITEM_LANCAMENTO_CONTABIL (ID_ITEM_LANCAMENTO_CONTABIL, ID_LANCAMENTO_CONTABIL, "
        "CODIGO_CONTA_CONTABIL, ID_FILIAL, CODIGO_OBJETO_CUSTO, TIPO, VALOR) VALUES (?, ?, ?, ?, ?, ?, ?)");

    writeCompanies();
    writeCostObjects();
    // Each chart is followed at once by its mapping: writeDreMapping reads m_accounts from
    // m_chartStart on, and the next writeChart moves that mark. Run after writeChart(5),
    // writeDreMapping(1) would write its rules but find no account of company 1.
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
    const std::vector<std::optional<std::int64_t>> transport{std::nullopt, 8};
    // The second argument grows linearly with the scale: 20 and 6 at scale 1, 200 and 60 at scale
    // 10.
    writePostings(1, 20 * m_scale, group);
    writePostings(5, 6 * m_scale, transport);
    // Every past year is closed; the current one is still open.
    writeClosing(1, m_firstYear, group);
    writeClosing(5, m_firstYear, transport);
    // The clients' rows come after the demo's, so that the demo stays the same with or without them.
    writeClients();
    writeClientMovement();
    writeBalances();

    // Finalises both statements before writeFiles creates the indexes and commits; this object
    // itself lives until after that.
    m_postingInsert.reset();
    m_itemInsert.reset();
    return m_summary;
}

void DemoData::writeCompanies()
{
    BulkInserter company(m_fis, "INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, "
                                "ENDERECO, CIDADE, UF, LOGOTIPO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (const CompanyRow &c : companies) {
        const QString name = QString::fromUtf8(c.name);
        const QString endereco = QString::fromUtf8(c.endereco);
        const QString cidade = QString::fromUtf8(c.cidade);
        // A company without a logo colour gets a NULL LOGOTIPO. The whole call is repeated because
        // Blob and std::nullopt have no common type for a conditional expression.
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

// The NIRE has 11 digits: the first two of codMun, a 2, and the company code padded to eight.
// Company 5 with a codMun starting with 35 gets 35200000005.
void DemoData::writeEcd(std::int64_t company, const QString &uf, const QString &codMun)
{
    // The IBGE code of the state opens both the municipality code and the NIRE.
    const QString nire = codMun.left(2) + QStringLiteral("2%1").arg(company, 8, 10, QLatin1Char('0'));
    BulkInserter ecd(m_fis, "INSERT INTO ECD_EMPRESA (CODIGO_EMPRESA, IND_NIRE, NIRE, COD_MUN, NUM_ORD, "
                            "ANO_NUM_ORD, NAT_LIVR, IND_ESC, IND_GRANDE_PORTE, TIP_ECD, IND_CENTRALIZADA, "
                            "COD_PLAN_REF, DT_ARQ) VALUES (?, 1, ?, ?, ?, ?, 'DIARIO GERAL', 'G', ?, 0, 1, '1', ?)");
    // NUM_ORD only varies the demo and stays within 3 to 9: company 1 gets 4, company 5 gets 8 and
    // company 7 gets 3. IND_GRANDE_PORTE is 1 for company 1 alone.
    ecd.row(company, nire, codMun, std::int64_t(company % 7 + 3), std::int64_t(m_lastYear),
            std::int64_t(company == 1 ? 1 : 0), dateText(m_firstYear - 5, 3, 15));
    // A director, the one legally responsible, and the accountant (COD_ASSIN 900).
    BulkInserter signatory(
        m_fis, "INSERT INTO ECD_SIGNATARIO (CODIGO_EMPRESA, SEQUENCIA, NOME, CPF_CNPJ, QUALIFICACAO, COD_ASSIN, "
               "IND_CRC, EMAIL, FONE, UF_CRC, NUM_SEQ_CRC, DT_CRC, IND_RESP_LEGAL) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The six empty values are the columns from IND_CRC to DT_CRC, which are filled for the
    // accountant only. Values are bound by position, so their number and order must match the
    // column list.
    signatory.row(company, std::int64_t(1), QStringLiteral("José Antônio da Conceição"),
                  QStringLiteral("52998224725"), QStringLiteral("Administrador"), QStringLiteral("205"),
                  std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                  QStringLiteral("S"));
    // The accountant's registration follows the company's state: with SP and 2025 the values are
    // SP123456O8 and SP/2025/001234, dated 31 December 2025.
    signatory.row(company, std::int64_t(2), QStringLiteral("Maria Aparecida Lima"), QStringLiteral("39053344705"),
                  QStringLiteral("Contador"), QStringLiteral("900"), uf + QStringLiteral("123456O8"),
                  QStringLiteral("contabilidade@example.com.br"), QStringLiteral("1133334444"), uf,
                  QStringLiteral("%1/%2/001234").arg(uf).arg(m_lastYear), dateText(m_lastYear, 12, 31),
                  QStringLiteral("N"));
}

void DemoData::writeCostObjects()
{
    BulkInserter insert(m_ger,
                        "INSERT INTO OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, CODIGO_OBJETO_CUSTO_PAI) "
                        "VALUES (?, ?, ?)");
    for (const CostObjectRow &o : costObjects) {
        const QString description = QString::fromUtf8(o.description);
        // A parent of 0 marks a top-level cost object, stored as NULL rather than as a reference
        // to code 0.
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
    // Scale 1 adds nothing and scale 4 adds six, two under each parent, until the cap is reached.
    const int extra = std::min((m_scale - 1) * 2, maxScaleCostObjects);
    for (int i = 0; i < extra; ++i) {
        const std::int64_t code = firstScaleCostObject + i;
        insert.row(code, QStringLiteral("Centro de Custo %1").arg(code), parents[i % std::size(parents)]);
        // Each extra code joins the choices once while the zeros stay at three, so items without a
        // cost object grow rarer with the scale: 3 of 13 choices at scale 1, 3 of 15 at scale 2.
        m_costObjectChoices.push_back(code);
    }
}

// Writes one company's chart and records each account in m_accounts with its use and year limit.
// m_chartStart marks where this chart begins there, for the mapping that follows.
void DemoData::writeChart(std::int64_t company)
{
    BulkInserter insert(m_fis,
                        "INSERT INTO CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CLASSIFICACAO, "
                        "DESCRICAO, CONTA, GRUPO_CONTAS, METRICA_DRE) VALUES (?, ?, ?, ?, ?, ?, ?)");
    m_chartStart = m_accounts.size();
    // Restarts with each chart, whose first account gets CONTA 101. m_nextAccount runs on from
    // chart to chart instead, so CODIGO_CONTA_CONTABIL does not repeat between companies.
    std::int64_t shortCode = 100;
    // Scale copies under every level-4 result account: a few thousand accounts at large scales.
    const int copies = std::min((m_scale - 1) * 3, 400);
    auto add = [&](const QString &classification, const QString &description, const char *group, int metric,
                   Use use, int onlyYear) {
        const std::int64_t code = m_nextAccount++;
        // Metric 0 in the chart table means no metric and is stored as NULL.
        insert.row(code, company, classification, description, ++shortCode, group,
                   metric ? std::optional<std::int64_t>(metric) : std::nullopt);
        m_accounts.push_back({code, company, classification, use, onlyYear});
        ++m_summary.accounts;
    };
    for (const ChartRow &row : chart) {
        const QString classification = QString::fromLatin1(row.classification);
        const int level = static_cast<int>(classification.count(QLatin1Char('.'))) + 1;
        // The table names years relative to the run, so they are turned into real ones here; 0
        // leaves the account without a year limit.
        const int onlyYear = row.onlyYear == laterYearOnly     ? m_lastYear
                             : row.onlyYear == earlierYearOnly ? m_firstYear
                                                               : 0;
        // Only level 5 accounts keep their use. On a level 4 row the use is a template for the
        // scale copies below, and the account itself is recorded with Use::None.
        add(classification, QString::fromUtf8(row.description), row.group, row.metric,
            level == 5 ? row.use : Use::None, onlyYear);
        if (level == 4 && row.use != Use::None && isResult(classification)) {
            // Scale 1 makes no copies, scale 2 makes three, and from scale 135 on the limit of 400
            // holds. The suffixes run from .0011 to at most .0410, so four digits suffice and
            // .0001 to .0010 are not used by copies.
            for (int i = 0; i < copies; ++i)
                add(classification + QStringLiteral(".%1").arg(i + 11, 4, 10, QLatin1Char('0')),
                    QStringLiteral("Conta Analítica %1").arg(i + 11), row.group, row.metric, row.use, 0);
        }
    }
}

// Stores the prefix rules for the company, then applies them to its result accounts that have no
// sub-accounts. Needs the company's chart to be the last one written.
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
    // The order matters for the search below: a dot sorts before the digits, so 4.1.01 comes right
    // after 4.1 and ahead of 4.10.
    std::sort(classifications.begin(), classifications.end());
    BulkInserter mapping(m_fis, "INSERT INTO DRE_MAPEAMENTO (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, COD_AGL, ORIGEM, "
                                "CONFIRMADO, USUARIO, DATA_ALTERACAO) VALUES (?, ?, ?, 'preenchido', 'S', 'KORVA', ?)");
    const QString when = dateText(m_lastYear, 1, 2);
    for (auto it = chart; it != m_accounts.end(); ++it) {
        const Account &a = *it;
        if (a.company != company || !isResult(a.classification))
            continue;
        // Sorted, an account's sub-accounts follow it directly.
        const auto next = std::upper_bound(classifications.begin(), classifications.end(), a.classification);
        // One look at the next entry tells whether the account has sub-accounts, and if so it is
        // skipped. The added dot keeps 4.10 from passing as a child of 4.1.
        if (next != classifications.end() && next->startsWith(a.classification + QLatin1Char('.')))
            continue;
        const DreRuleRow *best = nullptr;
        // The longest matching prefix wins, whatever the order of the rules: with 4.2 and 4.2.01
        // both present, 4.2.01.001.0001 takes the second. A prefix matches whole segments only, so
        // 4.2 does not catch 4.20. Between equally long matches the first one stays.
        for (const DreRuleRow &r : dreRules) {
            const QString prefix = QString::fromLatin1(r.prefix);
            if ((a.classification == prefix || a.classification.startsWith(prefix + QLatin1Char('.'))) &&
                (!best || qstrlen(r.prefix) > qstrlen(best->prefix)))
                best = &r;
        }
        // An account that no rule matches gets no mapping row.
        if (best)
            mapping.row(a.code, company, best->codAgl, when);
    }
}

void DemoData::writeMetrics()
{
    BulkInserter metric(m_fis, "INSERT INTO METRICA_DRE (CODIGO_METRICA_DRE, DESCRICAO) VALUES (?, ?)");
    metric.row(1, "Toneladas vendidas");
    metric.row(2, "Entregas realizadas");
    metric.row(3, QStringLiteral("Funcionários ativos"));
    BulkInserter quantity(m_fis, "INSERT INTO QUANTIDADE_METRICA_DRE (CODIGO_EMPRESA, CODIGO_METRICA_DRE, "
                                 "CODIGO_CONTA_CONTABIL, DATA, QUANTIDADE) VALUES (?, ?, ?, ?, ?)");
    // Only the two companies that write gives a chart have quantities. These are the first random
    // draws in write, so a change to their number shifts every later draw.
    for (std::int64_t company : {1, 5}) {
        for (int year = m_firstYear; year <= m_lastYear; ++year) {
            for (int month = 1; month <= monthsOf(year); ++month) {
                const QString date = dateText(year, month, 15);
                // The quantity belongs to the company as a whole, hence no account. The cast to
                // double selects the bind overload that stores a real number.
                quantity.row(company, 1, std::nullopt, date, static_cast<double>(between(50, 400)));
                quantity.row(company, 2, std::nullopt, date, static_cast<double>(between(100, 900)));
                // No head count is taken in December: that metric's quantity is 0 there.
                quantity.row(company, 3, std::nullopt, date,
                             month == 12 ? 0.0 : static_cast<double>(between(20, 30)));
            }
        }
    }
}

// The configuration ids are fixed by hand and the closings refer to them: 1 and 2 are the earlier
// and later year of company 1, 3 and 4 those of company 5.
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
    // The second value is the configuration id, not the company: 1 and 3 are the earlier years of
    // companies 1 and 5. Without a cancellation date the closing stands.
    closing.row(1, 1, dateText(m_lastYear, 1, 20), std::nullopt);
    closing.row(2, 3, dateText(m_lastYear, 1, 25), std::nullopt);
    // Configuration 2 is the current year of company 1. Its closing on the 10th of the last month
    // is cancelled on the 12th, so the year counts as open only for code that looks at
    // DATA_CANCELAMENTO.
    closing.row(3, 2, dateText(m_lastYear, m_lastMonth, 10), dateText(m_lastYear, m_lastMonth, 12));
}

void DemoData::writeMessages()
{
    BulkInserter insert(m_ger,
                        "INSERT INTO ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM) VALUES (?, ?, ?)");
    // Ids follow the order of the table from 1, so inserting a message in the middle renumbers
    // those after it.
    std::int64_t id = 0;
    for (const MessageRow &m : messages)
        insert.row(++id, m.pattern, QString::fromUtf8(m.message));

    // What the next failed online posting reports (GRAVA_INCONSISTENCIA records them).
    BulkInserter pending(m_fis, "INSERT INTO INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, "
                                "DOCUMENTO, DESCRICAO_ERRO) VALUES (?, ?, ?, ?, ?, ?)");
    // In March of the current year, or its last month when that comes earlier.
    const int pendingMonth = qMin(3, m_lastMonth);
    // The period as the texts below quote it, with a two-digit month: 03/2025 when the data ends
    // in June 2025, 02/2025 when it ends in February.
    const QString month = QStringLiteral("%1/%2").arg(pendingMonth, 2, 10, QLatin1Char('0')).arg(m_lastYear);
    pending.row(
        1, dateText(m_lastYear, pendingMonth, 10), 48211, "NF-e", "000.123.456",
        QStringLiteral("Conta contábil de receita não informada para o CFOP 5102 na operação de venda."));
    // A deliberately different case from its neighbours in size: the description runs over several
    // sentences, while the others have one.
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
    // Inserted last but dated first and with the lowest key, so the order of insertion is not the
    // order by date or key.
    pending.row(1, dateText(m_lastYear, pendingMonth, 9), 48190, "Cupom Fiscal", "CF-55821",
                QStringLiteral("Período contábil %1 bloqueado para lançamentos.").arg(month));
}

} // namespace tools
