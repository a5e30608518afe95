#include "support/DemoServer.h"

#include "platform/Error.h"
#include "tools/DataGenerator.h"
#include "tools/PostgresCopy.h"

#include <QTemporaryDir>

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
        QSqlDatabase admin = server.openAdmin(name);
        tools::copyToPostgres(files.path(), admin);
    }
    server.close(name);
}

} // namespace testserver
