/*
 * Checks the yearly income statement and its companion statements (company list, branch,
 * cost-object and closing checks, lookups) against figures worked out by hand from the fixture's
 * rows. A report test creates a fixture, stages branch ids under key 2 and cost objects under key
 * 3 of KORVA.CLAUSULA_IN, binds the parameters, opens the statement and compares its rows as text.
 * Staged numbers belong to the session that wrote them, so staging comes first and goes through
 * the connection the report runs on. main repeats the tests once per server, and the fixture
 * follows the server of the running pass.
 */
#include "report_query/DreFixture.h"

#include "reports/core/IncomeStatementParameters.h"

#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QTest>

using platform::db::Dialect;
using platform::db::Query;

namespace {

const QString reportStatement = QStringLiteral("RelDemonstrativoResultadoAnual");

// The choices of one run, in the form the data rows vary them. The defaults give the widest
// report: every cost object, the head office, every account group and accounts without movement.
// Rows change a few fields, and `p = {}` brings the defaults back in between.
struct ReportParams
{
    // May also name a branch company: "2" reports on the chart of its head company 1.
    QString empresa = QStringLiteral("1");
    // The current year; the previous one is ano - 1. A year's period ends on 31/12 at midnight, so
    // a row dated noon of that day is outside.
    int ano = 2024;
    // 1 counts rows whatever their cost object, those without one included; 0 keeps the rows of
    // the objects staged under key 3.
    int todosObjCusto = 1;
    // Non-zero sums the postings except origin 9 in place of the balances, so 3.1.01 gives -800
    // for 2024 and not -1190.
    int desconsidera = 0;
    // "S" lists an account even when both years are zero; "N" keeps it if either year has a
    // figure.
    QString zero = QStringLiteral("S");
    QString incluirFilhos = QStringLiteral("S");
    // 0 drops the rows without a branch even when the id 0 is staged.
    int visualizaMatriz = 1;
    // "S" limits the report to group 04, in the accounts listed as well as in the sums of their
    // parents.
    QString contaResultado = QStringLiteral("N");
};

} // namespace

// Lets a ReportParams travel through a test data column. The macro specialises a Qt template and
// must stand at global scope, which is why the unnamed namespace closes before it and opens again
// after it.
Q_DECLARE_METATYPE(ReportParams)

