/*
 * Loads the tables of two SQLite files into the PostgreSQL schemas korva_fis and korva_ger through
 * COPY. Qt's queries and the libpq calls share one connection, so a single transaction covers
 * both. Within it four indexes are dropped, each table is truncated and then streamed row by row
 * as COPY text, and the schema step runs again before the commit. An error at any of these steps
 * is thrown and rolls the whole load back.
 */
#include "apps/datagen/PostgresCopy.h"

#include "platform/Error.h"
#include "server/postgresql/Schema.h"
#include "server/sqlite/ServerNames.h"

#include <QDir>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cmath>
#include <memory>

namespace tools {

namespace {

// Borrows the libpq connection from Qt's driver, which keeps owning it, so it must not be finished
// here. A database without a driver gives an invalid handle and ends in the error.
PGconn *nativeHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver names the libpq handle by its struct: "pg_conn*".
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        throw platform::Error(QStringLiteral("A conexão não é de um servidor PostgreSQL."));
    // The variant holds the pointer itself, so its data is the address of a PGconn pointer.
    return *static_cast<PGconn *const *>(handle.constData());
}

void run(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw platform::Error(QStringLiteral("%1: %2").arg(sql.left(80), q.lastError().databaseText()));
}

/// Appends `text` escaped for COPY's text format.
void appendText(QByteArray &line, const char *text, int size)
{
    // Going byte by byte is enough for UTF-8, since no byte of a multi-byte character equals one
    // of the four escaped below.
    for (int i = 0; i < size; ++i) {
        const char c = text[i];
        switch (c) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += c;
        }
    }
}

void appendValue(QByteArray &line, sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        // COPY's mark for NULL; an empty field would be read as an empty string.
        line += "\\N";
        break;
    case SQLITE_INTEGER:
        line += QByteArray::number(static_cast<qlonglong>(sqlite3_column_int64(stmt, column)));
        break;
    case SQLITE_FLOAT: {
        // Amounts are cents: 15 significant digits give back the decimal that was written.
        const double value = sqlite3_column_double(stmt, column);
        // Whole amounts go through an integer, as 'g' with 15 digits would turn 1e15 into exponent
        // form. Below 9e15 a double holds each whole number exactly, so the cast loses nothing.
        if (std::floor(value) == value && std::fabs(value) < 9e15)
            line += QByteArray::number(static_cast<qlonglong>(value));
        else
            line += QByteArray::number(value, 'g', 15);
        break;
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt, column));
        line += "\\\\x"; // bytea hex input, its backslash escaped for COPY
        line += QByteArray(data, sqlite3_column_bytes(stmt, column)).toHex();
        break;
    }
    default:
        appendText(line, reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                   sqlite3_column_bytes(stmt, column));
    }
}

// SQLite refuses to close while statements are open; copyTable and tablesOf finalize theirs on
// return, before the source handle goes.
struct SqliteCloser
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
struct StatementFinalizer
{
    void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
};

