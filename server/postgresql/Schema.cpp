#include "server/postgresql/Schema.h"

#include "platform/Error.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace server::postgresql {

QString schemaScript()
{
    QFile file(QStringLiteral(":/postgresql/korva.sql"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw platform::Error(QStringLiteral("Script do esquema PostgreSQL não encontrado."));
    return QString::fromUtf8(file.readAll());
}

void createSchema(QSqlDatabase &db)
{
    // One simple query: the server runs the script's statements in order, as psql would.
    QSqlQuery q(db);
    if (!q.exec(schemaScript()))
        throw platform::Error(QStringLiteral("Esquema do servidor: %1").arg(q.lastError().databaseText()));
}

} // namespace server::postgresql