namespace {

/// Binds `p` as a run does: through the run's parameters and their one strict binding.
void bind(Query &q, const ReportParams &p)
{
    IncomeStatementParameters run;
    run.empresa = p.empresa;
    run.ano = p.ano;
    run.todosObjCusto = p.todosObjCusto;
    run.desconsiderarEncerramento = p.desconsidera != 0;
    // Any text other than "S" counts as no, here and for the two other S/N choices.
    run.listarSemSaldo = p.zero == QLatin1String("S");
    run.objetosFilhos = p.incluirFilhos == QLatin1String("S");
    run.visualizaMatriz = p.visualizaMatriz;
    run.somenteResultado = p.contaResultado == QLatin1String("S");
    IncomeStatementParameters::bind(q, run.values());
}

/// One report row as "classification:current:sign:previous:sign", amounts with two decimals.
QStringList runReport(const ReportParams &p, const QString &databaseName = QStringLiteral("Data_Base"))
{
    // The database name picks the session whose staged rows the report sees; concurrentSessions
    // passes the names of its own sessions here.
    Query q;
    q.setDatabaseName(databaseName);
    q.loadStatement(reportStatement);
    bind(q, p);
    q.open();
    QStringList rows;
    for (q.first(); !q.eof(); q.next()) {
        // The classification comes with a trailing blank (see rowTexts). It is trimmed because the
        // expected rows are split at blanks by lines(), and two fixed decimals keep binary
        // rounding noise out of the comparison.
        rows << QStringLiteral("%1:%2:%3:%4:%5")
                    .arg(q.fieldByName(QStringLiteral("classificacao")).asString().trimmed())
                    .arg(q.fieldByName(QStringLiteral("saldo_atual_trimestre")).asFloat(), 0, 'f', 2)
                    .arg(q.fieldByName(QStringLiteral("sigla_saldo_atual_trimestre")).asString())
                    .arg(q.fieldByName(QStringLiteral("saldo_atual_trimestre_ant")).asFloat(), 0, 'f', 2)
                    .arg(q.fieldByName(QStringLiteral("sigla_saldo_atual_tri_ant")).asString());
    }
    return rows;
}

// Splits at blanks and drops empty parts, so literals joined across source lines may end in a
// blank. An expected text that itself holds a blank can't go through here; rowTexts compares the
// descriptions one by one for that reason.
QStringList lines(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Expects an open query and leaves it past its last row. Values come in the statement's order, so
// comparing the list checks the sorting too.
QStringList firstColumn(Query &q)
{
    QStringList values;
    for (q.first(); !q.eof(); q.next())
        values << q.field(0).asString();
    return values;
}

/// Parameter names of a statement, upper case, sorted, without duplicates.
QStringList parameterSet(const QString &text)
{
    // Upper case and no duplicates: one dialect may write a name in another case or use a
    // parameter more often than the other without counting as different.
    QStringList names;
    for (const QString &n : platform::db::parseParameters(text).names)
        names << n.toUpper();
    names.sort();
    names.removeDuplicates();
    return names;
}

/// Opens a check statement: "first|second" of its first row, "" without rows, "error" when the
/// server refuses it.
QString checkResult(Query &q, const QString &first, const QString &second)
{
    // Opening is inside the try because a refused conversion, such as "3a" to a number, shows up
    // when the server runs the statement. Only DatabaseError becomes "error"; another exception
    // would leave the function.
    try {
        q.open();
        if (q.isEmpty())
            return {};
        return q.fieldByName(first).asString() + QLatin1Char('|') + q.fieldByName(second).asString();
    } catch (const platform::db::DatabaseError &) {
        return QStringLiteral("error");
    }
}

} // namespace

// A slot with a _data companion runs once per data row. The slots that need a server build a
// fixture of their own, so rows they insert or delete do not reach the next test and the order of
// the slots is free.
class tst_ReportQuery : public QObject
{
    Q_OBJECT

private slots:
    void figures_data();
    void figures();
    void columnsInOrder();
    void rowTexts();
    void valuePerMetric();
    void valuePerMetricOfTheAccount();
    void rollUpBySegment();
    void resultGroupOnPostings_data();
    void resultGroupOnPostings();
    void nullAmounts_data();
    void nullAmounts();
    void dialectParity_data();
    void dialectParity();
    void companyList();
    void defaultBranches();
    void branchCheck_data();
    void branchCheck();
    void costObjectCheck_data();
    void costObjectCheck();
    void closingCheck_data();
    void closingCheck();
    void lookups();
    void concurrentSessions_data();
    void concurrentSessions();
};

// Expected rows come from the fixture's figures (DreFixture.cpp): each account sums itself and
// every account under its classification.
void tst_ReportQuery::figures_data()
{
    QTest::addColumn<QList<double>>("branchKeys");
    QTest::addColumn<QList<double>>("costObjects");
    QTest::addColumn<ReportParams>("params");
    QTest::addColumn<QStringList>("expected");

    // These are branch ids, not the codes a user types: 0 is the head office, 10 is branch 3 and
    // 11 is branch 5.
    const QList<double> allBranches{0, 10, 11};
    ReportParams p;
    // For 2024, 3.1.01 is -1000 - 200 + 10 = -1190: the +10 of 31/12 at midnight counts, the +7 at
    // noon and the +99 of 01/01/2025 do not. With -300 on 3.1.02, 3.1 is -1490, and with -50 on
    // 3.2.01, 3 is -1540. The -500 dated 01/01/2023 proves the first day of a year is inside.
    QTest::newRow("all branches with head office: roll-up, both years, boundaries of the period")
        << allBranches << QList<double>{} << p
        << lines("3:-1540.00:C:-540.00:C 3.1:-1490.00:C:-500.00:C 3.1.01:-1190.00:C:-500.00:C "
                 "3.1.02:-300.00:C:0.00:0 3.2:-50.00:C:-40.00:C 3.2.01:-50.00:C:-40.00:C "
                 "4:425.00:D:600.00:D 4.1:425.00:D:600.00:D 4.1.01:425.00:D:600.00:D 4.1.02:0.00:0:0.00:0");

    p = {};
    p.empresa = QStringLiteral("2");
    // Company 2 owns no accounts in the fixture, so without the step to its head company the
    // report would be empty. The expected rows equal those of company 1.
    QTest::newRow("a branch company reports on its head company's chart")
        << allBranches << QList<double>{} << p
        << lines("3:-1540.00:C:-540.00:C 3.1:-1490.00:C:-500.00:C 3.1.01:-1190.00:C:-500.00:C "
                 "3.1.02:-300.00:C:0.00:0 3.2:-50.00:C:-40.00:C 3.2.01:-50.00:C:-40.00:C "
                 "4:425.00:D:600.00:D 4.1:425.00:D:600.00:D 4.1.01:425.00:D:600.00:D 4.1.02:0.00:0:0.00:0");

    p = {};
    p.empresa = QStringLiteral("4");
    // The single balance is on 3.1; the parent 3 repeats it, and nothing of company 1 with the
    // same classifications is mixed in.
    QTest::newRow("another company: its own chart only")
        << QList<double>{0} << QList<double>{} << p << lines("3:-12345.00:C:0.00:0 3.1:-12345.00:C:0.00:0");

    p = {};
    p.zero = QStringLiteral("N");
    // The 0 is staged twice and the -200 still counts once. 3.2 stays although 2024 is zero,
    // because 2023 has -40; account 4 has no head-office balance in either year and goes.
    QTest::newRow("only the line 0: rows without a branch; accounts without movement left out")
        << QList<double>{0, 0} << QList<double>{} << p
        << lines("3:-200.00:C:-40.00:C 3.1:-200.00:C:0.00:0 3.1.01:-200.00:C:0.00:0 "
                 "3.2:0.00:0:-40.00:C 3.2.01:0.00:0:-40.00:C");

    p = {};
    p.visualizaMatriz = 0;
    // The id 0 is staged, yet visualizaMatriz = 0 wins: 3.1.01 loses the -200 and gives -1000 + 10
    // = -990, and 3.2.01 loses its -40 of 2023. The 600 of 2023 is missing because it belongs to
    // branch 11.
    QTest::newRow("branch 3 without the line 0: head-office rows count as zero")
        << QList<double>{0, 10} << QList<double>{} << p
        << lines("3:-1040.00:C:-500.00:C 3.1:-990.00:C:-500.00:C 3.1.01:-990.00:C:-500.00:C "
                 "3.1.02:0.00:0:0.00:0 3.2:-50.00:C:0.00:0 3.2.01:-50.00:C:0.00:0 "
                 "4:425.00:D:0.00:0 4.1:425.00:D:0.00:0 4.1.01:425.00:D:0.00:0 4.1.02:0.00:0:0.00:0");

    p = {};
    p.zero = QStringLiteral("N");
    // In binary floating point 0.1 + 0.2 - 0.3 is a tiny non-zero number. 3.1.02 must be missing
    // here: a plain test against zero on such a sum would list it as a row of 0.00.
    QTest::newRow("branch 3 with the line 0; 0.1 + 0.2 - 0.3 is no movement")
        << QList<double>{0, 10, 0} << QList<double>{} << p
        << lines("3:-1240.00:C:-540.00:C 3.1:-1190.00:C:-500.00:C 3.1.01:-1190.00:C:-500.00:C "
                 "3.2:-50.00:C:-40.00:C 3.2.01:-50.00:C:-40.00:C "
                 "4:425.00:D:0.00:0 4.1:425.00:D:0.00:0 4.1.01:425.00:D:0.00:0");

    p = {};
    p.visualizaMatriz = 0;
    // No branch staged means no branch chosen, not every branch. The ten accounts still appear,
    // since listing those without movement is on.
    QTest::newRow("blank branch list: every account 0,00")
        << QList<double>{} << QList<double>{} << p
        << lines("3:0.00:0:0.00:0 3.1:0.00:0:0.00:0 3.1.01:0.00:0:0.00:0 3.1.02:0.00:0:0.00:0 "
                 "3.2:0.00:0:0.00:0 3.2.01:0.00:0:0.00:0 4:0.00:0:0.00:0 4.1:0.00:0:0.00:0 "
                 "4.1.01:0.00:0:0.00:0 4.1.02:0.00:0:0.00:0");

    // p is kept from the row above, so visualizaMatriz is still 0 and only the listing choice
    // changes.
    p.zero = QStringLiteral("N");
    QTest::newRow("blank branch list without accounts lacking movement: no rows")
        << QList<double>{} << QList<double>{} << p << QStringList{};

    p = {};
    p.todosObjCusto = 0;
    p.incluirFilhos = QStringLiteral("N");
    p.zero = QStringLiteral("N");
    // Only rows on 20 itself count: -300 on 3.1.02 and 400 on 4.1.01, with 600 for 2023. The 25 on
    // object 22 and balances without a cost object are left out.
    QTest::newRow("cost object 20 alone")
        << allBranches << QList<double>{20} << p
        << lines("3:-300.00:C:0.00:0 3.1:-300.00:C:0.00:0 3.1.02:-300.00:C:0.00:0 "
                 "4:400.00:D:600.00:D 4.1:400.00:D:600.00:D 4.1.01:400.00:D:600.00:D");

    p.incluirFilhos = QStringLiteral("S");
    // Object 21 adds -50 and -40 on 3.2.01, and its child 22 adds 25 to the 400 on 4.1.01.
    // Reaching 22 from 20 takes two steps, so a search one level deep would give 400.
    QTest::newRow("cost object 20 with its descendants 21 and 22")
        << allBranches << QList<double>{20} << p
        << lines("3:-350.00:C:-40.00:C 3.1:-300.00:C:0.00:0 3.1.02:-300.00:C:0.00:0 "
                 "3.2:-50.00:C:-40.00:C 3.2.01:-50.00:C:-40.00:C "
                 "4:425.00:D:600.00:D 4.1:425.00:D:600.00:D 4.1.01:425.00:D:600.00:D");

    // p is unchanged. 21 brings its own -50 and the 25 of its child 22; the 400 and -300 on the
    // parent 20 stay out.
    QTest::newRow("cost object 21 with descendants: the parent 20 does not count")
        << allBranches << QList<double>{21} << p
        << lines("3:-50.00:C:-40.00:C 3.2:-50.00:C:-40.00:C 3.2.01:-50.00:C:-40.00:C "
                 "4:25.00:D:0.00:0 4.1:25.00:D:0.00:0 4.1.01:25.00:D:0.00:0");

    p = {};
    p.desconsidera = 1;
    p.zero = QStringLiteral("N");
    // The closing debits 3.1.01 with 800 on 31/12, which would cancel the sale of 800 credited in
    // March. Without origin 9 the -800 remains. The 150 on 4.1.01 is a head-office item and counts
    // through the id 0.
    QTest::newRow("postings without the closing (origin 9)")
        << QList<double>{0, 10} << QList<double>{} << p
        << lines("3:-800.00:C:-100.00:C 3.1:-800.00:C:-100.00:C 3.1.01:-800.00:C:-100.00:C "
                 "4:150.00:D:0.00:0 4.1:150.00:D:0.00:0 4.1.01:150.00:D:0.00:0");

    p.visualizaMatriz = 0;
    // Still on postings: the head-office 150 goes, and account 4 with it, as it has no movement
    // left in either year.
    QTest::newRow("postings without the head office")
        << QList<double>{0, 10} << QList<double>{} << p
        << lines("3:-800.00:C:-100.00:C 3.1:-800.00:C:-100.00:C 3.1.01:-800.00:C:-100.00:C");

    p = {};
    p.contaResultado = QStringLiteral("S");
    // 3 falls from -1540 to -1490 because the -50 of 3.2.01 is not rolled up. 3.1.02 and 4.1.02
    // stay as group 04 accounts, listed even without movement.
    QTest::newRow("result group only: 3.2 (group 05) neither listed nor summed into 3")
        << allBranches << QList<double>{} << p
        << lines("3:-1490.00:C:-500.00:C 3.1:-1490.00:C:-500.00:C 3.1.01:-1190.00:C:-500.00:C "
                 "3.1.02:-300.00:C:0.00:0 4:425.00:D:600.00:D 4.1:425.00:D:600.00:D "
                 "4.1.01:425.00:D:600.00:D 4.1.02:0.00:0:0.00:0");

    p = {};
    p.ano = 2025;
    p.zero = QStringLiteral("N");
    // The +99 of 01/01/2025 moves into the current year. The +7 of 31/12/2024 at noon is outside
    // the previous year as well: that column still shows -1190.
    QTest::newRow("year 2025: 2024 becomes the previous year")
        << allBranches << QList<double>{} << p
        << lines("3:99.00:D:-1540.00:C 3.1:99.00:D:-1490.00:C 3.1.01:99.00:D:-1190.00:C "
                 "3.1.02:0.00:0:-300.00:C 3.2:0.00:0:-50.00:C 3.2.01:0.00:0:-50.00:C "
                 "4:0.00:0:425.00:D 4.1:0.00:0:425.00:D 4.1.01:0.00:0:425.00:D");
}

void tst_ReportQuery::figures()
{
    QFETCH(QList<double>, branchKeys);
    QFETCH(QList<double>, costObjects);
    QFETCH(ReportParams, params);
    QFETCH(QStringList, expected);

    DreFixture fixture;
    // Staged on the fixture's own connection, the one its Data_Base component adopted, so that the
    // report opened afterwards sees the rows.
    for (double id : branchKeys)
        fixture.stage(2, id);
    for (double co : costObjects)
        fixture.stage(3, co);
    // The lists are compared as a whole: a missing, extra or misplaced account fails as surely as
    // a wrong amount.
    QCOMPARE(runReport(params), expected);
}

void tst_ReportQuery::columnsInOrder()
{
    DreFixture fixture;
    fixture.stage(2, 0);
    Query q;
    q.loadStatement(reportStatement);
    bind(q, {});
    q.open();
    const QStringList expected = lines(
        "saldo_atual_mes_1_ant valor_unidade_mes_1_ant sigla_saldo_atual_mes_1_ant saldo_atual_trimestre_ant "
        "sigla_saldo_atual_tri_ant saldo_atual_mes_1 valor_unidade_mes_1 sigla_saldo_atual_mes_1 "
        "saldo_atual_trimestre sigla_saldo_atual_trimestre classificacao descricao conta nivel groupheader");
    QCOMPARE(q.fieldNames(), expected);

    // The Oracle text's final select lists the same aliases in the same order.
    const QString oracle = platform::db::statementText(reportStatement, Dialect::Oracle);
    // Cuts from the last "SELECT " on, so aliases inside earlier subqueries cannot satisfy the
    // search.
    const QString finalSelect = oracle.mid(oracle.lastIndexOf(QLatin1String("SELECT ")));
    qsizetype at = 0;
    for (const QString &column : expected) {
        // The word boundary keeps saldo_atual_mes_1 from matching inside sigla_saldo_atual_mes_1,
        // and the end of line after it keeps it from matching saldo_atual_mes_1_ant. The text must
        // therefore end a line after each alias, and write it in lower case.
        const QRegularExpression alias(QStringLiteral("\\b%1\\s*,?\\s*$").arg(column),
                                       QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = alias.match(finalSelect, at);
        QVERIFY2(m.hasMatch(), qPrintable(column));
        // The next search starts behind this match, which turns a check for presence into a check
        // of order.
        at = m.capturedEnd();
    }
}

void tst_ReportQuery::rowTexts()
{
    DreFixture fixture;
    fixture.stage(2, 0);
    Query q;
    q.loadStatement(reportStatement);
    bind(q, {});
    q.open();
    // Company 1 has twelve accounts; 1 and 1.1 are of group 01 and do not belong in an income
    // statement.
    QCOMPARE(q.recordCount(), 10);
    QStringList descriptions, classifications, shortCodes, levels;
    for (q.first(); !q.eof(); q.next()) {
        classifications << q.fieldByName(QStringLiteral("CLASSIFICACAO")).asString();
        descriptions << q.fieldByName(QStringLiteral("DESCRICAO")).asString();
        shortCodes << q.fieldByName(QStringLiteral("CONTA")).asString();
        levels << q.fieldByName(QStringLiteral("NIVEL")).asString();
        QCOMPARE(q.fieldByName(QStringLiteral("GROUPHEADER")).asInteger(), 0);
    }
    // The trailing blank is part of the column's text and is checked untrimmed here.
    QCOMPARE(classifications.first(), QStringLiteral("3 "));
    QCOMPARE(classifications.at(2), QStringLiteral("3.1.01 "));
    QCOMPARE(descriptions.at(0), QStringLiteral("Receitas"));
    // Four blanks of indent for each level below the first: a level 2 account has four, a level 3
    // account eight.
    QCOMPARE(descriptions.at(1), QStringLiteral("    Receita bruta"));
    QCOMPARE(descriptions.at(3), QStringLiteral("        Serviços"));
    // The short code only for accounts without sub-accounts.
    QCOMPARE(shortCodes, (QStringList{QString(), QString(), QStringLiteral("3101"), QStringLiteral("3102"),
                                      QString(), QStringLiteral("3201"), QString(), QString(),
                                      QStringLiteral("4101"), QStringLiteral("4102")}));
    QCOMPARE(levels, lines("1 2 3 3 2 3 1 2 3 3"));
}

void tst_ReportQuery::valuePerMetric()
{
    // 3.1.01 has metric 1: December 2024 holds 10 units (June does not count); 2023 holds none.
    DreFixture fixture;
    for (double id : {0, 10, 11})
        fixture.stage(2, id);
    Query q;
    q.loadStatement(reportStatement);
    bind(q, {});
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const QString cls = q.fieldByName(QStringLiteral("classificacao")).asString().trimmed();
        const double atual = q.fieldByName(QStringLiteral("valor_unidade_mes_1")).asFloat();
        const double anterior = q.fieldByName(QStringLiteral("valor_unidade_mes_1_ant")).asFloat();
        // -1190 / 10 = -119. Counting June's 99 units would divide by 109. Accounts without a
        // metric give 0, the parents of 3.1.01 included, since the value per unit is not rolled
        // up.
        QCOMPARE(atual, cls == QLatin1String("3.1.01") ? -119.0 : 0.0);
        // 2023 has a balance of -500 but no quantity: the result is 0, not a division error or a
        // null.
        QCOMPARE(anterior, 0.0);
        // The month and quarter columns hold the same yearly figure, so they must agree on each
        // row.
        QCOMPARE(q.fieldByName(QStringLiteral("saldo_atual_mes_1")).asFloat(),
                 q.fieldByName(QStringLiteral("saldo_atual_trimestre")).asFloat());
        QCOMPARE(q.fieldByName(QStringLiteral("sigla_saldo_atual_mes_1_ant")).asString(),
                 q.fieldByName(QStringLiteral("sigla_saldo_atual_tri_ant")).asString());
    }
}

void tst_ReportQuery::valuePerMetricOfTheAccount()
{
    // Quantities of the account itself add to those of no account, in each year's December up to
    // its 31st at midnight: 2024 holds 10 + 5 units, 2023 holds 4 + 6 (the 31st at noon is out).
    DreFixture fixture;
    fixture.exec(QStringLiteral(
        "INSERT INTO KORVA_FIS.QUANTIDADE_METRICA_DRE VALUES (1, 1, 311, '2024-12-31 00:00:00', 5), "
        "(1, 1, NULL, '2023-12-10 00:00:00', 4), (1, 1, 311, '2023-12-01 00:00:00', 6), "
        "(1, 1, 311, '2023-12-31 12:00:00', 7), (1, 1, 312, '2023-12-20 00:00:00', 1000)"));
    for (double id : {0, 10, 11})
        fixture.stage(2, id);
    Query q;
    q.loadStatement(reportStatement);
    bind(q, {});
    q.open();
    int seen = 0;
    for (q.first(); !q.eof(); q.next()) {
        if (q.fieldByName(QStringLiteral("classificacao")).asString().trimmed() != QLatin1String("3.1.01"))
            continue;
        // Counted because the comparisons below would not run at all if the account were missing
        // from the report.
        ++seen;
        // The 1000 units of account 312 share the metric but belong to another account; counted in
        // 2023, they would turn -500 / 10 = -50 into -500 / 1010.
        QCOMPARE(q.fieldByName(QStringLiteral("valor_unidade_mes_1")).asFloat(), -1190.0 / 15);
        QCOMPARE(q.fieldByName(QStringLiteral("valor_unidade_mes_1_ant")).asFloat(), -500.0 / 10);
    }
    QCOMPARE(seen, 1);
}

void tst_ReportQuery::rollUpBySegment()
{
    // "3.10" is a sibling of "3.1", not one of its sub-accounts, though its text begins with "3.1".
    DreFixture fixture;
    fixture.exec("INSERT INTO KORVA_FIS.CONTA_CONTABIL VALUES (330, 1, '3.10', 'Aluguéis', 310, '04', NULL), "
                 "(331, 1, '3.10.01', 'Aluguel de salas', 31001, '04', NULL)");
    fixture.exec("INSERT INTO KORVA_FIS.SALDO_CONTA VALUES (331, '2024-07-31 00:00:00', 10, NULL, 0, 1000)");
    for (double id : {0, 10, 11})
        fixture.stage(2, id);
    ReportParams p;
    p.zero = QStringLiteral("N");
    // The -1000 on 3.10.01 reaches 3.10 and 3, so 3 is -1540 - 1000 = -2540, while 3.1 stays at
    // -1490; a match on the bare text "3.1" would make it -2490. In the order, 3.10 follows the
    // sub-accounts of 3.1.
    QCOMPARE(runReport(p),
             lines("3:-2540.00:C:-540.00:C 3.1:-1490.00:C:-500.00:C 3.1.01:-1190.00:C:-500.00:C "
                   "3.1.02:-300.00:C:0.00:0 3.10:-1000.00:C:0.00:0 3.10.01:-1000.00:C:0.00:0 "
                   "3.2:-50.00:C:-40.00:C 3.2.01:-50.00:C:-40.00:C "
                   "4:425.00:D:600.00:D 4.1:425.00:D:600.00:D 4.1.01:425.00:D:600.00:D"));
}

// The result-group choice on the postings path: an item on 3.2.01 (group 05) counts only when
// every group is reported.
void tst_ReportQuery::resultGroupOnPostings_data()
{
    QTest::addColumn<QString>("contaResultado");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("every group")
        << QStringLiteral("N")
        << lines("3:-870.00:C:-100.00:C 3.1:-800.00:C:-100.00:C 3.1.01:-800.00:C:-100.00:C "
                 "3.2:-70.00:C:0.00:0 3.2.01:-70.00:C:0.00:0 "
                 "4:150.00:D:0.00:0 4.1:150.00:D:0.00:0 4.1.01:150.00:D:0.00:0");
    QTest::newRow("result group only")
        << QStringLiteral("S")
        << lines("3:-800.00:C:-100.00:C 3.1:-800.00:C:-100.00:C 3.1.01:-800.00:C:-100.00:C "
                 "4:150.00:D:0.00:0 4.1:150.00:D:0.00:0 4.1.01:150.00:D:0.00:0");
}

void tst_ReportQuery::resultGroupOnPostings()
{
    QFETCH(QString, contaResultado);
    QFETCH(QStringList, expected);
    DreFixture fixture;
    // The item joins entry 1, a sale of 10/03/2024 with origin 1, so leaving out the closing does
    // not drop it. It adds -70 to 3.2.01, 3.2 and 3: -800 - 70 = -870.
    fixture.exec("INSERT INTO KORVA_FIS.ITEM_LANCAMENTO_CONTABIL VALUES (7, 1, 321, 10, NULL, 'C', 70)");
    for (double id : {0, 10})
        fixture.stage(2, id);
    ReportParams p;
    p.desconsidera = 1;
    p.zero = QStringLiteral("N");
    p.contaResultado = contaResultado;
    QCOMPARE(runReport(p), expected);
}

namespace {

// Our schema scripts refuse a NULL debit or credit, a host's own tables may not: the column
// constraints are lifted here so that real NULL rows reach the statement.
void allowNullAmounts(DreFixture &fixture)
{
    // PostgreSQL can drop the constraint in place, over a separate admin connection. The inner
    // block destroys the query and the connection handle before close() gets the name: Qt expects
    // no handle in use when a connection is removed.
    if (DreFixture::server() == testserver::ServerKind::PostgreSQL) {
        {
            QSqlDatabase admin = fixture.testServer().openAdmin(QStringLiteral("dre_fixture_admin"));
            QSqlQuery q(admin);
            QVERIFY2(q.exec("ALTER TABLE KORVA_FIS.SALDO_CONTA ALTER COLUMN TOTAL_DEBITO DROP NOT NULL, "
                            "ALTER COLUMN TOTAL_CREDITO DROP NOT NULL"),
                     qPrintable(q.lastError().text()));
        }
        fixture.testServer().close(QStringLiteral("dre_fixture_admin"));
        return;
    }
    // SQLite has no ALTER TABLE that drops NOT NULL, so the table is rebuilt: rename, create
    // without the constraints, copy, drop the old one.
    fixture.exec("ALTER TABLE KORVA_FIS.SALDO_CONTA RENAME TO SALDO_CONTA_ANTIGA");
    fixture.exec(
        "CREATE TABLE KORVA_FIS.SALDO_CONTA (CODIGO_CONTA_CONTABIL NUMERIC NOT NULL, DATA TIMESTAMP NOT "
        "NULL, ID_FILIAL NUMERIC, CODIGO_OBJETO_CUSTO NUMERIC, TOTAL_DEBITO NUMERIC, TOTAL_CREDITO NUMERIC)");
    // SELECT * copies by position, so the new table must keep the column order of the old one.
    fixture.exec("INSERT INTO KORVA_FIS.SALDO_CONTA SELECT * FROM KORVA_FIS.SALDO_CONTA_ANTIGA");
    fixture.exec("DROP TABLE KORVA_FIS.SALDO_CONTA_ANTIGA");
    // Created last because an index stays with a renamed table and keeps its name until that table
    // is dropped. SQLite takes the schema on the index name and wants the table name bare.
    fixture.exec(
        "CREATE INDEX KORVA_FIS.SALDO_CONTA_CONTA_DATA ON SALDO_CONTA (CODIGO_CONTA_CONTABIL, DATA)");
}

} // namespace

// A NULL debit or credit is no amount: the other side of the same row still counts.
void tst_ReportQuery::nullAmounts_data()
{
    QTest::addColumn<int>("account");
    QTest::addColumn<QVariant>("debit");
    QTest::addColumn<QVariant>("credit");
    QTest::addColumn<QStringList>("expected");

    // A null that still carries the type double, so the bound parameter is a typed NULL.
    const QVariant null = QVariant(QMetaType(QMetaType::Double));
    // NULL - 70 is NULL in SQL and would lose the credit. Taken as no amount, it gives -300 - 70 =
    // -370 on 3.1.02, -1560 on 3.1 and -1610 on 3.
    QTest::newRow("NULL debit: the credit of 70 counts")
        << 312 << null << QVariant(70.0)
        << lines("3:-1610.00:C 3.1:-1560.00:C 3.1.01:-1190.00:C 3.1.02:-370.00:C 4.1.02:0.00:0");
    // The other side of the same rule: -300 + 30 = -270 on 3.1.02, -1460 on 3.1 and -1510 on 3.
    QTest::newRow("NULL credit: the debit of 30 counts")
        << 312 << QVariant(30.0) << null
        << lines("3:-1510.00:C 3.1:-1460.00:C 3.1.01:-1190.00:C 3.1.02:-270.00:C 4.1.02:0.00:0");
    // No other balance on 4.1.02 can hide a lost amount here, so the row shows whether the NULL
    // spoils the account's whole sum.
    QTest::newRow("an account's only balance has a NULL debit")
        << 412 << null << QVariant(70.0)
        << lines("3:-1540.00:C 3.1:-1490.00:C 3.1.01:-1190.00:C 3.1.02:-300.00:C 4.1.02:-70.00:C");
    QTest::newRow("both NULL: no movement") << 412 << null << null
                                            << lines("3:-1540.00:C 3.1:-1490.00:C 3.1.01:-1190.00:C "
                                                     "3.1.02:-300.00:C 4.1.02:0.00:0");
}

void tst_ReportQuery::nullAmounts()
{
    QFETCH(int, account);
    QFETCH(QVariant, debit);
    QFETCH(QVariant, credit);
    QFETCH(QStringList, expected);

    DreFixture fixture;
    allowNullAmounts(fixture);
    fixture.exec("INSERT INTO KORVA_FIS.SALDO_CONTA VALUES (?, '2024-08-31 00:00:00', 11, NULL, ?, ?)",
                 {account, debit, credit});
    for (double id : {0, 10, 11})
        fixture.stage(2, id);
    QStringList current; // the current year's figures of the lines the row reaches
    for (const QString &row : runReport({})) {
        const QStringList f = row.split(QLatin1Char(':'));
        // The default parameters list accounts without movement, so 4.1.02 is present even at
        // zero. 3.1.01 is not touched by the added rows and must stay at -1190.
        if (QStringList{"3", "3.1", "3.1.01", "3.1.02", "4.1.02"}.contains(f[0]))
            current << f.mid(0, 3).join(QLatin1Char(':'));
    }
    QCOMPARE(current, expected);
}

void tst_ReportQuery::dialectParity_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"RelDemonstrativoResultadoAnual", "RelDemonstrativoResultadoAnual_Empresa",
                             "RelDemonstrativoResultadoAnual_Filial", "RelDemonstrativoResultadoAnual_Id",
                             "RelDemonstrativoResultadoAnual_ValidaObjetoCusto",
                             "RelDemonstrativoResultadoAnual_EncerramentoExercicio",
                             "RelDemonstrativoResultadoAnual_PesquisaFilial",
                             "RelDemonstrativoResultadoAnual_PesquisaObjetoCusto",
                             "RelDemonstrativoResultadoAnual_VerificaDados"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_ReportQuery::dialectParity()
{
    QFETCH(QString, name);
    const QString oracle = platform::db::statementText(name, Dialect::Oracle);
    const QRegularExpression tag(QStringLiteral("/\\*PRG ?# 83(78|80)\\*/"));
    // Checked on the Oracle text first: two texts without a tag would both capture an empty string
    // and pass the comparison below.
    QVERIFY(tag.match(oracle).hasMatch());
    for (const Dialect dialect : {Dialect::SQLite, Dialect::PostgreSQL}) {
        const QString text = platform::db::statementText(name, dialect);
        QCOMPARE(parameterSet(text), parameterSet(oracle));
        // This placeholder is replaced in the text before the statement is loaded, as lookups()
        // does, and is not a bound parameter, so it is counted separately.
        QCOMPARE(text.count(QLatin1String("{CODIGO_EMPRESA}")),
                 oracle.count(QLatin1String("{CODIGO_EMPRESA}")));
        QCOMPARE(tag.match(text).captured(), tag.match(oracle).captured());
    }
}

void tst_ReportQuery::companyList()
{
    DreFixture fixture;
    Query q;
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Empresa"));
    q.open();
    // Companies 2 and 3 are branches of 1: left out. Ordered by name.
    QCOMPARE(q.recordCount(), 2);
    q.first();
    QCOMPARE(q.fieldByName(QStringLiteral("código")).asInteger(), 1);
    // The display column joins the code, padded to two digits, and the name. Field names are asked
    // for in different cases on purpose of the lookup: "Empresa" here and "EMPRESA" below reach
    // the same column.
    QCOMPARE(q.fieldByName(QStringLiteral("Empresa")).asString(), QStringLiteral("01 - Alfa Comércio Ltda"));
    QCOMPARE(q.fieldByName(QStringLiteral("RAZAO SOCIAL")).asString(), QStringLiteral("Alfa Comércio Ltda"));
    QCOMPARE(q.fieldByName(QStringLiteral("CGC")).asString(), QStringLiteral("00.000.001/0001-00"));
    QCOMPARE(q.fieldByName(QStringLiteral("INSCRICAO_ESTADUAL")).asString(), QStringLiteral("IE-1"));
    QCOMPARE(q.fieldByName(QStringLiteral("ENDERECO")).asString(), QStringLiteral("Rua 1, 100"));
    QCOMPARE(q.fieldByName(QStringLiteral("CIDADE")).asString(), QStringLiteral("Cidade 1 - SP"));
    q.next();
    QCOMPARE(q.fieldByName(QStringLiteral("EMPRESA")).asString(), QStringLiteral("04 - Beta Serviços SA"));

    fixture.exec(QStringLiteral("DELETE FROM KORVA.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = 4"));
    // Closing and opening again runs the statement anew, so the company taken out of the permitted
    // list disappears.
    q.close();
    q.open();
    QCOMPARE(q.recordCount(), 1);
}

void tst_ReportQuery::defaultBranches()
{
    DreFixture fixture;
    Query q;
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Filial"));
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(1);
    q.open();
    QStringList codes;
    for (q.first(); !q.eof(); q.next())
        codes << q.fieldByName(QStringLiteral("codigo_filial")).asString();
    // The fixture has no branch row with code 0; the statement itself adds the head-office line.
    QCOMPARE(codes, lines("0 3 5")); // 7 is inactive
}

void tst_ReportQuery::branchCheck_data()
{
    // The typed line is a branch code and the result starts with the branch id, the number the
    // report tests stage: code 3 gives id 10.
    QTest::addColumn<double>("headCompany");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected"); // "id|name", "" for no row, "error"

    QTest::newRow("head office") << 1.0 << "0"
                                 << "0|Matriz";
    QTest::newRow("branch of the company") << 1.0 << "3"
                                           << "10|3-Alfa Filial Norte";
    QTest::newRow("blanks around the code") << 1.0 << " 5 "
                                            << "11|5-Alfa Filial Sul";
    QTest::newRow("inactive branch") << 1.0 << "7"
                                     << "";
    QTest::newRow("branch of another head company") << 4.0 << "3"
                                                    << "";
    QTest::newRow("unknown code") << 1.0 << "42"
                                  << "";
    QTest::newRow("not a number: the server refuses it") << 1.0 << "3a"
                                                         << "error";
}

void tst_ReportQuery::branchCheck()
{
    QFETCH(double, headCompany);
    QFETCH(QString, line);
    QFETCH(QString, expected);
    DreFixture fixture;
    Query q;
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Id"));
    q.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(headCompany);
    // Bound as text, as typed: the conversion to a number is left to the server, which accepts " 5
    // " and refuses "3a".
    q.paramByName(QStringLiteral("codigo_filial")).setAsString(line);
    QCOMPARE(checkResult(q, QStringLiteral("Id_Filial"), QStringLiteral("razao_filial")), expected);
}

void tst_ReportQuery::costObjectCheck_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("registered") << "21"
                                << "21|Loja centro";
    QTest::newRow("unknown") << "99"
                             << "";
    // A blank line is simply not found; it must not end as an error the way "x1" does.
    QTest::newRow("blank line") << ""
                                << "";
    QTest::newRow("not a number: the server refuses it") << "x1"
                                                         << "error";
}

