// The demo's movement: postings, closings, balances and the client companies.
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

// Draws a leaf account of the company for a use, from a list kept per use, company and year. The
// list is built at the first draw, so the company's chart has to be in m_accounts by then;
// accounts added later would not be seen. Year 0 also takes accounts limited to one year, while a
// real year leaves out those of the other.
std::int64_t DemoData::pick(Use use, std::int64_t company, int year)
{
    auto &leaves = m_leaves[{use, company, year}];
    if (leaves.empty()) {
        for (const Account &a : m_accounts) {
            if (a.use == use && a.company == company && (a.onlyYear == 0 || year == 0 || a.onlyYear == year))
                leaves.push_back(a.code);
        }
        if (leaves.empty())
            throw platform::Error(QStringLiteral("Plano de contas de demonstração incompleto."));
    }
    return leaves[static_cast<std::size_t>(between(0, static_cast<std::int64_t>(leaves.size()) - 1))];
}

// Writes one posting with its items and books the same amounts in m_balances, from which
// writeClosing and writeBalances work. Debits and credits are not compared here: callers pass
// items that balance.
void DemoData::post(std::int64_t company, const QString &date, int origin, const QString &history,
                    const std::vector<Item> &items)
{
    const std::int64_t posting = m_nextPosting++;
    m_postingInsert->row(posting, company, date, origin, history);
    ++m_summary.postings;
    // Read by position from dateText's layout: 2023-05-14 00:00:00 gives 2023 * 100 + 5 = 202305.
    const int yyyymm = date.left(4).toInt() * 100 + date.mid(5, 2).toInt();
    for (const Item &item : items) {
        m_itemInsert->row(m_nextItem++, posting, item.account, item.branch, item.costObject,
                          item.type == 'D' ? "D" : "C", money(item.cents));
        ++m_summary.postingItems;
        // -1 stands for no branch or no cost object in the key; writeBalances turns it back into
        // NULL.
        m_balances.add({item.account, yyyymm, item.branch.value_or(-1), item.costObject.value_or(-1)},
                       item.type == 'D' ? item.cents : 0, item.type == 'D' ? 0 : item.cents);
    }
}

