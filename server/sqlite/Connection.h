#pragma once

#include <QSqlDatabase>
#include <QString>

namespace server::sqlite {

/// Where the server's files are and who connects.
struct ConnectionSettings
{
    QString folder;         ///< holds korva_fis.db and korva_ger.db
    QString connectionName; ///< Qt connection name; must be unused
    QString userName;       ///< database user: selects the permitted companies
};

/// Opens a QSQLITE connection named `s.connectionName` and prepares it as a server session.
/// Throws platform::Error (nothing stays registered then).
QSqlDatabase openConnection(const ConnectionSettings &s);

/// Turns an open QSQLITE connection into a server session: double-quoted strings off, the server
/// functions, KORVA_FIS and KORVA_GER attached from `s.folder`, the session schema KORVA
/// (CLAUSULA_IN, korva_session, EMPRESAS_PERMITIDAS filled for `s.userName`) and DUAL.
/// Call once per connection. Throws platform::Error.
void prepareConnection(QSqlDatabase &db, const ConnectionSettings &s);

} // namespace server::sqlite
