#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace tools {

/// Blob column value (the other overloads bind text or numbers).
struct Blob
{
    QByteArray bytes;
};

/// One prepared INSERT, run once per row: the fast path of the generator.
class BulkInserter
{
public:
    BulkInserter(sqlite3 *db, const char *sql);
    ~BulkInserter();
    BulkInserter(const BulkInserter &) = delete;
    BulkInserter &operator=(const BulkInserter &) = delete;

    template <typename... Values> void row(const Values &...values)
    {
        int index = 0;
        (bind(++index, values), ...);
        step();
    }

private:
    void bind(int index, std::int64_t value);
    void bind(int index, int value) { bind(index, static_cast<std::int64_t>(value)); }
    void bind(int index, double value);
    void bind(int index, const char *text);
    void bind(int index, const QString &text);
    void bind(int index, const Blob &blob);
    void bind(int index, std::nullopt_t);
    void bind(int index, const std::optional<std::int64_t> &value);
    void step();

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace tools
