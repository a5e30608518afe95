/*
 * Runs one annual report on SQLite and on PostgreSQL over the same generated data and compares the
 * output row by row. sameReportRows generates a database into a temporary folder, reads the report
 * there, copies that folder into a PostgreSQL test server and reads the report again. reportRows
 * does the reading for both: it stages the filter values in the session table CLAUSULA_IN, binds
 * the parameters and turns each row into one line of text.
 */
#include "ServerParityTest.h"

#include "support/TestServer.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "server/Connection.h"
#include "tools/DataGenerator.h"
#include "tools/PostgresCopy.h"

#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A fixed last month: the current year open, the year before closed.
const QDate kLastMonth(2025, 11, 1);

/// Every column of every report row as text; numbers with all 17 digits of their double.
QStringList reportRows(QSqlDatabase db, bool desconsidera, bool todosObjetos)
{
    const bool postgresql = platform::db::dialectOf(db) == platform::db::Dialect::PostgreSQL;
    QSqlQuery stage(db);
    // The filter rows are cleared first, so that only the ones staged below take part. CHAVE 2
    // will hold the branches, with 0 for the head office, and CHAVE 3 the cost objects.
    stage.exec(testserver::sessionSql(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN"),
                                      postgresql ? testserver::ServerKind::PostgreSQL
                                                 : testserver::ServerKind::SQLite));
    // Every branch id and the head office; cost objects 2 and 11 with their children.
    const QString insert = testserver::sessionSql(
        QStringLiteral(
            "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) SELECT 2, ID_FILIAL FROM KORVA_FIS.FILIAL "
            "UNION ALL SELECT 2, 0 UNION ALL SELECT 3, 2 UNION ALL SELECT 3, 11"),
        postgresql ? testserver::ServerKind::PostgreSQL : testserver::ServerKind::SQLite);
    // A failure comes back as a single row, which cannot pass: the SQLite side needs more than 20
    // rows and the PostgreSQL side must match its count.
    if (!stage.exec(insert))
        return {QStringLiteral("staging failed")};

    platform::db::Database database(QStringLiteral("Paridade"));
    database.adopt(&db);
    platform::db::Query q;
    q.setDatabaseName(database.databaseName());
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual"));
    q.paramByName(QStringLiteral("P_CODIGO_EMPRESA")).setAsString(QStringLiteral("1"));
    // With the last month in November 2025, the report compares 2025 with 2024.
    q.paramByName(QStringLiteral("ano")).setAsInteger(kLastMonth.year());
    q.paramByName(QStringLiteral("ano_ant")).setAsInteger(kLastMonth.year() - 1);
    q.paramByName(QStringLiteral("TODOS_OBJ_CUSTO")).setAsFloat(todosObjetos ? 1 : 0);
    q.paramByName(QStringLiteral("DESCONSIDERA_ENCERRAMENTO")).setAsFloat(desconsidera ? 1 : 0);
    q.paramByName(QStringLiteral("ZERO")).setAsString(QStringLiteral("S"));
    q.paramByName(QStringLiteral("INCLUIR_FILHOS")).setAsString(QStringLiteral("S"));
    q.paramByName(QStringLiteral("VISUALIZA_MATRIZ")).setAsFloat(1);
    q.paramByName(QStringLiteral("CONTA_RESULTADO")).setAsString(QStringLiteral("N"));
    q.open();
    QStringList rows;
    for (q.first(); !q.eof(); q.next()) {
        QStringList columns;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const platform::db::Field f = q.field(i);
            // Seventeen significant digits give two different doubles different texts, so
            // comparing the lines compares the amounts exactly.
            columns << (f.dataType() == platform::db::FieldType::Float ? QString::number(f.asFloat(), 'g', 17)
                                                                       : f.asString());
        }
        rows << columns.join(QLatin1Char('|'));
    }
    q.close();
    database.close();
    return rows;
}

} // namespace

void ServerParityTest::sameReportRows_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("desconsidera");
    QTest::addColumn<bool>("todosObjetos");
    QTest::newRow("demo, balances, every cost object") << 1 << false << true;
    QTest::newRow("demo, postings, chosen cost objects") << 1 << true << false;
    QTest::newRow("scale 4, balances, chosen cost objects") << 4 << false << false;
}

void ServerParityTest::sameReportRows()
{
    QFETCH(int, scale);
    QFETCH(bool, desconsidera);
    QFETCH(bool, todosObjetos);
    QTemporaryDir dir;
    tools::DataGenOptions options;
    options.outDir = dir.path();
    options.scale = scale;
    options.lastMonth = kLastMonth;
    tools::DataGenerator(options).run();

    server::ServerSettings sqlite;
    sqlite.serverName = dir.path();
    sqlite.userName = QStringLiteral("KORVA");
    sqlite.connectionName = QStringLiteral("paridade_sqlite");
    QStringList expected;
    {
        QSqlDatabase db = server::openConnection(sqlite);
        expected = reportRows(db, desconsidera, todosObjetos);
        db.close();
    }
    // The inner block has ended by now, so its handle is gone; Qt warns that a connection is still
    // in use if one is left when it is removed.
    QSqlDatabase::removeDatabase(sqlite.connectionName);
    // Guards against a hollow success, as two empty reports would also be equal.
    QVERIFY(expected.size() > 20);

    testserver::TestServer pg(testserver::ServerKind::PostgreSQL);
    QVERIFY_SERVER(pg);
    {
        QSqlDatabase admin = pg.openAdmin(QStringLiteral("paridade_carga"));
        tools::copyToPostgres(dir.path(), admin);
    }
    pg.close(QStringLiteral("paridade_carga"));
    const QStringList actual = reportRows(pg.open(), desconsidera, todosObjetos);
    // The counts are compared first so that at(i) stays in range in the loop. Rows are matched by
    // position, so their order has to agree too.
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(actual.at(i), expected.at(i));
}
