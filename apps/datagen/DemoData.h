#pragma once

#include "apps/datagen/BalanceBook.h"
#include "apps/datagen/BulkInserter.h"
#include "apps/datagen/DataGenerator.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <tuple>
#include <vector>

struct sqlite3;

namespace tools {

/// The demo's rows, written inside the caller's open transactions on korva_fis and korva_ger.
class DemoData
{
public:
    /// Movement of the year before `lastMonth` and of its own year up to it; the earlier year is
    /// closed, the later one open.
    DemoData(sqlite3 *fis, sqlite3 *ger, int scale, std::uint64_t seed, const QDate &lastMonth,
             int clients = 0);

    /// The first client company's code, and how many fit below the next range of codes.
    static constexpr std::int64_t kFirstClient = kFirstClientCompany;
    static constexpr int kMaxClients = 9000;
    /// Whether a client company closed the earlier year (every tenth never did).
    static bool clientClosed(std::int64_t code) { return code % 10 != 0; }
    DataGenSummary write();

    /// What a leaf account is used for when postings are drawn.
    enum class Use {
        None,
        Cash,
        Bank,
        TaxPayable,
        Equity,
        Sales,
        Services,
        Deductions,
        FinancialIncome,
        Costs,
        Expenses,
        NonOperatingGain
    };

private:
    struct Account
    {
        std::int64_t code;
        std::int64_t company;
        QString classification;
        Use use;
        int onlyYear; ///< 0: both years
    };
    /// The months with movement in `year`: all twelve, or up to the last month.
    int monthsOf(int year) const { return year == m_lastYear ? m_lastMonth : 12; }
    struct Item
    {
        std::int64_t account;
        std::optional<std::int64_t> branch;
        std::optional<std::int64_t> costObject;
        char type;
        std::int64_t cents;
    };
    void writeCompanies();
    /// The ECD data of a company (0000, I030, J930): a NIRE, its municipality, a director and an accountant.
    void writeEcd(std::int64_t company, const QString &uf, const QString &codMun);
    void writeCostObjects();
    void writeChart(std::int64_t company);
    /// The chart's DRE pre-fill rules and its accounts mapped by them, confirmed.
    void writeDreMapping(std::int64_t company);
    void writeMetrics();
    void writeFiscalYears();
    void writeMessages();
    void writePostings(std::int64_t company, int postingsPerMonth,
                       const std::vector<std::optional<std::int64_t>> &branches);
    void writeClosing(std::int64_t company, int year,
                      const std::vector<std::optional<std::int64_t>> &branches);
    void writeBalances();
    void writeClients();
    void writeClientMovement();

    std::int64_t between(std::int64_t low, std::int64_t high);
    std::int64_t pick(Use use, std::int64_t company, int year);
    std::int64_t single(Use use, std::int64_t company) { return pick(use, company, 0); }
    void post(std::int64_t company, const QString &date, int origin, const QString &history,
              const std::vector<Item> &items);

    sqlite3 *m_fis;
    sqlite3 *m_ger;
    int m_scale;
    int m_firstYear;
    int m_lastYear;
    int m_lastMonth; ///< 1 to 12, in m_lastYear
    int m_clients;
    std::mt19937_64 m_random;
    std::vector<Account> m_accounts;
    BalanceBook m_balances;
    /// What a result item's cost object is drawn from; 0: none.
    std::vector<std::int64_t> m_costObjectChoices;
    std::map<std::tuple<Use, std::int64_t, int>, std::vector<std::int64_t>> m_leaves;
    std::unique_ptr<BulkInserter> m_postingInsert;
    std::unique_ptr<BulkInserter> m_itemInsert;
    std::int64_t m_nextAccount = 1;
    std::size_t m_chartStart = 0; ///< where the last chart written starts in m_accounts
    std::int64_t m_nextPosting = 1;
    std::int64_t m_nextItem = 1;
    DataGenSummary m_summary;
};

} // namespace tools