// The text belongs to the connection and changes with later calls, so it is copied at once; libpq
// ends it with a line break, hence the trim.
QString pgMessage(PGconn *conn)
{
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

/// Streams one SQLite table into the table of the same name in `schema`, emptied in this
/// transaction (so the rows go in frozen).
std::int64_t copyTable(sqlite3 *source, PGconn *conn, const QString &schema, const QString &table)
{
    sqlite3_stmt *raw = nullptr;
    const QByteArray select = QStringLiteral("SELECT * FROM \"%1\"").arg(table).toUtf8();
    if (sqlite3_prepare_v2(source, select.constData(), -1, &raw, nullptr) != SQLITE_OK)
        throw platform::Error(QString::fromUtf8(sqlite3_errmsg(source)));
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> stmt(raw);
    const int columns = sqlite3_column_count(raw);
    QStringList names;
    for (int i = 0; i < columns; ++i)
        names << QString::fromUtf8(sqlite3_column_name(raw, i)).toLower();

    // The column list follows the source, so the target's column order does not matter. The server
    // refuses FREEZE unless the table was created or truncated in the current transaction.
    const QByteArray copy = QStringLiteral("COPY %1.%2 (%3) FROM STDIN WITH (FREEZE)")
                                .arg(schema, table.toLower(), names.join(QLatin1String(", ")))
                                .toUtf8();
    PGresult *started = PQexec(conn, copy.constData());
    const bool inCopy = PQresultStatus(started) == PGRES_COPY_IN;
    PQclear(started);
    if (!inCopy)
        throw platform::Error(pgMessage(conn));

    std::int64_t rows = 0;
    QByteArray buffer;
    buffer.reserve(1 << 20);
    bool failed = false;
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            if (i > 0)
                buffer += '\t';
            appendValue(buffer, raw, i);
        }
        buffer += '\n';
        ++rows;
        // Sent in pieces of about 1 MiB, so a large table is never held in memory as a whole.
        if (buffer.size() >= (1 << 20)) {
            failed = PQputCopyData(conn, buffer.constData(), int(buffer.size())) != 1;
            buffer.clear();
            if (failed)
                break;
        }
    }
    if (!failed && !buffer.isEmpty())
        failed = PQputCopyData(conn, buffer.constData(), int(buffer.size())) != 1;
    // SQLITE_ROW here means that sending failed and the loop was left early, which is no error of
    // the source.
    const QString sourceError =
        rc == SQLITE_DONE || rc == SQLITE_ROW ? QString() : QString::fromUtf8(sqlite3_errmsg(source));
    // A message instead of null makes the server fail the COPY, so a partly read table is not
    // taken for a complete one.
    PQputCopyEnd(conn, sourceError.isEmpty() && !failed ? nullptr : "korva-datagen: cópia interrompida");
    QString serverError;
    // Results have to be read until null before the connection takes another command, the caller's
    // ROLLBACK included. The first error is the one kept.
    while (PGresult *result = PQgetResult(conn)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && serverError.isEmpty())
            serverError = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        PQclear(result);
    }
    // The source's error goes first, since the server would only report the interruption sent
    // above.
    if (!sourceError.isEmpty())
        throw platform::Error(sourceError);
    if (!serverError.isEmpty() || failed)
        throw platform::Error(serverError.isEmpty() ? pgMessage(conn) : serverError);
    return rows;
}

QStringList tablesOf(sqlite3 *db)
{
    QStringList tables;
    sqlite3_stmt *raw = nullptr;
    sqlite3_prepare_v2(
        db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name",
        -1, &raw, nullptr);
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> stmt(raw);
    while (raw && sqlite3_step(raw) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(raw, 0)));
    return tables;
}

} // namespace

// Returns the number of rows copied from both files. The connection must not be inside a
// transaction already, as this function begins and commits its own.
std::int64_t copyToPostgres(const QString &folder, QSqlDatabase &db,
                            const std::function<void(const QString &table)> &progress)
{
    PGconn *conn = nativeHandle(db);
    server::postgresql::createSchema(db);
    const QDir dir(folder);
    const struct
    {
        const char *file;
        const char *schema;
    } files[] = {{server::sqlite::names::fisFile, "korva_fis"},
                 {server::sqlite::names::gerFile, "korva_ger"}};

    std::int64_t rows = 0;
    run(db, QStringLiteral("BEGIN"));
    try {
        // One index build after the rows instead of millions of index updates.
        for (const char *index :
             {"saldo_conta_conta_data", "lancamento_contabil_data_origem", "item_lancamento_lancamento",
              "item_lancamento_conta"})
            run(db, QStringLiteral("DROP INDEX IF EXISTS korva_fis.%1").arg(QLatin1String(index)));
        for (const auto &f : files) {
            const QString path = dir.filePath(QLatin1String(f.file));
            sqlite3 *raw = nullptr;
            if (sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr) !=
                SQLITE_OK) {
                const QString message = QString::fromUtf8(raw ? sqlite3_errmsg(raw) : "");
                // A failed open can still hand back a handle that has to be closed, and the
                // message must be read from it before that.
                sqlite3_close(raw);
                throw platform::Error(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), message));
            }
            std::unique_ptr<sqlite3, SqliteCloser> source(raw);
            const QString schema = QLatin1String(f.schema);
            for (const QString &table : tablesOf(raw)) {
                if (progress)
                    progress(schema + QLatin1Char('.') + table.toLower());
                run(db, QStringLiteral("TRUNCATE %1.%2").arg(schema, table.toLower()));
                rows += copyTable(raw, conn, schema, table);
            }
        }
        server::postgresql::createSchema(db); // the dropped index again
        run(db, QStringLiteral("COMMIT"));
    } catch (...) {
        // The outcome is ignored so that the error that caused the rollback is the one the caller
        // gets.
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    // Refreshes the planner's statistics after the bulk load. An error here is thrown although the
    // rows are already committed.
    run(db, QStringLiteral("ANALYZE"));
    return rows;
}

} // namespace tools
