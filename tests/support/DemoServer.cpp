/*
 * Fills a test server with generated demo data and offers it as an adopted database component.
 * loadDemo() generates files and, for PostgreSQL, copies them in over an administrator connection;
 * AdoptedDemo loads first and opens its session afterwards.
 */
#include "support/DemoServer.h"

#include "platform/Error.h"
#include "apps/datagen/DataGenerator.h"
#include "apps/datagen/PostgresCopy.h"

#include <QTemporaryDir>
#include <QUuid>

namespace testserver {

void loadDemo(TestServer &server, const QDate &lastMonth, int clients)
{
    if (!server.error().isEmpty())
        throw platform::Error(server.error());
    tools::DataGenOptions options;
    options.lastMonth = lastMonth;
    options.clientCompanies = clients;
    if (!server.isPostgreSQL()) {
        options.outDir = server.serverName();
        tools::DataGenerator(options).run();
        return;
    }
    QTemporaryDir files;
    options.outDir = files.path();
    tools::DataGenerator(options).run();
    const QString name = QStringLiteral("korva_test_demo_load");
    {
        // The block ends the local handle before close() removes the connection, since Qt warns
        // about connections still in use when they are removed.
        QSqlDatabase admin = server.openAdmin(name);
        tools::copyToPostgres(files.path(), admin);
    }
    server.close(name);
}

AdoptedDemo::AdoptedDemo(const QString &user)
    : m_server(currentServer()),
      m_connectionName(QStringLiteral("adopted_demo_") + QUuid::createUuid().toString(QUuid::Id128))
{
    loadDemo(m_server, QDate(2025, 11, 1));
    m_connection = m_server.open(user, m_connectionName);
    m_database = std::make_unique<platform::db::Database>(QStringLiteral("Data_Base"));
    m_database->adopt(&m_connection);
}

AdoptedDemo::~AdoptedDemo()
{
    m_database->close();
    m_database.reset();
    // The member handle is dropped for the same reason: the component goes first, then this
    // handle, then the named connection.
    m_connection = QSqlDatabase();
    m_server.close(m_connectionName);
}

} // namespace testserver
