/*
 * Runs one prepared SQLite statement once per row: the bind overloads fill the parameters by type,
 * numbered from 1, then step executes the statement and resets it for the next row. A statement
 * that cannot be prepared or a row that fails ends in platform::Error.
 */
#include "apps/datagen/BulkInserter.h"

#include "platform/Error.h"

#include <sqlite3.h>

namespace tools {

BulkInserter::BulkInserter(sqlite3 *db, const char *sql) : m_db(db)
{
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        throw platform::Error(QString::fromUtf8(sqlite3_errmsg(db)));
}

BulkInserter::~BulkInserter()
{
    sqlite3_finalize(m_stmt);
}

void BulkInserter::bind(int index, std::int64_t value)
{
    sqlite3_bind_int64(m_stmt, index, value);
}

void BulkInserter::bind(int index, double value)
{
    sqlite3_bind_double(m_stmt, index, value);
}

void BulkInserter::bind(int index, const char *text)
{
    sqlite3_bind_text(m_stmt, index, text, -1, SQLITE_TRANSIENT);
}

void BulkInserter::bind(int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once; utf8 is destroyed when this function
    // returns, before step runs.
    sqlite3_bind_text(m_stmt, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

void BulkInserter::bind(int index, const Blob &blob)
{
    sqlite3_bind_blob(m_stmt, index, blob.bytes.constData(), blob.bytes.size(), SQLITE_TRANSIENT);
}

void BulkInserter::bind(int index, std::nullopt_t)
{
    sqlite3_bind_null(m_stmt, index);
}

void BulkInserter::bind(int index, const std::optional<std::int64_t> &value)
{
    if (value)
        bind(index, *value);
    else
        bind(index, std::nullopt);
}

void BulkInserter::step()
{
    const int rc = sqlite3_step(m_stmt);
    // The reset comes before the check so that the statement is reusable even after a failed row;
    // sqlite3_errmsg still reports that failure.
    sqlite3_reset(m_stmt);
    if (rc != SQLITE_DONE)
        throw platform::Error(QString::fromUtf8(sqlite3_errmsg(m_db)));
}

} // namespace tools
