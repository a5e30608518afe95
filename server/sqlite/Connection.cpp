/*
 * Builds an SQLite session out of an in-memory main database with two database files attached to
 * it. openConnection registers the Qt connection and hands it to prepareConnection, which works on
 * the raw sqlite3 handle: settings first, then the functions, the two files, the in-memory session
 * schema and last the user's permitted companies. Each step relies on the ones before it, since
 * the final INSERT reads KORVA_GER and writes KORVA. Failures surface as platform::Error, and
 * openConnection then unregisters the connection name.
 */
#include "server/sqlite/Connection.h"

#include "server/sqlite/Functions.h"
#include "server/sqlite/Schema.h"
#include "server/sqlite/ServerNames.h"
#include "platform/Error.h"
#include "platform/db/LockWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>

#include <sqlite3.h>

#include <unistd.h>

namespace server::sqlite {

namespace {

sqlite3 *nativeHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The type name is checked because the cast below is valid only for a variant that holds a
    // sqlite3*; another driver's handle gives null.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // constData() points at the stored pointer, not at the database, hence the extra level of
    // indirection.
    return *static_cast<sqlite3 *const *>(handle.constData());
}

void bindText(sqlite3_stmt *stmt, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes; utf8 is destroyed on return, before the
    // statement is stepped.
    sqlite3_bind_text(stmt, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

/// Runs one statement with text parameters; throws platform::Error with `context` and the server's message.
void run(sqlite3 *db, const char *sql, const QStringList &args, const QString &context)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        for (int i = 0; i < args.size(); ++i)
            bindText(stmt, i + 1, args.at(i));
        // Rows are discarded; stepping on to the end is what completes the statement.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
    }
    // Read before the finalize, while the message still belongs to this statement.
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_OK)
        throw platform::Error(QStringLiteral("%1: %2").arg(context, message));
}

} // namespace

void prepareConnection(QSqlDatabase &db, const ConnectionSettings &s)
{
    sqlite3 *handle = nativeHandle(db);
    if (!db.isOpen() || !handle)
        throw platform::Error(QStringLiteral("A conexão com o servidor SQLite não está aberta."));

    const QDir dir(s.folder);
    const QString fis = dir.filePath(QLatin1String(names::fisFile));
    const QString ger = dir.filePath(QLatin1String(names::gerFile));
    // ATTACH would create a missing file; an empty schema is worse than a clear message.
    for (const QString &file : {fis, ger}) {
        if (!QFile::exists(file))
            throw platform::Error(QStringLiteral("Arquivo do banco de dados não encontrado: %1")
                                      .arg(QDir::toNativeSeparators(file)));
    }

    // Unknown double-quoted names must be errors, as on a real server.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    platform::db::LockWait::waitWhileBusy(handle);

    auto state = std::make_shared<SessionState>();
    state->userName = s.userName;
    if (!registerFunctions(handle, state))
        throw platform::Error(
            QStringLiteral("Funções do servidor: %1").arg(QString::fromUtf8(sqlite3_errmsg(handle))));

    const QString attach = QStringLiteral("Anexar %1");
    // A damaged, truncated or foreign file may attach without complaint; reading its schema
    // shows it at once, with a message that names the file.
    const auto attachFile = [&](const char *schema, const QString &file) {
        const QString damaged = QStringLiteral("Arquivo do banco de dados danificado ou inválido: %1")
                                    .arg(QDir::toNativeSeparators(file));
        const auto isDamage = [&] {
            // The low byte is the primary code, so extended codes count too: SQLITE_CORRUPT_VTAB
            // is 267, and 267 & 0xff is 11, SQLITE_CORRUPT.
            const int primary = sqlite3_errcode(handle) & 0xff;
            return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
        };
        // As a URI built from the path (nothing of the folder's name read as an option); read-only
        // when the user may not write the file or its folder (where the journal would go).
        const QByteArray native = QFile::encodeName(file);
        const bool readOnly = ::access(native.constData(), W_OK) != 0 ||
                              ::access(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), W_OK) != 0;
        // Full encoding turns a "?" in a folder name into %3F, so only the suffix added here can
        // start the URI's options.
        const QString uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                            (readOnly ? QStringLiteral("?mode=ro") : QString());
        try {
            run(handle, (QByteArray("ATTACH DATABASE ? AS ") + schema).constData(), {uri}, attach.arg(file));
        } catch (const platform::Error &) {
            // isDamage reads the connection's last error, so it has to be asked before anything
            // else uses the handle.
            if (isDamage())
                throw platform::Error(damaged);
            throw;
        }
        const QByteArray sql = QByteArray("SELECT count(*) FROM ") + schema + ".sqlite_master";
        sqlite3_stmt *stmt = nullptr;
        // Stays 0 when the query fails and also when the schema is empty.
        int tables = 0;
        if (sqlite3_prepare_v2(handle, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            tables = sqlite3_column_int(stmt, 0);
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_finalize(stmt);
        // Other errors, such as a lock, keep SQLite's own text. What remains is reported as
        // damaged, including a zero-byte file, which attaches and counts 0 objects without an
        // error.
        if (tables == 0 && !isDamage() && sqlite3_errcode(handle) != SQLITE_OK)
            throw platform::Error(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), message));
        if (tables == 0)
            throw platform::Error(damaged);
    };
    attachFile("KORVA_FIS", fis);
    attachFile("KORVA_GER", ger);
    run(handle, "ATTACH DATABASE ':memory:' AS KORVA", {}, attach.arg(QLatin1String(names::schemaSession)));
    try {
        execAll(handle, sessionStatements());
    } catch (const platform::Error &e) {
        throw platform::Error(QStringLiteral("Sessão do servidor: %1").arg(e.message()));
    }
    // Both sides are upper-cased, so "maria" matches a row for "MARIA". A user without rows gets
    // an empty table, not an error.
    run(handle,
        "INSERT INTO KORVA.EMPRESAS_PERMITIDAS (CODIGO_EMPRESA) "
        "SELECT DISTINCT CODIGO_EMPRESA FROM KORVA_GER.USUARIO_EMPRESA WHERE UPPER(USUARIO) = UPPER(?)",
        {s.userName}, QStringLiteral("Empresas permitidas"));
}

QSqlDatabase openConnection(const ConnectionSettings &s)
{
    // addDatabase would replace an existing connection of the same name, breaking whoever still
    // uses it.
    if (s.connectionName.isEmpty() || QSqlDatabase::contains(s.connectionName))
        throw platform::Error(
            QStringLiteral("Nome de conexão inválido ou já em uso: \"%1\"").arg(s.connectionName));
    // Carries the message out of the inner block, whose end destroys db; removeDatabase must run
    // with no QSqlDatabase copy left on that name.
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), s.connectionName);
        db.setDatabaseName(QStringLiteral(":memory:"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI")); // the files are attached as URIs
        if (db.open()) {
            try {
                prepareConnection(db, s);
                return db;
            } catch (const platform::Error &e) {
                failure = e.message();
            }
            db.close();
        } else {
            failure = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(s.connectionName);
    throw platform::Error(failure);
}

} // namespace server::sqlite
