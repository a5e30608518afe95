// How the servers run the report statement: the plans, not the figures (tst_report_query has those).
#include "report_query/DreFixture.h"

#include "platform/db/Statements.h"
#include "server/Connection.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <cstdio>

using platform::db::Dialect;

namespace {

bool onPostgres()
{
    return DreFixture::server() == testserver::ServerKind::PostgreSQL;
}

/// The report statement with its values as literals (EXPLAIN takes no parameters): company 1,
/// 2024 against 2023, every cost object, every account.
QString statementWithLiterals(int desconsidera)
{
    QString text = platform::db::statementText(QStringLiteral("RelDemonstrativoResultadoAnual"),
                                               onPostgres() ? Dialect::PostgreSQL : Dialect::SQLite);
    const QList<QPair<QString, QString>> literals{
        {QStringLiteral(":P_CODIGO_EMPRESA"), QStringLiteral("'1'")},
        {QStringLiteral(":ano_ant"), QStringLiteral("2023")},
        {QStringLiteral(":ano"), QStringLiteral("2024")},
        {QStringLiteral(":TODOS_OBJ_CUSTO"), QStringLiteral("1")},
        {QStringLiteral(":DESCONSIDERA_ENCERRAMENTO"), QString::number(desconsidera)},
        {QStringLiteral(":ZERO"), QStringLiteral("'S'")},
        {QStringLiteral(":INCLUIR_FILHOS"), QStringLiteral("'S'")},
        {QStringLiteral(":VISUALIZA_MATRIZ"), QStringLiteral("1")},
        {QStringLiteral(":CONTA_RESULTADO"), QStringLiteral("'N'")}};
    for (const auto &[name, value] : literals)
        text.replace(QRegularExpression(QRegularExpression::escape(name) + QStringLiteral("\\b")), value);
    return text;
}

/// The server's plan of `text` as one text: EXPLAIN `options` on PostgreSQL, EXPLAIN QUERY PLAN's
/// details on SQLite.
QString plan(DreFixture &fixture, const QString &text, const QString &options = QStringLiteral("COSTS OFF"))
{
    QSqlQuery explain(fixture.connection());
    const QString prefix =
        onPostgres() ? QStringLiteral("EXPLAIN (%1) ").arg(options) : QStringLiteral("EXPLAIN QUERY PLAN ");
    if (!explain.exec(prefix + text))
        qFatal("%s", qPrintable(explain.lastError().text()));
    QStringList lines;
    while (explain.next())
        lines << explain.value(onPostgres() ? 0 : 3).toString();
    return lines.join(QLatin1Char('\n'));
}

/// Gathers the tables' statistics, as the owner's maintenance does (on PostgreSQL only the owner
/// may; the test user is not).
void analyze(DreFixture &fixture)
{
    if (!onPostgres()) {
        fixture.exec(QStringLiteral("ANALYZE"));
        return;
    }
    const QString name = QStringLiteral("statement_plan_owner");
    {
        QSqlDatabase owner = fixture.testServer().openAdmin(name);
        QSqlQuery q(owner);
        if (!q.exec(QStringLiteral("ANALYZE korva_fis.conta_contabil, korva_fis.saldo_conta, "
                                   "korva_fis.lancamento_contabil, korva_fis.item_lancamento_contabil")))
            qFatal("%s", qPrintable(q.lastError().text()));
    }
    fixture.testServer().close(name);
}

} // namespace

class tst_StatementPlan : public QObject
{
    Q_OBJECT

private slots:
    void rollUpUsesClassificationRanges();
    void movementPass_data();
    void movementPass();
};

void tst_StatementPlan::rollUpUsesClassificationRanges()
{
    // The roll-up must read sub-accounts through the classification index, never per pair.
    DreFixture fixture;
    if (onPostgres()) {
        // With a chart of a few thousand accounts (as the scale data has) and sequential scans
        // made dear, the plan shows whether the byte-order index serves the classification range.
        fixture.exec(
            QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL SELECT 10000 + g, 1, '5.' || "
                           "lpad(g::text, 5, '0'), 'Conta', g, '04', NULL FROM generate_series(1, 5000) g"));
        analyze(fixture);
        fixture.exec(QStringLiteral("SET enable_seqscan = off"));
        const QString text = plan(fixture, statementWithLiterals(0));
        fixture.exec(QStringLiteral("RESET enable_seqscan"));
        const QRegularExpression range(
            QStringLiteral("Index (Only )?Scan using conta_contabil_classificacao[^\\n]*\\n\\s*"
                           "Index Cond: [^\\n]*codigo_empresa = [^\\n]*classificacao[^\\n]*>=[^\\n]*<"));
        QVERIFY2(range.match(text).hasMatch(), qPrintable(text));
        return;
    }
    const QString text = plan(fixture, statementWithLiterals(0));
    QVERIFY2(
        text.contains(QLatin1String("CONTA_CONTABIL_CLASSIFICACAO (CODIGO_EMPRESA=? AND CLASSIFICACAO>? AND "
                                    "CLASSIFICACAO<?)")),
        qPrintable(text));
}