void tst_ReportQuery::costObjectCheck()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    DreFixture fixture;
    Query q;
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_ValidaObjetoCusto"));
    q.paramByName(QStringLiteral("codigo_objeto_custo")).setAsString(line);
    QCOMPARE(checkResult(q, QStringLiteral("codigo_objeto_custo"), QStringLiteral("descricao")), expected);
}

void tst_ReportQuery::closingCheck_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("closed");
    QTest::newRow("2024 closed") << 2024 << true;
    // 2023 has a closing row, but with a cancellation date, so finding a row for the year is not
    // enough to call it closed.
    QTest::newRow("2023 closing cancelled") << 2023 << false;
    QTest::newRow("2022 without fiscal year") << 2022 << false;
}

void tst_ReportQuery::closingCheck()
{
    QFETCH(int, year);
    QFETCH(bool, closed);
    DreFixture fixture;
    Query q;
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_EncerramentoExercicio"));
    q.paramByName(QStringLiteral("ano")).setAsInteger(year);
    q.open();
    // The statement answers by having a row or not; the contents of the row do not matter here.
    QCOMPARE(!q.isEmpty(), closed);
}

void tst_ReportQuery::lookups()
{
    DreFixture fixture;
    const QString branchLookup = platform::db::statementText(
        QStringLiteral("RelDemonstrativoResultadoAnual_PesquisaFilial"), fixture.database().dialect());
    Query q;
    // replace() changes the string it is called on, so it works on a copy and the original keeps
    // its placeholder for the second lookup.
    q.setSqlText(QString(branchLookup).replace(QLatin1String("{CODIGO_EMPRESA}"), QLatin1String("1")));
    q.open();
    QCOMPARE(q.fieldNames(), (QStringList{QStringLiteral("Código"), QStringLiteral("Filial")}));
    QCOMPARE(firstColumn(q), lines("0 3 5"));
    q.close();
    fixture.exec(QStringLiteral("INSERT INTO KORVA_FIS.FILIAL VALUES (20, 4, 4, 8, 1, 1, 0)"));
    q.setSqlText(QString(branchLookup).replace(QLatin1String("{CODIGO_EMPRESA}"), QLatin1String("0")));
    q.open();
    QCOMPARE(firstColumn(q), lines("0 3 5 8")); // code 0: the branches of every company

    q.close();
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_PesquisaObjetoCusto"));
    q.open();
    QCOMPARE(q.fieldNames(), (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição")}));
    QCOMPARE(q.recordCount(), 4);
}

// Sessions of one user stage different branches and cost objects under the same keys, interleaved
// (each stages a row in turn, then all run): each gets the figures of its own choices alone.
void tst_ReportQuery::concurrentSessions_data()
{
    QTest::addColumn<int>("sessions");
    QTest::newRow("2 sessions") << 2;
    QTest::newRow("8 sessions") << 8;
}

void tst_ReportQuery::concurrentSessions()
{
    QFETCH(int, sessions);
    struct Choice
    {
        QList<double> branches;
        QList<double> costObjects; // empty: every cost object
        QString incluirFilhos;
    };
    // One choice per session, by index, so the session count must not exceed the eight entries. No
    // list is longer than three, the number of rounds in the staging loop below.
    const QList<Choice> choices{
        {{0, 10, 11}, {}, "S"}, {{10}, {20}, "S"},    {{0}, {}, "N"},    {{11}, {20}, "N"},
        {{10, 11}, {21}, "S"},  {{0, 10}, {30}, "S"}, {{10}, {21}, "N"}, {{0, 11}, {20, 30}, "S"},
    };
    const auto paramsOf = [](const Choice &c) {
        ReportParams p;
        p.todosObjCusto = c.costObjects.isEmpty() ? 1 : 0;
        p.incluirFilhos = c.incluirFilhos;
        return p;
    };
    DreFixture fixture;
    testserver::TestServer &server = fixture.testServer();

    // Owns its component and so can be moved but not copied, which is why the open sessions are
    // kept in a std::vector.
    struct Session
    {
        QString connectionName;
        std::unique_ptr<platform::db::Database> database;
    };
    const auto openSession = [&](int i) {
        Session s;
        s.connectionName = QStringLiteral("concurrent_%1").arg(i);
        QSqlDatabase db = server.open(QStringLiteral("ANA"), s.connectionName);
        s.database = std::make_unique<platform::db::Database>(QStringLiteral("Sessao_%1").arg(i));
        s.database->adopt(&db);
        return s;
    };
    // Like the fixture's stage(), but on the session's own connection. The false asks Qt for the
    // connection as it is, without opening it if it were closed.
    const auto stage = [&](const Session &s, int key, double value) {
        QSqlQuery q(QSqlDatabase::database(s.connectionName, false));
        QVERIFY(q.prepare(
            server.sql(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (?, ?)"))));
        q.addBindValue(key);
        q.addBindValue(value);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    };
    // The component lets go of the connection before the server closes it, the same order as in
    // the fixture's destructor.
    const auto closeSession = [&](Session &s) {
        s.database->close();
        s.database.reset();
        server.close(s.connectionName);
    };

    // Each choice alone.
    QList<QStringList> alone;
    for (int i = 0; i < sessions; ++i) {
        // Numbers from 100 on keep these names apart from those of the sessions opened together
        // later.
        Session s = openSession(100 + i);
        for (double b : choices[i].branches)
            stage(s, 2, b);
        for (double c : choices[i].costObjects)
            stage(s, 3, c);
        alone << runReport(paramsOf(choices[i]), s.database->databaseName());
        closeSession(s);
    }
    // Without a difference, a session that read another's rows would still pass. Choice 0 takes
    // every branch and object, choice 1 branch 10 with object 20 and its descendants.
    QVERIFY(alone[0] != alone[1]); // the choices give different figures

    // All at once, the staging interleaved row by row.
    std::vector<Session> open;
    for (int i = 0; i < sessions; ++i)
        open.push_back(openSession(i));
    // Round 0 stages the first value of session 0, then of session 1 and so on, before any session
    // adds its second. Shorter lists drop out of the later rounds.
    for (int key : {2, 3})
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i < sessions; ++i) {
                const QList<double> &values = key == 2 ? choices[i].branches : choices[i].costObjects;
                if (row < values.size())
                    stage(open[i], key, values[row]);
            }
    // The reports run from the last session to the first, against the staging order, while the
    // rows of all sessions are still in place.
    for (int i = sessions - 1; i >= 0; --i)
        QCOMPARE(runReport(paramsOf(choices[i]), open[i].database->databaseName()), alone[i]);

    // A session that ends takes its rows along; a new one starts empty.
    closeSession(open[0]);
    Session fresh = openSession(sessions);
    QSqlQuery count(QSqlDatabase::database(fresh.connectionName, false));
    QVERIFY(count.exec(server.sql(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN"))));
    QVERIFY(count.next());
    // Sessions 1 and up still hold staged rows at this point, so a zero shows both that the ended
    // session left nothing and that others' rows are not visible.
    QCOMPARE(count.value(0).toInt(), 0);
    count.finish();
    // Ending one session and starting another must not disturb the rows a third one staged
    // earlier.
    QCOMPARE(runReport(paramsOf(choices[1]), open[1].database->databaseName()), alone[1]);
    closeSession(fresh);
    for (int i = 1; i < sessions; ++i)
        closeSession(open[i]);
}

// One pass per server: the same test bodies on SQLite and on PostgreSQL.
int main(int argc, char *argv[])
{
    // Created once for both passes, since Qt needs an application object to find its SQL driver
    // plugins.
    QCoreApplication app(argc, argv);
    return testserver::forEachServer([&] {
        // A new test object for each pass; its fixtures ask for the current server when they are
        // built, so the test bodies need no server argument.
        tst_ReportQuery test;
        return QTest::qExec(&test, argc, argv);
    });
}
#include "tst_report_query.moc"
