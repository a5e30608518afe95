/*
 * Generates one data set, reads its ledger drill-down from SQLite, copies the same files into
 * PostgreSQL and reads it again there. Both readings go through ledgerRows, which stages the
 * chosen branches and cost objects, runs the statement for three report lines and turns each row
 * into one text. The SQLite rows are the expected list and must be collected before the
 * comparison, which goes position by position, so row order counts as well as content.
 */
#include "LedgerParityTest.h"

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

/// Every column of every drill-down row of each line as text; numbers with all 17 digits of
/// their double.
QStringList ledgerRows(QSqlDatabase db, bool desconsidera, bool todosObjetos, bool matriz)
{
    const testserver::ServerKind kind = platform::db::dialectOf(db) == platform::db::Dialect::PostgreSQL
                                            ? testserver::ServerKind::PostgreSQL
                                            : testserver::ServerKind::SQLite;
    QSqlQuery stage(db);
    stage.exec(testserver::sessionSql(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN"), kind));
    // Every branch id (and the head office when chosen); cost objects 2 and 11 with their children.
    const QString insert = testserver::sessionSql(
        QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) SELECT 2, ID_FILIAL FROM KORVA_FIS.FILIAL "
                       "UNION ALL SELECT 2, 0 UNION ALL SELECT 3, 2 UNION ALL SELECT 3, 11"),
        kind);
    // The single text returned here cannot pass for a result: on SQLite it fails the check for
    // more than 20 rows, on PostgreSQL the comparison of sizes.
    if (!stage.exec(insert))
        return {QStringLiteral("staging failed")};

    // The wrapper takes over the session passed in, and each query finds it by name. The staged
    // rows belong to that session, so the statement has to run on it too.
    platform::db::Database database(QStringLiteral("ParidadeRazao"));
    database.adopt(&db);
    QStringList rows;
    for (const QString &linha : {QStringLiteral("3"), QStringLiteral("3.1"), QStringLiteral("4")}) {
        platform::db::Query q;
        q.setDatabaseName(database.databaseName());
        q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Razao"));
        q.paramByName(QStringLiteral("P_CODIGO_EMPRESA")).setAsString(QStringLiteral("1"));
        q.paramByName(QStringLiteral("ano")).setAsInteger(kLastMonth.year());
        // With the fixed last month in November 2025 these two parameters are 2025 and 2024.
        q.paramByName(QStringLiteral("ano_ant")).setAsInteger(kLastMonth.year() - 1);
        q.paramByName(QStringLiteral("TODOS_OBJ_CUSTO")).setAsFloat(todosObjetos ? 1 : 0);
        q.paramByName(QStringLiteral("DESCONSIDERA_ENCERRAMENTO")).setAsFloat(desconsidera ? 1 : 0);
        q.paramByName(QStringLiteral("INCLUIR_FILHOS")).setAsString(QStringLiteral("S"));
        q.paramByName(QStringLiteral("VISUALIZA_MATRIZ")).setAsFloat(matriz ? 1 : 0);
        q.paramByName(QStringLiteral("CONTA_RESULTADO")).setAsString(QStringLiteral("N"));
        q.paramByName(QStringLiteral("CLASSIFICACAO")).setAsString(linha);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            // The report line leads the text, so equal postings under '3' and '3.1' remain
            // distinguishable in a failure message.
            QStringList columns{linha};
            for (int i = 0; i < q.fieldCount(); ++i) {
                const platform::db::Field f = q.field(i);
                // Seventeen significant digits identify a double exactly, so two amounts that
                // differ in the last bit give different texts. The shorter default format could
                // make them look equal.
                columns << (f.dataType() == platform::db::FieldType::Float ? QString::number(f.asFloat(), 'g', 17)
                                                                           : f.asString());
            }
            rows << columns.join(QLatin1Char('|'));
        }
        q.close();
    }
    database.close();
    return rows;
}

} // namespace

void LedgerParityTest::sameLedgerRows_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("desconsidera");
    QTest::addColumn<bool>("todosObjetos");
    QTest::addColumn<bool>("matriz");
    // In these names "balances" goes with `desconsidera` false and "postings" with true.
    QTest::newRow("demo, balances, every cost object") << 1 << false << true << true;
    QTest::newRow("demo, postings, chosen cost objects, no head office") << 1 << true << false << false;
    QTest::newRow("scale 4, balances, chosen cost objects") << 4 << false << false << true;
}

void LedgerParityTest::sameLedgerRows()
{
    QFETCH(int, scale);
    QFETCH(bool, desconsidera);
    QFETCH(bool, todosObjetos);
    QFETCH(bool, matriz);
    QTemporaryDir dir;
    tools::DataGenOptions options;
    options.outDir = dir.path();
    options.scale = scale;
    options.lastMonth = kLastMonth;
    tools::DataGenerator(options).run();

    server::ServerSettings sqlite;
    sqlite.serverName = dir.path();
    sqlite.userName = QStringLiteral("KORVA");
    sqlite.connectionName = QStringLiteral("paridade_razao_sqlite");
    QStringList expected;
    {
        QSqlDatabase db = server::openConnection(sqlite);
        expected = ledgerRows(db, desconsidera, todosObjetos, matriz);
        db.close();
    }
    // The handle `db` has gone out of scope with the block above, as Qt requires before a
    // connection is removed.
    QSqlDatabase::removeDatabase(sqlite.connectionName);
    // Guards against a comparison of two empty or nearly empty lists, which would pass without
    // proving anything.
    QVERIFY(expected.size() > 20);

    testserver::TestServer pg(testserver::ServerKind::PostgreSQL);
    QVERIFY_SERVER(pg);
    {
        // The load has a connection of its own, whose handle ends with the block before the
        // connection is closed by name. The rows are then read in a fresh session.
        QSqlDatabase admin = pg.openAdmin(QStringLiteral("paridade_razao_carga"));
        tools::copyToPostgres(dir.path(), admin);
    }
    pg.close(QStringLiteral("paridade_razao_carga"));
    const QStringList actual = ledgerRows(pg.open(), desconsidera, todosObjetos, matriz);
    // Comes before the loop because a failed QCOMPARE leaves the test: past this line, at(i) is
    // within range for both lists.
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(actual.at(i), expected.at(i));
}
