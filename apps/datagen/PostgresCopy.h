#pragma once

#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <functional>

namespace tools {

/// Loads the tables of a SQLite server folder (korva_fis.db, korva_ger.db) into the PostgreSQL
/// database of `db` by bulk load (COPY ... FROM STDIN), replacing what those tables held, in one
/// transaction. The schema script runs first (creating what is missing); the indexes of the
/// balances and postings are rebuilt after the rows. `progress` hears each table as it starts.
/// Returns the rows loaded.
/// Throws platform::Error with the server's message; nothing changes then.
std::int64_t copyToPostgres(const QString &folder, QSqlDatabase &db,
                            const std::function<void(const QString &table)> &progress = {});

} // namespace tools
