#pragma once

#include "platform/db/Database.h"
#include "support/TestServer.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>

#include <memory>

/// A small server whose figures are worked out by hand (see DreFixture.cpp), adopted by a
/// "Data_Base" component. One per test case; closes and removes everything on destruction.
/// The server is the one of the running pass (testserver::currentServer()). User settings start
/// empty with each fixture (testsettings::fresh).
class DreFixture
{
public:
    DreFixture();
    ~DreFixture();

    /// The server of the running pass.
    static testserver::ServerKind server() { return testserver::currentServer(); }
    testserver::TestServer &testServer() { return m_server; }

    QSqlDatabase connection() const { return m_db; }
    /// The SQLite folder or the PostgreSQL database.
    QString folder() const { return m_server.serverName(); }
    platform::db::Database &database() { return *m_database; }

    /// Runs one statement on the server with positional values (session objects named as
    /// KORVA.<name>); stops the test program on error.
    void exec(const QString &sql, const QVariantList &values = {});
    /// Adds one number under `key` of KORVA.CLAUSULA_IN.
    void stage(int key, double value);
    void clearKeys();

private:
    void fill();

    testserver::TestServer m_server;
    QString m_connectionName;
    QSqlDatabase m_db;
    std::unique_ptr<platform::db::Database> m_database;
};
