/*
 * Opens the host's SQLite connection and prepares its session: the number and date formats first,
 * then the current company. Parameter rows are written through the same connection, and a
 * statement that fails becomes a platform::Error.
 */
#include "host/HostSession.h"

#include "platform/Error.h"
#include "server/sqlite/Connection.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Prefers the server's own text; the fuller Qt text stands in when the server gave none, so the
// error has words to show.
void exec(QSqlQuery &q)
{
    if (!q.exec())
        throw platform::Error(q.lastError().databaseText().isEmpty() ? q.lastError().text()
                                                                     : q.lastError().databaseText());
}

} // namespace

QSqlDatabase HostSession::open(const QString &folder, const QString &userName, int company)
{
    server::sqlite::ConnectionSettings s;
    s.folder = folder;
    s.userName = userName;
    s.connectionName = QStringLiteral("korva-host");
    QSqlDatabase db = server::sqlite::openConnection(s);
    QSqlQuery nls(db);
    nls.prepare(QStringLiteral("SELECT SET_NLS_PARAMETERS()"));
    exec(nls);
    QSqlQuery empresa(db);
    empresa.prepare(QStringLiteral("SELECT PKG_KORVA_SET_EMPRESA(?)"));
    empresa.addBindValue(company);
    exec(empresa);
    return db;
}

void HostSession::writeParameters(QSqlDatabase &db, const QList<QPair<QString, QString>> &parameters)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO korva.korva_session (name, c_value, n_value) VALUES (?, ?, ?)"));
    // Incremented before it is bound, so the first parameter gets n_value 1, the second 2.
    int order = 0;
    for (const auto &[name, value] : parameters) {
        q.addBindValue(QStringLiteral("*BDE*") + name);
        q.addBindValue(value);
        q.addBindValue(++order);
        exec(q);
    }
}
