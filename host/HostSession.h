#pragma once

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

/// What the host leaves for the module in the server session before DBSync.
struct HostSession
{
    /// Opens the SQLite server in `folder` as the host's connection, with the session's number
    /// and date formats set and `company` current. Throws platform::Error.
    static QSqlDatabase open(const QString &folder, const QString &userName, int company);

    /// Writes "*BDE*<name>" rows with their values into korva.korva_session, n_value giving the
    /// order. Throws platform::Error with the server's text.
    static void writeParameters(QSqlDatabase &db, const QList<QPair<QString, QString>> &parameters);
};
