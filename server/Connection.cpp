#include "server/Connection.h"

#include "server/postgresql/Connection.h"
#include "server/sqlite/Connection.h"

namespace server {

std::optional<ServerKind> serverKindFromName(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("sqlite"))
        return ServerKind::SQLite;
    if (n == QLatin1String("postgresql") || n == QLatin1String("postgres"))
        return ServerKind::PostgreSQL;
    return std::nullopt;
}

QString serverKindName(ServerKind kind)
{
    return kind == ServerKind::PostgreSQL ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
}

QSqlDatabase openConnection(const ServerSettings &s)
{
    if (s.kind == ServerKind::PostgreSQL) {
        postgresql::ConnectionSettings pg = postgresql::settingsFromServerName(s.serverName);
        pg.userName = s.userName;
        pg.password = s.password;
        pg.connectionName = s.connectionName;
        return postgresql::openConnection(pg);
    }
    return sqlite::openConnection({s.serverName, s.connectionName, s.userName});
}

} // namespace server
