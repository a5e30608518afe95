#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace server {

/// The servers the module runs on: SQLite (embedded, one user) and PostgreSQL (many sessions).
enum class ServerKind { SQLite, PostgreSQL };

/// "sqlite" or "postgresql" (any case; "postgres" too); nothing for another name.
std::optional<ServerKind> serverKindFromName(const QString &name);
QString serverKindName(ServerKind kind);

/// One server session to open, whichever the server.
struct ServerSettings
{
    ServerKind kind = ServerKind::SQLite;
    /// SQLite: the folder of korva_fis.db and korva_ger.db. PostgreSQL: "[host[:port]/]database",
    /// empty parts left to PGHOST, PGPORT, PGDATABASE.
    QString serverName;
    QString userName; ///< PostgreSQL: empty leaves it to PGUSER
    QString password; ///< PostgreSQL only; empty leaves it to PGPASSWORD or ~/.pgpass
    QString connectionName;
};

/// Opens and prepares a server session (the one connection routine of the host, the batch front
/// end and the data module). Throws platform::Error with the server's message.
QSqlDatabase openConnection(const ServerSettings &s);

} // namespace server