// Draws the given number of postings for each month with movement, choosing date, branch, cost
// object, kind and amount at random. The branch list needs at least one entry; an entry without a
// value is the head office.
void DemoData::writePostings(std::int64_t company, int postingsPerMonth,
                             const std::vector<std::optional<std::int64_t>> &branchIds)
{
    // Raised before use, so the first document is 1001; the count runs on across months and years
    // and starts afresh for each company.
    std::int64_t document = 1000;
    for (int year = m_firstYear; year <= m_lastYear; ++year) {
        for (int month = 1; month <= monthsOf(year); ++month) {
            for (int n = 0; n < postingsPerMonth; ++n) {
                // Days stop at 28 so that the date exists in February too.
                const QString date = dateText(year, month, static_cast<int>(between(1, 28)));
                const auto branch = branchIds[static_cast<std::size_t>(between(0, branchIds.size() - 1))];
                const std::int64_t co = m_costObjectChoices[static_cast<std::size_t>(
                    between(0, static_cast<std::int64_t>(m_costObjectChoices.size()) - 1))];
                const std::optional<std::int64_t> costObject =
                    co ? std::optional<std::int64_t>(co) : std::nullopt;
                // The result side is drawn for the posting's year, which keeps accounts limited to
                // one year out of the other, and it alone carries the cost object.
                auto result = [&](Use use, char type, std::int64_t cents) {
                    return Item{pick(use, company, year), branch, costObject, type, cents};
                };
                auto counterpart = [&](Use use, char type, std::int64_t cents) {
                    return Item{single(use, company), branch, std::nullopt, type, cents};
                };
                // Out of 100: 30 goods sales, 10 services, 10 taxes on sales, 15 cost of sales, 25
                // expenses, 5 financial income and 5 asset sales. Each kind books equal debits and
                // credits.
                const std::int64_t kind = between(1, 100);
                if (kind <= 30) {
                    const std::int64_t total = between(100000, 5000000);
                    // Integer division drops the fraction, so the second credit takes the rest
                    // instead of a percentage: 100001 at 33% gives 33000 and 67001.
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

// Nets each result account per branch from m_balances and books the opposite side, so the year's
// postings must be in before it runs. Movement on a branch that is not in the list stays open.
// Accounts that net to zero are skipped, and a branch with none left gets no posting.
void DemoData::writeClosing(std::int64_t company, int year,
                            const std::vector<std::optional<std::int64_t>> &branches)
{
    // Origin 9 closes every result account of the year into the equity account, as a ledger
    // books it: one posting per branch (and the head office) for the movement booked there, so
    // that any list of branches nets to zero for a closed year. No cost object: cost-object
    // selections keep their figures.
    std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> net; // (branch, account) -> cents
    // Collected before anything is booked, because post() adds to m_balances and must not do so
    // during the walk over it.
    m_balances.forEach([&](const BalanceBook::Key &key, std::int64_t debit, std::int64_t credit) {
        if (key.yyyymm / 100 == year)
            net[{key.branch, key.account}] += debit - credit;
    });
    for (const std::optional<std::int64_t> &branch : branches) {
        std::vector<Item> items;
        std::int64_t total = 0;
        for (const Account &a : m_accounts) {
            const auto found = net.find({branch.value_or(-1), a.code});
            if (a.company != company || !isResult(a.classification) || found == net.end() ||
                found->second == 0)
                continue;
            // The side is the reverse of the balance: debits of 500 and credits of 800 net to
            // -300, closed with a debit of 300.
            items.push_back(
                {a.code, branch, std::nullopt, found->second > 0 ? 'C' : 'D', std::abs(found->second)});
            total += found->second;
        }
        // The equity item takes the sum to the other side: a total of -300 becomes a credit of
        // 300. At zero the result items already balance each other.
        if (total != 0)
            items.push_back(
                {single(Use::Equity, company), branch, std::nullopt, total > 0 ? 'D' : 'C', std::abs(total)});
        if (!items.empty())
            post(company, dateText(year, 12, 31), 9,
                 QStringLiteral("Encerramento do exercício de %1").arg(year), items);
    }
}

// Writes the client companies' records, from the company itself to its two fiscal years. Their
// postings come from writeClientMovement, which walks the same codes.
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
        // Two ids per client, spaced by doubling the code so that neighbours never meet: codes 500
        // and 501 give 2000, 2001 and 2002, 2003.
        const std::int64_t earlier = 1000 + 2 * code;
        config.row(earlier, code, dateText(m_firstYear, 1, 1), dateText(m_firstYear, 12, 31));
        config.row(earlier + 1, code, dateText(m_lastYear, 1, 1), dateText(m_lastYear, 12, 31));
        // Only the earlier year is closed. A code ending in 0, such as 500, keeps it open, and
        // writeClientMovement books no closing for it either.
        if (clientClosed(code))
            closing.row(1000 + code, earlier, dateText(m_lastYear, 1, 20));
    }
}

// The order matters for each client: pick() needs the chart's accounts before the postings are
// drawn, and the closing nets what those postings booked.
void DemoData::writeClientMovement()
{
    // One entry without a branch, so each client posting is stored with a NULL branch.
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

// Writes one row per key of m_balances with that month's debit and credit totals, not a running
// balance. It belongs after the postings and closings, whose amounts would otherwise be missing.
void DemoData::writeBalances()
{
    BulkInserter insert(
        m_fis, "INSERT INTO SALDO_CONTA (CODIGO_CONTA_CONTABIL, DATA, ID_FILIAL, CODIGO_OBJETO_CUSTO, "
               "TOTAL_DEBITO, TOTAL_CREDITO) VALUES (?, ?, ?, ?, ?, ?)");
    // The date text is rebuilt only when the month changes; 0 is no real month, so the first key
    // builds it.
    int shownMonth = 0;
    QString date;
    m_balances.forEach([&](const BalanceBook::Key &key, std::int64_t debit, std::int64_t credit) {
        if (key.yyyymm != shownMonth) {
            shownMonth = key.yyyymm;
            const int year = key.yyyymm / 100, month = key.yyyymm % 100;
            // Dated on the month's last day: 202402 gives 2024-02-29 00:00:00.
            date = dateText(year, month, QDate(year, month, 1).daysInMonth());
        }
        insert.row(key.account, date, key.branch < 0 ? std::nullopt : std::optional<std::int64_t>(key.branch),
                   key.costObject < 0 ? std::nullopt : std::optional<std::int64_t>(key.costObject),
                   money(debit), money(credit));
        ++m_summary.balances;
    });
}

} // namespace tools
