#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

namespace tools {

/// The code of the first client company (DataGenOptions::clientCompanies); the others follow.
inline constexpr int kFirstClientCompany = 101;

struct DataGenOptions
{
    QString outDir; ///< receives korva_fis.db and korva_ger.db
    /// Multiplies postings (about 620 a unit), adds accounts under the result chart (up to a few
    /// thousand) and cost objects (up to 240): about 780 balance rows a unit up to millions,
    /// so 1283 gives about 1 million and 6411 about 5 million. 1 is the demo.
    int scale = 1;
    std::uint64_t seed = 1; ///< same seed, same scale -> same data
    /// The last month with movement (any day of it); invalid: the last full month before today.
    /// Its year is the demo's current year, still open; the year before is complete and closed.
    QDate lastMonth;
    /// Client companies written besides the demo's (codes 101, 102, …), each its own head office
    /// with its own chart, cost-object usage, postings, balances and, for nine in ten, the closing
    /// of the earlier year (every tenth was never closed).
    int clientCompanies = 0;
};

struct DataGenSummary
{
    std::int64_t companies = 0;
    std::int64_t accounts = 0;
    std::int64_t postings = 0;
    std::int64_t postingItems = 0;
    std::int64_t balances = 0;
};

/// Writes the demo (or scale) server files. Everything is written into a temporary folder
/// inside outDir and renamed into place at the end, so a failure leaves nothing behind.
class DataGenerator
{
public:
    /// The first day of the last full month before `today`.
    static QDate lastFullMonth(const QDate &today);

    explicit DataGenerator(DataGenOptions options);

    /// Throws platform::Error with a message naming the folder when it cannot be written.
    DataGenSummary run();

private:
    DataGenOptions m_options;
};

} // namespace tools
