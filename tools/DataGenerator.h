#pragma once

#include <QString>

#include <cstdint>

namespace tools {

struct DataGenOptions
{
    QString outDir;         ///< receives korva_fis.db and korva_ger.db
    int scale = 1;          ///< multiplies accounts, postings and balances (1 = demo size)
    std::uint64_t seed = 1; ///< same seed, same scale -> same data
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
    /// The demo's two years: the latest one and the one before; only the earlier one is closed.
    static constexpr int latestYear = 2025;
    static constexpr int previousYear = latestYear - 1;

    explicit DataGenerator(DataGenOptions options);

    /// Throws platform::Error with a message naming the folder when it cannot be written.
    DataGenSummary run();

private:
    DataGenOptions m_options;
};

} // namespace tools
