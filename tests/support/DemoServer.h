#pragma once

#include "platform/db/Database.h"
#include "support/TestServer.h"

#include <QDate>
#include <QSqlDatabase>

#include <memory>

namespace testserver {

/// Fills the empty `server` with the generator's demo (`lastMonth`: its last month with movement;
/// invalid: the last full month before today). SQLite: the generated files replace the empty
/// ones, so call it before opening a session. PostgreSQL: the rows go in by bulk load.
/// `clients`: client companies besides the demo's (codes 101, 102, …). Throws platform::Error.
void loadDemo(TestServer &server, const QDate &lastMonth = {}, int clients = 0);

/// The demo of a fixed last month (November 2025: 2024 closed, 2025 open) on the running pass's
/// server, one session of `user` adopted as "Data_Base". The component, the session and the
/// server go on destruction. Throws platform::Error.
class AdoptedDemo
{
public:
    explicit AdoptedDemo(const QString &user = QStringLiteral("KORVA"));
    ~AdoptedDemo();
    AdoptedDemo(const AdoptedDemo &) = delete;
    AdoptedDemo &operator=(const AdoptedDemo &) = delete;

    TestServer &server() { return m_server; }
    QSqlDatabase connection() const { return m_connection; }
    platform::db::Database &database() { return *m_database; }

private:
    TestServer m_server;
    QString m_connectionName;
    QSqlDatabase m_connection;
    std::unique_ptr<platform::db::Database> m_database;
};

} // namespace testserver
