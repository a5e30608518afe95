#pragma once

#include <QSqlDatabase>
#include <QString>

namespace server::postgresql {

/// Where the server is and who connects. Empty values are left to libpq, which reads the usual
/// PGHOST, PGPORT, PGDATABASE, PGUSER, PGPASSWORD (or ~/.pgpass) of the environment.
struct ConnectionSettings
{
    QString host;           ///< host name, or the folder of the server's Unix socket
    int port = -1;          ///< -1: PGPORT or the default
    QString database;       ///< database holding the schemas KORVA, KORVA_FIS and KORVA_GER
    QString userName;       ///< login role: selects the permitted companies
    QString password;       ///< never logged nor shown
    QString connectionName; ///< Qt connection name; must be unused
};

/// Reads "[host[:port]/]database" (e.g. "db.example:5433/contabil", "contabil",
/// "[::1]:5433/contabil", "/run/pg:5432/contabil" for a socket folder); empty parts stay empty.
ConnectionSettings settingsFromServerName(const QString &serverName);

/// Opens a QPSQL connection named `s.connectionName` and prepares it as a server session.
/// Throws platform::Error with the server's message (nothing stays registered then).
QSqlDatabase openConnection(const ConnectionSettings &s);

/// Opens a QPSQL connection without preparing a session: for the schema script and bulk loads
/// on a database that may not have the schema yet. Throws platform::Error.
QSqlDatabase openDatabase(const ConnectionSettings &s);

/// Turns an open QPSQL connection into a server session: the session's temporary tables
/// (CLAUSULA_IN, korva_session, EMPRESAS_PERMITIDAS filled for the login role).
/// Call once per connection. Throws platform::Error.
void prepareConnection(QSqlDatabase &db);

} // namespace server::postgresql
