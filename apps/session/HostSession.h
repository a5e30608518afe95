#pragma once

#include "server/Connection.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

/// What the host leaves for the module in the server session before DBSync.
struct HostSession
{
    /// The server to open from the host's options: `kindName` "sqlite" (default) or "postgresql";
    /// `serverName` the SQLite folder or the PostgreSQL "[host[:port]/]database". What is not given
    /// comes from the installation settings, then (PostgreSQL) from PGHOST, PGDATABASE, PGUSER,
    /// PGPASSWORD. Passwords never come from the command line. Throws platform::Error.
    static server::ServerSettings settings(const QString &kindName, const QString &serverName,
                                           const QString &userName);

    /// Opens the server as the host's connection, with the session's number and date formats set
    /// and `company` current. Throws platform::Error.
    static QSqlDatabase open(const server::ServerSettings &settings, int company);
    /// Makes `company` the session's current company. Throws platform::Error.
    static void setCompany(QSqlDatabase &db, int company);

    /// Writes "*BDE*<name>" rows with their values into the session's korva_session, n_value
    /// giving the order. Throws platform::Error with the server's text.
    static void writeParameters(QSqlDatabase &db, const QList<QPair<QString, QString>> &parameters);
};
