#pragma once

#include "platform/db/Database.h"
#include "support/TestServer.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <memory>

/// The demo server of the running pass (SQLite or PostgreSQL), one session on it adopted by
/// "Data_Base", and a log of the server routines that session calls.
class ErrorsFixture
{
public:
    /// The server of the running pass.
    static testserver::ServerKind server() { return testserver::currentServer(); }

    static ErrorsFixture &instance();
    static void release();
    ~ErrorsFixture();

    bool isPostgreSQL() const { return m_server.isPostgreSQL(); }
    QSqlDatabase connection() const { return m_connection; }
    platform::db::Database &database() { return *m_database; }

    QVariant scalar(const QString &sql);
    void exec(const QString &sql);
    /// Runs `sql` as the owner of the tables (renames): the session on SQLite, the cluster's
    /// superuser on PostgreSQL, whose sessions may not change the schema.
    void execAsOwner(const QString &sql);
    /// Replaces the session by a new one of the same user, adopted by "Data_Base".
    void reconnect();
    /// The server's clock, as the session reads it.
    QDateTime serverTime();

    /// Empties the recorded inconsistencies and puts back what the next failed posting reports.
    void resetInconsistencies();
    /// Adds one pending inconsistency (reported by the next failed posting).
    void addPending(int empresa, const QString &isoDate, int chave, const QString &especie,
                    const QString &documento, const QString &descricao);

    void clearLog();
    /// Whether the session called a server routine whose call contains `fragment` (any case)
    /// since the last clearLog(). SQLite: every statement the session ran; PostgreSQL: the
    /// package routines of the error handler, recorded by the routines themselves.
    bool ran(const QString &fragment);

private:
    ErrorsFixture();
    static int trace(unsigned type, void *context, void *statement, void *sql);
    void traceSQLite();
    void tracePostgreSQL();
    void insertPending(const QVariantList &row);

    testserver::TestServer m_server;
    QSqlDatabase m_connection;
    std::unique_ptr<platform::db::Database> m_database;
    QList<QVariantList> m_demoPending;
    QStringList m_log;
};
