/*
 * Works out which server to open, opens it ready for the module and leaves the module's parameters
 * in its session. settings() merges the command line with the installation settings, and its
 * result goes to open(), which sets the session formats and then the company through setCompany().
 * writeParameters() needs that same open connection, as its rows belong to the session.
 */
#include "apps/session/HostSession.h"

#include "data/InstallationSettings.h"
#include "platform/Error.h"
#include "platform/db/Database.h"
#include "platform/db/ParamParser.h"
#include "platform/db/Statements.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Prefers the server's own message; the fuller Qt text serves when the server gave none.
void exec(QSqlQuery &q)
{
    if (!q.exec())
        throw platform::Error(q.lastError().databaseText().isEmpty() ? q.lastError().text()
                                                                     : q.lastError().databaseText());
}

/// Prepares the catalogue's statement `name` in the connection's dialect.
QSqlQuery prepare(QSqlDatabase &db, const QString &name)
{
    const QString text = platform::db::statementText(name, platform::db::dialectOf(db));
    QSqlQuery q(db);
    // Named parameters become positional placeholders, so callers bind with addBindValue() in the
    // order in which the statement uses them.
    if (!q.prepare(platform::db::parseParameters(text).positional))
        throw platform::Error(q.lastError().databaseText().isEmpty() ? q.lastError().text()
                                                                     : q.lastError().databaseText());
    return q;
}

} // namespace

server::ServerSettings HostSession::settings(const QString &kindName, const QString &serverName,
                                             const QString &userName)
{
    server::ServerSettings s;
    if (!kindName.isEmpty()) {
        const auto kind = server::serverKindFromName(kindName);
        if (!kind)
            throw platform::Error(
                QStringLiteral("Servidor desconhecido: \"%1\" (use sqlite ou postgresql).").arg(kindName));
        s.kind = *kind;
    }
    const InstallationSettings installation = InstallationSettings::load();
    // A value from the command line wins over the installation's; KORVA is only the last resort,
    // and only for SQLite.
    s.serverName = serverName.isEmpty() ? installation.serverName : serverName;
    s.userName = userName.isEmpty() ? installation.userName : userName;
    if (s.kind == server::ServerKind::SQLite && s.userName.isEmpty())
        s.userName = QStringLiteral("KORVA");
    if (s.kind == server::ServerKind::PostgreSQL)
        s.password = installation.password; // empty: PGPASSWORD or ~/.pgpass
    if (s.kind == server::ServerKind::SQLite && s.serverName.isEmpty())
        throw platform::Error(QStringLiteral("Informe a pasta do servidor SQLite."));
    return s;
}

QSqlDatabase HostSession::open(const server::ServerSettings &settings, int company)
{
    server::ServerSettings s = settings;
    s.connectionName = QStringLiteral("korva-host");
    QSqlDatabase db = server::openConnection(s);
    if (db.userName().isEmpty()) // the session's user, for whoever asks the connection (SQLite has none)
        db.setUserName(s.userName);
    try {
        QSqlQuery nls = prepare(db, QStringLiteral("Database1AfterConnect_SetNls"));
        exec(nls);
        setCompany(db, company);
    } catch (...) {
        // The local handle is emptied before removeDatabase(), which needs that no QSqlDatabase
        // for the name remains; the connection is thus not left registered when the session cannot
        // be set up.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(s.connectionName);
        throw;
    }
    return db;
}

void HostSession::setCompany(QSqlDatabase &db, int company)
{
    QSqlQuery empresa = prepare(db, QStringLiteral("SetEmpresa"));
    empresa.addBindValue(company);
    exec(empresa);
}

void HostSession::writeParameters(QSqlDatabase &db, const QList<QPair<QString, QString>> &parameters)
{
    // The session's own table: schema KORVA on SQLite, the session's temporary tables on PostgreSQL.
    const bool postgresql = platform::db::dialectOf(db) == platform::db::Dialect::PostgreSQL;
    // Prepared once and run for each pair: exec() resets the bind position, so the three values
    // are bound afresh in column order. The first row gets n_value 1.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO %1.korva_session (name, c_value, n_value) VALUES (?, ?, ?)")
                  .arg(postgresql ? QStringLiteral("pg_temp") : QStringLiteral("korva")));
    int order = 0;
    for (const auto &[name, value] : parameters) {
        q.addBindValue(QStringLiteral("*BDE*") + name);
        q.addBindValue(value);
        q.addBindValue(++order);
        exec(q);
    }
}
