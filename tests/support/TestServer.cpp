/*
 * Creates a throwaway database for each TestServer, as SQLite files or on a PostgreSQL cluster,
 * and opens sessions on it. The constructor stores a platform::Error's message in m_error instead
 * of letting it out, and open() and openAdmin() throw that text later. Administrative SQL goes
 * through withAdmin() on a short-lived superuser connection. Connections handed out are listed by
 * name, so that the destructor can close them before it drops the database.
 */
#include "support/TestServer.h"

#include "platform/Error.h"
#include "server/postgresql/Schema.h"
#include "server/sqlite/Schema.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

#include <cstdio>

namespace testserver {

namespace {

QString clusterHost()
{
    return qEnvironmentVariable("KORVA_TEST_PGHOST");
}

int clusterPort()
{
    bool ok = false;
    const int port = qEnvironmentVariable("KORVA_TEST_PGPORT").toInt(&ok);
    // An unset or non-numeric variable falls back to PostgreSQL's default port.
    return ok ? port : 5432;
}

/// A connection of the cluster's superuser to `database`; invalid with `error` set on failure.
QSqlDatabase adminConnection(const QString &name, const QString &database, QString &error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(clusterHost());
    db.setPort(clusterPort());
    db.setDatabaseName(database);
    db.setUserName(QStringLiteral("postgres"));
    if (!db.open())
        error = db.lastError().text();
    return db;
}

bool run(QSqlDatabase &db, const QString &sql, QString &error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    // The message quotes at most the first 200 characters of the statement, to stay readable.
    error = sql.left(200) + QStringLiteral(": ") + q.lastError().text();
    return false;
}

/// Runs `work` on a temporary superuser connection to `database`.
template <typename Work> bool withAdmin(const QString &database, QString &error, Work work)
{
    // A fresh name for each call keeps nested or repeated calls from replacing each other's
    // connection, as addDatabase does with a name already in use.
    const QString name = QStringLiteral("korva_test_admin_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        // The handle must be out of scope before removeDatabase. If the connection does not open,
        // `work` is not run, `error` holds the reason and the result is false.
        QSqlDatabase db = adminConnection(name, database, error);
        if (db.isOpen())
            ok = work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

QList<ServerKind> servers()
{
    return {ServerKind::SQLite, ServerKind::PostgreSQL};
}

namespace {
ServerKind passServer = ServerKind::SQLite;
}

ServerKind currentServer()
{
    return passServer;
}

int forEachServer(const std::function<int()> &pass)
{
    int failed = 0;
    for (const ServerKind kind : servers()) {
        passServer = kind;
        const QString name = server::serverKindName(kind);
        std::printf("********* Server: %s *********\n", qPrintable(name));
        std::fflush(stdout);
        try {
            // A pass adds at most 1, whatever number it returns. An exception also counts as 1,
            // and the loop goes on to the next server.
            failed += pass() != 0;
        } catch (const std::exception &e) {
            std::fprintf(stderr, "FAIL!  : server %s: %s\n", qPrintable(name), e.what());
            ++failed;
        }
    }
    passServer = ServerKind::SQLite;
    return failed;
}

QString sessionSql(const QString &sql, ServerKind kind)
{
    if (kind != ServerKind::PostgreSQL)
        return sql;
    // "KORVA.CLAUSULA_IN" becomes "pg_temp.CLAUSULA_IN", the name keeping its case as written. The
    // word boundaries leave longer names alone, such as KORVA.CLAUSULA_INX, and other schemas such
    // as KORVA_FIS.
    static const QRegularExpression session(
        QStringLiteral("\\bKORVA\\.(CLAUSULA_IN|korva_session|EMPRESAS_PERMITIDAS)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return QString(sql).replace(session, QStringLiteral("pg_temp.\\1"));
}

TestServer::TestServer(ServerKind kind) : m_kind(kind)
{
    if (kind == ServerKind::SQLite) {
        m_serverName = m_dir.path();
        try {
            server::sqlite::createSchema(m_serverName);
        } catch (const platform::Error &e) {
            m_error = e.message();
        }
        return;
    }
    createPostgreSQL();
}

void TestServer::createPostgreSQL()
{
    if (clusterHost().isEmpty()) {
        m_error = QStringLiteral("No PostgreSQL test server: KORVA_TEST_PGHOST is not set. Run the tests "
                                 "through scripts/test or scripts/postgresql-cluster ctest ...");
        return;
    }
    // The process id and 12 random hex digits keep parallel test programs apart; process 4711 gets
    // "korva_t4711_" plus the digits. All letters are lower case, so the unquoted name in CREATE
    // DATABASE is the same one that later connections ask for.
    m_serverName = QStringLiteral("korva_t%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    QString error;
    // The connection goes to the "postgres" database because the new one does not exist yet.
    const bool created = withAdmin(QStringLiteral("postgres"), error, [&](QSqlDatabase &db) {
        return run(db, QStringLiteral("CREATE DATABASE %1").arg(m_serverName), error);
    });
    if (!created) {
        m_error = QStringLiteral("PostgreSQL test server (%1): %2").arg(clusterHost(), error);
        // An empty name tells the destructor that there is nothing to drop. When only the schema
        // fails, the name stays and the database is still dropped.
        m_serverName.clear();
        return;
    }
    const bool schema = withAdmin(m_serverName, error, [&](QSqlDatabase &db) {
        try {
            server::postgresql::createSchema(db);
            return true;
        } catch (const platform::Error &e) {
            error = e.message();
            return false;
        }
    });
    if (!schema)
        m_error = QStringLiteral("PostgreSQL schema: %1").arg(error);
}

TestServer::~TestServer()
{
    // Sessions are closed before the drop. Passing false to database() looks the connection up
    // without opening it again.
    for (const QString &name : std::as_const(m_connections)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    if (isPostgreSQL() && !m_serverName.isEmpty()) {
        QString error;
        withAdmin(QStringLiteral("postgres"), error, [&](QSqlDatabase &db) {
            // FORCE ends sessions still connected to the database, which would otherwise make the
            // drop fail.
            return run(db, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverName),
                       error);
        });
    }
}

void TestServer::ensureRole(const QString &user)
{
    const QString role = user.toLower();
    if (m_roles.contains(role))
        return;
    // The role name goes into the SQL unquoted, so only plain identifiers are accepted: "KORVA"
    // passes as "korva", while "ana-1" throws.
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    if (!plain.match(role).hasMatch())
        throw platform::Error(QStringLiteral("Nome de usuário de teste inválido: %1").arg(user));
    QString error;
    // Roles belong to the cluster: another suite may be creating the same one right now.
    const bool ok = withAdmin(m_serverName, error, [&](QSqlDatabase &db) {
        // An existing role is left as it is. A simultaneous creation can surface as
        // unique_violation instead of duplicate_object, so both are ignored.
        return run(db,
                   QStringLiteral("DO $$ BEGIN CREATE ROLE %1 LOGIN IN ROLE korva_usuarios; "
                                  "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$")
                       .arg(role),
                   error);
    });
    if (!ok)
        throw platform::Error(error);
    // Remembered only after success, so a failed attempt is tried again on the next call.
    m_roles << role;
}

server::ServerSettings TestServer::settings(const QString &user, const QString &connectionName)
{
    server::ServerSettings s;
    s.kind = m_kind;
    s.connectionName = connectionName;
    if (isPostgreSQL()) {
        ensureRole(user);
        // On PostgreSQL the server name packs host, port and database, as in
        // "host:5432/korva_t4711_…". The user is lower-cased to match the role made by
        // ensureRole().
        s.serverName = QStringLiteral("%1:%2/%3").arg(clusterHost()).arg(clusterPort()).arg(m_serverName);
        s.userName = user.toLower();
    } else {
        s.serverName = m_serverName;
        s.userName = user;
    }
    return s;
}

QSqlDatabase TestServer::open(const QString &user, const QString &connectionName)
{
    if (!m_error.isEmpty())
        throw platform::Error(m_error);
    const QString name = connectionName.isEmpty()
                             ? QStringLiteral("test_session_") + QUuid::createUuid().toString(QUuid::Id128)
                             : connectionName;
    QSqlDatabase db = server::openConnection(settings(user, name));
    m_connections << name;
    return db;
}

QSqlDatabase TestServer::openAdmin(const QString &connectionName)
{
    if (!m_error.isEmpty() || !isPostgreSQL())
        throw platform::Error(m_error.isEmpty() ? QStringLiteral("Só no PostgreSQL.") : m_error);
    QString error;
    QSqlDatabase db = adminConnection(connectionName, m_serverName, error);
    // Listed before the check, so a connection that failed to open is also removed by the
    // destructor.
    m_connections << connectionName;
    if (!db.isOpen())
        throw platform::Error(error);
    return db;
}

void TestServer::close(const QString &connectionName)
{
    // The temporary handle is gone by the end of this statement, but a caller's own copy must be
    // released before this call.
    QSqlDatabase::database(connectionName, false).close();
    QSqlDatabase::removeDatabase(connectionName);
    m_connections.removeAll(connectionName);
}

QString TestServer::sql(const QString &text) const
{
    return sessionSql(text, m_kind);
}

} // namespace testserver
