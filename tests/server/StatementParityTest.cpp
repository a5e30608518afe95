#include "StatementParityTest.h"

#include "support/TestServer.h"

#include "reports/core/IncomeStatementParameters.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/money/Money.h"
#include "server/Connection.h"
#include "apps/datagen/DataGenerator.h"
#include "apps/datagen/PostgresCopy.h"

#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A fixed last month: the current year open, the year before closed.
const QDate kLastMonth(2025, 11, 1);

enum class Statements { Report, Ledger, Reconciliation };

struct Case
{
    Statements statements = Statements::Report;
    bool desconsidera = false;
    bool todosObjetos = true;
    bool matriz = true;
};

/// The run's parameters of a case: company 1, every account listed, cost objects' children in.
IncomeStatementParameters parameters(const Case &c)
{
    IncomeStatementParameters p;
    p.empresa = QStringLiteral("1");
    p.ano = kLastMonth.year();
    p.desconsiderarEncerramento = c.desconsidera;
    p.todosObjCusto = c.todosObjetos ? 1 : 0;
    p.visualizaMatriz = c.matriz ? 1 : 0;
    return p;
}

/// Every column of the open statement's rows as text, `prefix` first; numbers with all 17
/// digits of their double.
QStringList columns(platform::db::Query &q, const QString &prefix = {})
{
    QStringList rows;
    for (q.first(); !q.eof(); q.next()) {
        QStringList columns;
        if (!prefix.isEmpty())
            columns << prefix;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const platform::db::Field f = q.field(i);
            columns << (f.dataType() == platform::db::FieldType::Float ? QString::number(f.asFloat(), 'g', 17)
                                                                       : f.asString());
        }
        rows << columns.join(QLatin1Char('|'));
    }
    return rows;
}

/// A reconciliation figure's cents, as the reconciliation reads it.
QString cents(platform::db::Query &q, const char *field)
{
    const std::optional<platform::money::Money> m =
        platform::money::Money::fromVariant(q.fieldByName(QString::fromLatin1(field)).value());
    return m ? QString::number(m->cents()) : QStringLiteral("no amount");
}

/// The case's rows on `db`, with its branches and cost objects 2 and 11 (with their children)
/// staged: every branch for the report and the drill-down, branches 1 and 2 for the
/// reconciliation; the head office in each.
QStringList rows(QSqlDatabase db, const Case &c)
{
    const testserver::ServerKind kind = platform::db::dialectOf(db) == platform::db::Dialect::PostgreSQL
                                            ? testserver::ServerKind::PostgreSQL
                                            : testserver::ServerKind::SQLite;
    QSqlQuery stage(db);
    stage.exec(testserver::sessionSql(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN"), kind));
    const QString branches = c.statements == Statements::Reconciliation
                                 ? QStringLiteral(" WHERE CODIGO_FILIAL IN (1, 2)")
                                 : QString();
    if (!stage.exec(testserver::sessionSql(
            QStringLiteral(
                "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) SELECT 2, ID_FILIAL FROM KORVA_FIS.FILIAL") +
                branches +
                QStringLiteral(" UNION ALL SELECT 2, 0 UNION ALL SELECT 3, 2 UNION ALL SELECT 3, 11"),
            kind)))
        return {QStringLiteral("staging failed")};

    platform::db::Database database(QStringLiteral("Paridade"));
    database.adopt(&db);
    const IncomeStatementParameters p = parameters(c);
    QStringList result;
    const auto query = [&](const QString &name, platform::db::Query &q) {
        q.setObjectName(name);
        q.setDatabaseName(database.databaseName());
        q.loadStatement(name);
    };
    switch (c.statements) {
    case Statements::Report: {
        platform::db::Query q;
        query(QStringLiteral("RelDemonstrativoResultadoAnual"), q);
        IncomeStatementParameters::bind(q, p.values());
        q.open();
        result = columns(q);
        break;
    }
    case Statements::Ledger:
        for (const QString &linha : {QStringLiteral("3"), QStringLiteral("3.1"), QStringLiteral("4")}) {
            platform::db::Query q;
            query(QStringLiteral("RelDemonstrativoResultadoAnual_Razao"), q);
            p.bindTo(q, {{QStringLiteral("CLASSIFICACAO"), linha}});
            q.open();
            result << columns(q, linha);
        }
        break;
    case Statements::Reconciliation:
        for (const QString &name : platform::db::statementNames(platform::db::Dialect::SQLite)) {
            if (!name.startsWith(QStringLiteral("RelDemonstrativoResultadoAnual_Conciliacao")))
                continue;
            platform::db::Query q;
            query(name, q);
            p.bindTo(q);
            q.open();
            // Every figure of the row: the movement, and each line of the lines' statement.
            for (int i = 0; i < q.fieldCount(); ++i) {
                const QString field = q.fieldNames().at(i).toUpper();
                result << QStringLiteral("%1 %2: %3").arg(name, field, cents(q, qPrintable(field)));
            }
        }
        break;
    }
    database.close();
    return result;
}

} // namespace

Q_DECLARE_METATYPE(Case)

void StatementParityTest::sameRows_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<Case>("c");
    const QList<std::pair<const char *, Statements>> kinds{{"report", Statements::Report},
                                                           {"drill-down", Statements::Ledger},
                                                           {"reconciliation", Statements::Reconciliation}};
    for (const auto &[name, statements] : kinds) {
        const QString n = QString::fromLatin1(name);
        // The report statement always shows the head office; the others also leave it out.
        const bool matriz = statements == Statements::Report;
        QTest::newRow(qPrintable(n + QStringLiteral(": demo, balances, every cost object")))
            << 1 << Case{statements, false, true, true};
        QTest::newRow(qPrintable(n + QStringLiteral(": demo, postings, chosen cost objects")))
            << 1 << Case{statements, true, false, matriz};
        QTest::newRow(qPrintable(n + QStringLiteral(": scale 4, balances, chosen cost objects")))
            << 4 << Case{statements, false, false, true};
    }
}

void StatementParityTest::sameRows()
{
    QFETCH(int, scale);
    QFETCH(Case, c);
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
        expected = rows(db, c);
        db.close();
    }
    QSqlDatabase::removeDatabase(sqlite.connectionName);
    if (c.statements == Statements::Reconciliation) {
        // The lines' statement (movement and five lines, both years) and the informative one.
        QCOMPARE(expected.size(), 14);
        // Something to compare: the open year has movement (the closed one nets to zero in balances).
        const QString movimento = expected.filter(QStringLiteral("Conciliacao MOV: ")).value(0);
        QVERIFY2(!movimento.isEmpty() && !movimento.endsWith(QStringLiteral(": 0")),
                 qPrintable(expected.join(QLatin1Char('\n'))));
    } else {
        QVERIFY(expected.size() > 20);
    }

    testserver::TestServer pg(testserver::ServerKind::PostgreSQL);
    QVERIFY_SERVER(pg);
    {
        QSqlDatabase admin = pg.openAdmin(QStringLiteral("paridade_carga"));
        tools::copyToPostgres(dir.path(), admin);
    }
    pg.close(QStringLiteral("paridade_carga"));
    const QStringList actual = rows(pg.open(), c);
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(actual.at(i), expected.at(i));
}