// The pass over the movement on a database big enough for the planners to choose as they would
// on an office's server: 250,000 balance rows of the two years, or 60,000 postings of three items
// each over eight years. On PostgreSQL the balances are read by a parallel pass when the reported
// chart holds most of them, and by the (account, date) index, its own rows only, when another
// company's books hold most of them.
void tst_StatementPlan::movementPass_data()
{
    QTest::addColumn<int>("desconsidera");
    QTest::addColumn<QString>("account");  // of each row, by n
    QTest::addColumn<QString>("postgres"); // what PostgreSQL's plan must show (a pattern)
    QTest::addColumn<QString>("sqlite");   // what SQLite's must show
    const QString chart = QStringLiteral("CASE n % 3 WHEN 0 THEN 311 WHEN 1 THEN 312 ELSE 411 END");
    const QString balanceIndex = QStringLiteral("SEARCH S USING INDEX SALDO_CONTA_CONTA_DATA "
                                                "(CODIGO_CONTA_CONTABIL=? AND DATA>? AND DATA<?)");
    QTest::newRow("balances") << 0 << chart << QStringLiteral("Parallel Seq Scan on saldo_conta \\w+ \\(actual")
                              << balanceIndex;
    QTest::newRow("balances, most of them another company's")
        << 0 << QStringLiteral("CASE n % 10 WHEN 0 THEN 311 ELSE 901 END")
        << QStringLiteral("Parallel Seq Scan on saldo_conta \\w+ \\(never executed\\)[\\s\\S]*"
                          "(Index Scan using saldo_conta_conta_data on saldo_conta \\w+|"
                          "Bitmap Index Scan on saldo_conta_conta_data) \\(actual rows=[1-9]")
        << balanceIndex;
    QTest::newRow("postings, closing left out")
        << 1 << chart << QStringLiteral("Parallel Seq Scan on item_lancamento_contabil")
        << QStringLiteral(
               "SEARCH L USING COVERING INDEX LANCAMENTO_CONTABIL_DATA_ORIGEM (DATA>? AND DATA<?)\n"
               "SEARCH I USING COVERING INDEX ITEM_LANCAMENTO_MOVIMENTO (ID_LANCAMENTO_CONTABIL=?)");
}

void tst_StatementPlan::movementPass()
{
    QFETCH(int, desconsidera);
    QFETCH(QString, account);
    QFETCH(QString, postgres);
    QFETCH(QString, sqlite);
    DreFixture fixture;
    const QString numbers =
        onPostgres() ? QStringLiteral("generate_series(1, %1) g(n)")
                     : QStringLiteral("(WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s "
                                      "WHERE n < %1) SELECT n FROM s) g");
    // The last day of one of `months` months from January 2023 back, by n.
    const auto monthEnd = [](int months) {
        return onPostgres()
                   ? QStringLiteral("CAST(DATE '2024-12-31' - (n % %1) * INTERVAL '1 month' AS TIMESTAMP)")
                         .arg(months)
                   : QStringLiteral("date('2024-12-01', '-' || (n % %1) || ' months', '+1 month', "
                                    "'-1 day') || ' 00:00:00'")
                         .arg(months);
    };
    fixture.exec(QStringLiteral("BEGIN"));
    if (desconsidera == 0) {
        fixture.exec(
            QStringLiteral("INSERT INTO KORVA_FIS.SALDO_CONTA SELECT %1, %2, 10 + n % 2, NULL, n % 100, "
                           "n % 37 FROM %3")
                .arg(account, monthEnd(24), numbers.arg(250000)));
    } else {
        fixture.exec(
            QStringLiteral("INSERT INTO KORVA_FIS.LANCAMENTO_CONTABIL SELECT 100 + n, 1, %1, n % 10, "
                           "NULL FROM %2")
                .arg(monthEnd(96), numbers.arg(60000)));
        fixture.exec(
            QStringLiteral("INSERT INTO KORVA_FIS.ITEM_LANCAMENTO_CONTABIL SELECT 100 + n, 100 + n / 3, "
                           "%1, 10 + n % 2, NULL, CASE n % 2 WHEN 0 THEN 'D' ELSE 'C' END, n % 50 FROM %2")
                .arg(account, numbers.arg(180000)));
    }
    fixture.exec(QStringLiteral("COMMIT"));
    analyze(fixture);
    for (double id : {0, 10, 11})
        fixture.stage(2, id);
    const QString text = statementWithLiterals(desconsidera);
    if (onPostgres()) {
        // Parallel workers read the rows (a session's temporary table would keep them out), and
        // the sums fit in the default memory for sorts and hashes, never spilling to disk.
        fixture.exec(QStringLiteral("SET work_mem = '4MB'"));
        const QString shown =
            plan(fixture, text, QStringLiteral("ANALYZE, COSTS OFF, TIMING OFF, SUMMARY OFF"));
        QVERIFY2(shown.contains(QRegularExpression(postgres)), qPrintable(shown));
        QVERIFY2(!shown.contains(QLatin1String("external"), Qt::CaseInsensitive), qPrintable(shown));
        QVERIFY2(!shown.contains(QLatin1String("Disk:")), qPrintable(shown));
        QVERIFY2(!shown.contains(QRegularExpression(QStringLiteral("Batches: ([2-9]|[0-9]{2})"))),
                 qPrintable(shown));
        return;
    }
    const QString shown = plan(fixture, text);
    QVERIFY2(shown.contains(sqlite), qPrintable(shown));
}

// One pass per server: the same test bodies on SQLite and on PostgreSQL.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return testserver::forEachServer([&] {
        tst_StatementPlan test;
        return QTest::qExec(&test, argc, argv);
    });
}
#include "tst_statement_plan.moc"
