#pragma once

#include "server/Connection.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(server::ServerKind)

namespace testserver {

using server::ServerKind;

/// Every server the suites run on.
QList<ServerKind> servers();
/// The server of the running pass (SQLite outside one): what the fixtures made now stand on.
ServerKind currentServer();
/// Runs `pass` once per server, currentServer() set to it, under a line naming the server. `pass`
/// returns non-zero on failure; one that throws (a server that cannot be prepared) fails too.
/// Returns the number of failed passes. This is how a suite runs its bodies on every server.
int forEachServer(const std::function<int()> &pass);

/// An empty server with every table, index and function: SQLite files in a temporary folder, or
/// a new database on the test cluster (KORVA_TEST_PGHOST), dropped at the end. A PostgreSQL
/// server that cannot be reached is an error, never a skip: check error() (or use QVERIFY_SERVER).
class TestServer
{
public:
    explicit TestServer(ServerKind kind);
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    ServerKind kind() const { return m_kind; }
    bool isPostgreSQL() const { return m_kind == ServerKind::PostgreSQL; }
    /// Empty when the server is ready; else what went wrong.
    QString error() const { return m_error; }
    /// The SQLite folder or the PostgreSQL database name.
    QString serverName() const { return m_serverName; }
    /// The settings of a session of `user` (on PostgreSQL a login role, created on first use).
    server::ServerSettings settings(const QString &user, const QString &connectionName);

    /// A new server session of `user`, closed and removed at the end. Throws platform::Error.
    QSqlDatabase open(const QString &user = QStringLiteral("KORVA"), const QString &connectionName = {});
    /// PostgreSQL: a connection of the cluster's superuser to this database, no session
    /// prepared (for bulk loads), closed at the end. Throws platform::Error.
    QSqlDatabase openAdmin(const QString &connectionName);
    /// Closes one session opened by open() (its session objects go with it).
    void close(const QString &connectionName);

    /// `sql` with the session objects named as this server names them (KORVA.CLAUSULA_IN,
    /// KORVA.korva_session, KORVA.EMPRESAS_PERMITIDAS become pg_temp.* on PostgreSQL).
    QString sql(const QString &sql) const;

private:
    void createPostgreSQL();
    void ensureRole(const QString &user);

    ServerKind m_kind;
    QString m_error;
    QString m_serverName;
    QTemporaryDir m_dir;
    QStringList m_connections;
    QStringList m_roles;
};

/// The session objects of `sql` named for `kind` (see TestServer::sql).
QString sessionSql(const QString &sql, ServerKind kind);

} // namespace testserver

/// Fails the running test when the server could not be prepared.
#define QVERIFY_SERVER(s) QVERIFY2((s).error().isEmpty(), qPrintable((s).error()))
