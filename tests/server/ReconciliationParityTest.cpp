/*
 * Generates one data set and computes the reconciliation figures from it twice, first on SQLite
 * and then on PostgreSQL after copying the same files. The figures function stages the branches
 * and cost objects, walks the catalogue's reconciliation statements and makes one line of text
 * from each. The SQLite list is checked for its length and for real movement before it serves as
 * the expected value, so that two empty results cannot agree.
 */
#include "ReconciliationParityTest.h"

#include "support/TestServer.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "server/Connection.h"
#include "tools/DataGenerator.h"
#include "tools/PostgresCopy.h"

#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// A fixed last month: the current year open, the year before closed.
const QDate kLastMonth(2025, 11, 1);

// One set of report options, carried as a single test data column. The rows below fill it by
// position, so reordering the fields would silently change what they test.
struct Choices
{
    bool desconsidera = false;
    bool todosObjetos = true;
    bool matriz = true;
};

/// Each reconciliation statement of the catalogue as "name: previous year / this year" in cents,
/// with the branches 1 and 2 (and the head office when `matriz`) and the cost objects 2 and 11
/// with their children staged.
QStringList figures(QSqlDatabase db, const Choices &c)
{
    const testserver::ServerKind kind = platform::db::dialectOf(db) == platform::db::Dialect::PostgreSQL
                                            ? testserver::ServerKind::PostgreSQL
                                            : testserver::ServerKind::SQLite;
    QSqlQuery stage(db);
    stage.exec(testserver::sessionSql(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN"), kind));
    // Branch rows, the 0 row and the cost objects are staged whatever the options say; `c` reaches
    // the statements through their parameters alone.
    if (!stage.exec(testserver::sessionSql(
            QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) SELECT 2, ID_FILIAL FROM KORVA_FIS.FILIAL "
                           "WHERE CODIGO_FILIAL IN (1, 2) UNION ALL SELECT 2, 0 UNION ALL SELECT 3, 2 "
                           "UNION ALL SELECT 3, 11"),
            kind)))
        return {QStringLiteral("staging failed")};

    platform::db::Database database(QStringLiteral("ParidadeConciliacao"));
    database.adopt(&db);
    QStringList rows;
    // The names come from the SQLite catalogue on both servers, so both runs ask for the same
    // statements in the same order and the lists can be compared directly.
    for (const QString &name : platform::db::statementNames(platform::db::Dialect::SQLite)) {
        if (!name.startsWith(QStringLiteral("RelDemonstrativoResultadoAnual_Conciliacao")))
            continue;
        platform::db::Query q;
        q.setDatabaseName(database.databaseName());
        q.loadStatement(name);
        // The statements do not have to share one set of parameters: a name that a statement lacks
        // is skipped, so the same list of bindings serves them all.
        const auto bind = [&q](const char *param, const QVariant &value) {
            if (platform::db::Param *p = q.findParam(QString::fromLatin1(param)))
                p->setValue(value);
        };
        bind("P_CODIGO_EMPRESA", QStringLiteral("1"));
        bind("ano", kLastMonth.year());
        bind("ano_ant", kLastMonth.year() - 1);
        bind("DESCONSIDERA_ENCERRAMENTO", c.desconsidera ? 1.0 : 0.0);
        bind("TODOS_OBJ_CUSTO", c.todosObjetos ? 1.0 : 0.0);
        bind("VISUALIZA_MATRIZ", c.matriz ? 1.0 : 0.0);
        bind("INCLUIR_FILHOS", QStringLiteral("S"));
        q.open();
        // Rounding to whole cents absorbs the noise of binary fractions: 0.29 * 100 is slightly
        // below 29 as a double, and llround makes it 29 where truncation would give 28.
        rows << QStringLiteral("%1: %2 / %3")
                    .arg(name)
                    .arg(std::llround(q.fieldByName(QStringLiteral("MOV_ANT")).asFloat() * 100))
                    .arg(std::llround(q.fieldByName(QStringLiteral("MOV")).asFloat() * 100));
        q.close();
    }
    database.close();
    return rows;
}

} // namespace

// QTest's data columns store their values in a QVariant, which needs the type declared to Qt. The
// macro has to stand at global scope, after the type and before its first use as a column.
Q_DECLARE_METATYPE(Choices)

void ReconciliationParityTest::sameFigures_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<Choices>("choices");
    QTest::newRow("demo, balances, every cost object") << 1 << Choices{};
    QTest::newRow("demo, postings, chosen cost objects, no head office") << 1 << Choices{true, false, false};
    QTest::newRow("scale 4, balances, chosen cost objects") << 4 << Choices{false, false, true};
}

void ReconciliationParityTest::sameFigures()
{
    QFETCH(int, scale);
    QFETCH(Choices, choices);
    QTemporaryDir dir;
    tools::DataGenOptions options;
    options.outDir = dir.path();
    options.scale = scale;
    options.lastMonth = kLastMonth;
    tools::DataGenerator(options).run();

    server::ServerSettings sqlite;
    sqlite.serverName = dir.path();
    sqlite.userName = QStringLiteral("KORVA");
    sqlite.connectionName = QStringLiteral("paridade_conciliacao_sqlite");
    QStringList expected;
    {
        QSqlDatabase db = server::openConnection(sqlite);
        expected = figures(db, choices);
        db.close();
    }
    QSqlDatabase::removeDatabase(sqlite.connectionName);
    // Pins the number of statements found by prefix. A failed staging, which returns one line,
    // also stops here.
    QCOMPARE(expected.size(), 7);
    // Something to compare: the open year has movement (the closed one nets to zero in balances).
    const QString movimento = expected.filter(QStringLiteral("ConciliacaoMovimento: ")).value(0);
    // A line reads "name: previous / this", so "0 / 1500" passes and "1500 / 0" does not. value(0)
    // gives an empty string when no line matches, which the first condition catches.
    QVERIFY2(!movimento.isEmpty() && !movimento.endsWith(QStringLiteral("/ 0")),
             qPrintable(expected.join(QLatin1Char('\n'))));

    testserver::TestServer pg(testserver::ServerKind::PostgreSQL);
    QVERIFY_SERVER(pg);
    {
        QSqlDatabase admin = pg.openAdmin(QStringLiteral("paridade_conciliacao_carga"));
        tools::copyToPostgres(dir.path(), admin);
    }
    pg.close(QStringLiteral("paridade_conciliacao_carga"));
    // Compares names and figures in order; the staging message in place of the figures would fail
    // here as well.
    QCOMPARE(figures(pg.open(), choices), expected);
}
