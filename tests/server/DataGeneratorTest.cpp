/*
 * Runs the demo data generator into temporary folders and checks the databases it writes with SQL,
 * through EmptyServerFixture. initTestCase generates one set with scale 1 and seed 1; the demo
 * tests share that folder, each through connections of its own. Tests of seeds, scale, reruns and
 * unusable folders generate their own output. Every run gets the same fixed last month, so the
 * years, months and counts expected below do not move with the calendar.
 */
#include "DataGeneratorTest.h"

#include "EmptyServerFixture.h"

#include "apps/datagen/DataGenerator.h"
#include "platform/Error.h"

#include <QDir>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

/// Row count and column sums of every demo table: equal fingerprints, equal data.
QStringList fingerprint(QSqlDatabase db)
{
    // GROUP_CONCAT joins values in the order SQLite visits the rows, so it reacts to changed text
    // and to changed row order. TOTAL gives 0.0 where SUM would give NULL on an empty table.
    // Products such as ID_FILIAL * CODIGO_FILIAL tie two columns together, so values swapped
    // between rows show up too.
    const QStringList probes = {
        "SELECT COUNT(*), TOTAL(LENGTH(LOGOTIPO)), GROUP_CONCAT(RAZAO_SOCIAL) FROM KORVA_FIS.EMPRESA",
        "SELECT COUNT(*), TOTAL(ID_FILIAL * CODIGO_FILIAL) FROM KORVA_FIS.FILIAL",
        "SELECT COUNT(*), GROUP_CONCAT(CLASSIFICACAO) FROM KORVA_FIS.CONTA_CONTABIL",
        "SELECT COUNT(*), TOTAL(TOTAL_DEBITO), TOTAL(TOTAL_CREDITO), TOTAL(CODIGO_CONTA_CONTABIL * "
        "ID_FILIAL), "
        "TOTAL(CODIGO_OBJETO_CUSTO) FROM KORVA_FIS.SALDO_CONTA",
        "SELECT COUNT(*), GROUP_CONCAT(DATA), TOTAL(ORIGEM) FROM KORVA_FIS.LANCAMENTO_CONTABIL",
        "SELECT COUNT(*), TOTAL(VALOR), TOTAL(CODIGO_CONTA_CONTABIL) FROM KORVA_FIS.ITEM_LANCAMENTO_CONTABIL",
        "SELECT COUNT(*), TOTAL(QUANTIDADE) FROM KORVA_FIS.QUANTIDADE_METRICA_DRE",
        "SELECT COUNT(*) FROM KORVA_GER.OBJETO_CUSTO",
    };
    // One failing probe makes the whole result empty, so a caller must rule out an empty list
    // before it takes two equal fingerprints as equal data.
    QStringList result;
    for (const QString &probe : probes) {
        QSqlQuery query(db);
        if (!query.exec(probe) || !query.next())
            return {};
        for (int i = 0; i < query.record().count(); ++i)
            result << query.value(i).toString();
    }
    return result;
}

// A fixed last month: 2024 is the closed year, 2025 the open one, up to November.
const QDate lastMonth(2025, 11, 1);

// Hands the folder back so that a call can stand directly as the argument of an
// EmptyServerFixture.
QString generate(const QString &folder, int scale, std::uint64_t seed)
{
    tools::DataGenerator({folder, scale, seed, lastMonth}).run();
    return folder;
}

} // namespace

// Qt Test runs this once before the other tests. If the temporary folder or the generator fails
// here, they have no demo set to open.
void DataGeneratorTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_demo = generate(m_dir.filePath("demo"), 1, 1);
}

// The two runs with seed 7 write to different folders, so their equality comes from the generator
// and not from reading the same files twice. The shared demo, made with seed 1, is the
// counterexample.
void DataGeneratorTest::sameSeedGivesSameData()
{
    EmptyServerFixture first(generate(m_dir.filePath("seed7a"), 1, 7));
    EmptyServerFixture second(generate(m_dir.filePath("seed7b"), 1, 7));
    EmptyServerFixture other(m_demo);
    const QStringList a = fingerprint(first.open());
    // Without this, two fingerprints that both failed would compare as equal.
    QVERIFY(!a.isEmpty());
    QCOMPARE(fingerprint(second.open()), a);
    QVERIFY(fingerprint(other.open()) != a); // the seed is really used
}

void DataGeneratorTest::demoCompaniesAndBranches()
{
    EmptyServerFixture fixture(m_demo);
    QSqlDatabase db = fixture.open();
    QCOMPARE(scalar(db, "SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1").toString(),
             QStringLiteral("Comércio São João Ltda"));
    // The group head's logo is a Windows bitmap.
    const QByteArray logo =
        scalar(db, "SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1").toByteArray();
    // BM is the signature a BMP file starts with. The next check decodes the image as well, since
    // two right bytes do not make a readable bitmap.
    QVERIFY(logo.startsWith("BM"));
    QVERIFY(!QImage::fromData(logo, "BMP").isNull());
    QVERIFY(scalar(db, "SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 3").isNull());

    // A company that is nobody's branch, affiliated and non-affiliated branches, an inactive one,
    // one outside the default list, a negative code, and code 0.
    QCOMPARE(scalar(db, "SELECT COUNT(*) FROM KORVA_FIS.FILIAL WHERE CODIGO_EMPRESA_FILIAL = 5").toInt(), 0);
    // Each condition is put after WHERE and counted over the whole FILIAL table, so one that names
    // no company counts branches of all companies. Adding a branch to the demo can therefore
    // change several of these numbers.
    const QList<std::pair<const char *, int>> expectations = {
        {"CODIGO_EMPRESA = 1 AND COLIGADA = 0 AND ATIVO = 1 AND PADRAO = 1 AND CODIGO_FILIAL > 0", 2},
        {"CODIGO_EMPRESA = 1 AND COLIGADA = 1 AND CODIGO_EMPRESA <> CODIGO_EMPRESA_FILIAL", 1},
        {"ATIVO = 0", 1},
        {"PADRAO = 0 AND ATIVO = 1 AND COLIGADA = 0", 1},
        {"CODIGO_FILIAL < 0", 1},
        {"CODIGO_FILIAL = 0", 1},
        {"CODIGO_EMPRESA = 5", 1},
    };
    for (const auto &[where, count] : expectations)
        QCOMPARE(
            scalar(db, QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.FILIAL WHERE %1").arg(where)).toInt(),
            count);
}

void DataGeneratorTest::demoChartAndMetrics()
{
    EmptyServerFixture fixture(m_demo);
    QSqlDatabase db = fixture.open();
    // Five levels are the five dotted parts of a classification such as 3.1.01.001.0001.
    QCOMPARE(scalar(db, "SELECT MAX(PKG_CONTA_CONTABIL_NIVEL(CLASSIFICACAO)) FROM KORVA_FIS.CONTA_CONTABIL")
                 .toInt(),
             5);
    // Only top-level accounts have no dot. The expected text also fixes the order in which they
    // are found.
    QCOMPARE(scalar(db, "SELECT GROUP_CONCAT(CLASSIFICACAO) FROM KORVA_FIS.CONTA_CONTABIL "
                        "WHERE CODIGO_EMPRESA = 1 AND CLASSIFICACAO NOT LIKE '%.%'")
                 .toString(),
             QStringLiteral("1,2,3,4,5"));
    // Group "04" and other groups among the result accounts, so the group filter shows a difference.
    QVERIFY(scalar(db, "SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL WHERE CLASSIFICACAO >= '3' "
                       "AND GRUPO_CONTAS = '04'")
                .toInt() > 0);
    // The classification is compared as text: 3, 3.1.01 and 4.2 all sort at or after '3', while
    // everything under 1 and 2 sorts before it.
    QVERIFY(scalar(db, "SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL WHERE CLASSIFICACAO >= '3' "
                       "AND GRUPO_CONTAS <> '04'")
                .toInt() > 0);
    // Metrics: a December quantity for sales, a zero one for head count.
    QVERIFY(scalar(db, "SELECT PKG_CONTA_CONTABIL_QUANTIDADE_METRICA_DRE(1, '2024-12-01 00:00:00', "
                       "'2024-12-31 00:00:00', NULL, 1)")
                .toDouble() > 0);
    // The same call as above with metric 3 in place of 1, for the same company and December.
    QCOMPARE(scalar(db, "SELECT PKG_CONTA_CONTABIL_QUANTIDADE_METRICA_DRE(1, '2024-12-01 00:00:00', "
                        "'2024-12-31 00:00:00', NULL, 3)")
                 .toDouble(),
             0.0);
    // A three-level cost-object tree with leaves at every level.
    QCOMPARE(
        scalar(
            db,
            "WITH RECURSIVE t(c, n) AS (SELECT CODIGO_OBJETO_CUSTO, 1 FROM KORVA_GER.OBJETO_CUSTO "
            "WHERE CODIGO_OBJETO_CUSTO_PAI IS NULL UNION ALL SELECT o.CODIGO_OBJETO_CUSTO, t.n + 1 "
            "FROM KORVA_GER.OBJETO_CUSTO o JOIN t ON o.CODIGO_OBJETO_CUSTO_PAI = t.c) SELECT MAX(n) FROM t")
            .toInt(),
        3);
}

// Checks that the two ways of storing movement agree, then that the demo has the variety the
// report needs. Debits count as plus and credits as minus on both sides: a credit of 100.00 is
// -100.00 in the balances and in the posting lines. A posting balances when its lines, signed this
// way, add up to zero.
void DataGeneratorTest::demoMovement()
{
    EmptyServerFixture fixture(m_demo);
    QSqlDatabase db = fixture.open();
    // Balances are the postings summed by account, month, branch and cost object.
    const QString salesAccount =
        QStringLiteral("SELECT CODIGO_CONTA_CONTABIL FROM KORVA_FIS.CONTA_CONTABIL "
                       "WHERE CODIGO_EMPRESA = 1 AND CLASSIFICACAO = '3.1.01.001.0001'");
    // TOTAL adds floating-point values, in a different order and grouping on each side, so both
    // are rounded to cents before they are compared for equality.
    QCOMPARE(scalar(db, QStringLiteral(
                            "SELECT ROUND(TOTAL(TOTAL_DEBITO - TOTAL_CREDITO), 2) FROM KORVA_FIS.SALDO_CONTA "
                            "WHERE CODIGO_CONTA_CONTABIL = (%1)")
                            .arg(salesAccount))
                 .toDouble(),
             scalar(db, QStringLiteral(
                            "SELECT ROUND(TOTAL(CASE TIPO WHEN 'D' THEN VALOR ELSE -VALOR END), 2) "
                            "FROM KORVA_FIS.ITEM_LANCAMENTO_CONTABIL WHERE CODIGO_CONTA_CONTABIL = (%1)")
                            .arg(salesAccount))
                 .toDouble());
    // Every posting balances.
    QCOMPARE(
        scalar(db,
               "SELECT COUNT(*) FROM (SELECT ID_LANCAMENTO_CONTABIL FROM KORVA_FIS.ITEM_LANCAMENTO_CONTABIL "
               "GROUP BY 1 HAVING ROUND(TOTAL(CASE TIPO WHEN 'D' THEN VALOR ELSE -VALOR END), 2) <> 0)")
            .toInt(),
        0);
    // Balances with and without branch and cost object, in both years.
    for (const char *where : {"ID_FILIAL IS NULL", "ID_FILIAL IS NOT NULL", "CODIGO_OBJETO_CUSTO IS NULL",
                              "CODIGO_OBJETO_CUSTO IS NOT NULL", "DATA LIKE '2024%'", "DATA LIKE '2025%'"})
        QVERIFY2(scalar(db, QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.SALDO_CONTA WHERE %1").arg(where))
                         .toInt() > 0,
                 where);
    // Result accounts without any movement, and ones that moved in one year only.
    QVERIFY(scalar(db,
                   "SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL C WHERE C.CLASSIFICACAO LIKE '%.%.%.%.%' "
                   "AND C.CLASSIFICACAO >= '3' AND NOT EXISTS (SELECT 1 FROM KORVA_FIS.SALDO_CONTA S "
                   "WHERE S.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL)")
                .toInt() > 0);
    // One of the accounts that moved in a single year. Any movement in 2024 would put a second
    // year into the list and break the comparison.
    QCOMPARE(scalar(db, "SELECT GROUP_CONCAT(DISTINCT substr(S.DATA, 1, 4)) FROM KORVA_FIS.SALDO_CONTA S "
                        "JOIN KORVA_FIS.CONTA_CONTABIL C USING (CODIGO_CONTA_CONTABIL) "
                        "WHERE C.CODIGO_EMPRESA = 1 AND C.CLASSIFICACAO = '4.2.02.001.0001'")
                 .toString(),
             QStringLiteral("2025"));
}

// 2024 must be closed and 2025 open, both in the closing records and in the bookings. The closing
// postings are picked out by ORIGEM = 9. They must bring every result account to zero per branch,
// which is stricter than zero per company, where a surplus in one branch could hide a shortfall in
// another.
void DataGeneratorTest::demoClosingOnlyForTheEarlierYear()
{
    EmptyServerFixture fixture(m_demo);
    QSqlDatabase db = fixture.open();
    // Called on the same connection ahead of the query with to_date and last_day; exec marks the
    // test as failed if the call itself fails.
    exec(db, "SELECT SET_NLS_PARAMETERS()");
    // The closing check as the report sends it (the year written in, as this test's own constant).
    const QString closing = QStringLiteral(
        "select count(*) from korva_fis.encerramento_exercicio e, korva_fis.configuracao_exercicio c "
        "where e.id_configuracao_exercicio = c.id_configuracao_exercicio and data_cancelamento IS NULL "
        "and to_date('01/12/'|| %1,'dd/mm/yyyy') between c.data_inicio and c.data_final "
        "and last_day(to_date('01/12/'|| %1,'dd/mm/yyyy')) between c.data_inicio and c.data_final");
    // One arg call fills both %1 places. For 2024 the query asks that 1 December and 31 December
    // 2024 both lie within a fiscal year that has a closing which was not cancelled.
    QVERIFY(scalar(db, closing.arg(2024)).toInt() > 0);
    QCOMPARE(scalar(db, closing.arg(2025)).toInt(), 0);
    // DISTINCT reduces the closing postings to their dates, so a single one booked on another day
    // would lengthen the text.
    QCOMPARE(
        scalar(db, "SELECT GROUP_CONCAT(DISTINCT DATA) FROM KORVA_FIS.LANCAMENTO_CONTABIL WHERE ORIGEM = 9")
            .toString(),
        QStringLiteral("2024-12-31 00:00:00"));
    // The closing is booked per branch: every branch's result accounts (the affiliated record 4
    // and the head office among them) end the earlier year at zero.
    QCOMPARE(scalar(db, "SELECT COUNT(*) FROM (SELECT S.ID_FILIAL FROM KORVA_FIS.SALDO_CONTA S "
                        "JOIN KORVA_FIS.CONTA_CONTABIL C USING (CODIGO_CONTA_CONTABIL) "
                        "WHERE C.CLASSIFICACAO >= '3' AND S.DATA LIKE '2024%' "
                        "GROUP BY S.ID_FILIAL, S.CODIGO_CONTA_CONTABIL "
                        "HAVING ROUND(TOTAL(S.TOTAL_DEBITO - S.TOTAL_CREDITO), 2) <> 0)")
                 .toInt(),
             0);
    // COUNT(DISTINCT ...) skips NULL, so IFNULL turns lines without a branch into 0 to have them
    // counted as one more place. The six are distinct branch values with that one included.
    QCOMPARE(scalar(db,
                    "SELECT COUNT(DISTINCT IFNULL(I.ID_FILIAL, 0)) FROM KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I "
                    "JOIN KORVA_FIS.LANCAMENTO_CONTABIL L USING (ID_LANCAMENTO_CONTABIL) "
                    "WHERE L.ORIGEM = 9 AND L.CODIGO_EMPRESA = 1")
                 .toInt(),
             6);
    // So the whole company ends it at zero too.
    QCOMPARE(
        scalar(db, "SELECT ROUND(TOTAL(S.TOTAL_DEBITO - S.TOTAL_CREDITO), 2) FROM KORVA_FIS.SALDO_CONTA S "
                   "JOIN KORVA_FIS.CONTA_CONTABIL C USING (CODIGO_CONTA_CONTABIL) WHERE C.CODIGO_EMPRESA = 1 "
                   "AND C.CLASSIFICACAO LIKE '3.1.01.001.%' AND S.DATA LIKE '2024%'")
            .toDouble(),
        0.0);
}

void DataGeneratorTest::demoEndsWithTheLastMonth()
{
    EmptyServerFixture fixture(m_demo);
    QSqlDatabase db = fixture.open();
    // Dates are stored as text with the year first, so the greatest text is also the latest date,
    // and its first seven characters are year and month.
    QCOMPARE(scalar(db, "SELECT substr(MAX(DATA), 1, 7) FROM KORVA_FIS.LANCAMENTO_CONTABIL").toString(),
             QStringLiteral("2025-11"));
    QCOMPARE(scalar(db, "SELECT substr(MAX(DATA), 1, 7) FROM KORVA_FIS.SALDO_CONTA").toString(),
             QStringLiteral("2025-11"));
    // Twelve months of 2024 and eleven of 2025, January to November, make 23. A gap in any month
    // would lower the count even with the right last month.
    QCOMPARE(scalar(db, "SELECT COUNT(DISTINCT substr(DATA, 1, 7)) FROM KORVA_FIS.SALDO_CONTA").toInt(), 23);
    // The affiliated industry (branch record 4) has movement of its own.
    QVERIFY(scalar(db, "SELECT COUNT(*) FROM KORVA_FIS.SALDO_CONTA WHERE ID_FILIAL = 4").toInt() > 0);
}

void DataGeneratorTest::lastFullMonthBeforeToday_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("expected");
    // The expected value is the first day of the month before today's, whatever the day.
    QTest::newRow("mid-December") << QDate(2026, 12, 15) << QDate(2026, 11, 1);
    QTest::newRow("first of a month") << QDate(2026, 3, 1) << QDate(2026, 2, 1);
    // On the last day of January that month still does not count as full, so the answer goes back
    // across the year's end.
    QTest::newRow("January: December of the year before") << QDate(2027, 1, 31) << QDate(2026, 12, 1);
}

void DataGeneratorTest::lastFullMonthBeforeToday()
{
    QFETCH(QDate, today);
    QFETCH(QDate, expected);
    QCOMPARE(tools::DataGenerator::lastFullMonth(today), expected);
}

// The same view is read as two users over two connections of one fixture: KORVA sees company 4 and
// OPERADOR does not. The raw error texts, one in SQLite's wording and one in Oracle's, must both
// become the same message for the user.
void DataGeneratorTest::demoPermissionsAndMessages()
{
    EmptyServerFixture fixture(m_demo);
    QCOMPARE(scalar(fixture.open("KORVA"),
                    "SELECT COUNT(*) FROM KORVA.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = 4")
                 .toInt(),
             1);
    QSqlDatabase operador = fixture.open("OPERADOR");
    QCOMPARE(
        scalar(operador, "SELECT COUNT(*) FROM KORVA.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = 4").toInt(),
        0);
    // Tells a list that leaves out company 4 from one that is empty for this user, which would
    // pass the check before it as well.
    QVERIFY(scalar(operador, "SELECT COUNT(*) FROM KORVA.EMPRESAS_PERMITIDAS").toInt() > 0);
    for (const char *raw :
         {"UNIQUE constraint failed: FILIAL.ID_FILIAL", "ORA-00001: unique constraint violated"})
        QCOMPARE(scalar(operador, "SELECT PKG_ERRO_MENSAGEM_ERRO(?)", {raw}).toString(),
                 QStringLiteral("Registro já cadastrado. Verifique os dados informados."));
}

// The steps build on each other: the first call fills the table and returns a positive number, the
// length check reads those rows, and the second call must empty the table again.
void DataGeneratorTest::demoInconsistencies()
{
    EmptyServerFixture fixture(m_demo);
    QSqlDatabase db = fixture.open();
    QVERIFY(scalar(db, "SELECT PKG_INCONSISTENCIA_CONTABIL_GRAVA_INCONSISTENCIA()").toInt() > 0);
    // At least one description has to be longer than 250 characters, so the demo holds a long
    // text.
    QVERIFY(scalar(db, "SELECT MAX(LENGTH(DESCRICAO_ERRO)) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO")
                .toInt() > 250);
    exec(db, "SELECT PKG_INCONSISTENCIA_CONTABIL_LIMPA()");
    QCOMPARE(scalar(db, "SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO").toInt(), 0);
}

// Both runs use seed 3 and differ only in scale. The larger set must match the summary that run()
// returns, have no dangling cost objects, and still have balances that equal its postings. That
// last query uses EXCEPT, which treats NULLs as equal, so groups without branch or cost object
// find their balance row; a join on = would lose them. What is left over are sums that no balance
// row carries.
void DataGeneratorTest::scaleMultipliesRows()
{
    const tools::DataGenSummary one = tools::DataGenerator({m_dir.filePath("scale1"), 1, 3, lastMonth}).run();
    const tools::DataGenSummary three =
        tools::DataGenerator({m_dir.filePath("scale3"), 3, 3, lastMonth}).run();
    // Postings must more than double; for accounts and balances any growth will do, since they
    // need not rise in step with the scale.
    QVERIFY(three.postings > 2 * one.postings);
    QVERIFY(three.accounts > one.accounts);
    QVERIFY(three.balances > one.balances);
    EmptyServerFixture fixture(m_dir.filePath("scale3"));
    QSqlDatabase db = fixture.open();
    // Ties the returned summary to the rows really stored, so the comparisons above rest on more
    // than the generator's own counting.
    QCOMPARE(scalar(db, "SELECT COUNT(*) FROM KORVA_FIS.LANCAMENTO_CONTABIL").toLongLong(),
             static_cast<qlonglong>(three.postings));
    QCOMPARE(scalar(db, "SELECT COUNT(*) FROM KORVA_FIS.SALDO_CONTA").toLongLong(),
             static_cast<qlonglong>(three.balances));
    // Scale cost objects hang under the demo's tree and carry balances of their own.
    QCOMPARE(scalar(db,
                    "SELECT COUNT(*) FROM KORVA_GER.OBJETO_CUSTO O WHERE O.CODIGO_OBJETO_CUSTO_PAI IS NOT "
                    "NULL AND NOT EXISTS (SELECT 1 FROM KORVA_GER.OBJETO_CUSTO P "
                    "WHERE P.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO_PAI)")
                 .toInt(),
             0);
    // Balances without a cost object are left out, because NULL there is a valid value and not a
    // broken reference.
    QCOMPARE(scalar(db,
                    "SELECT COUNT(*) FROM KORVA_FIS.SALDO_CONTA S WHERE S.CODIGO_OBJETO_CUSTO IS NOT NULL "
                    "AND NOT EXISTS (SELECT 1 FROM KORVA_GER.OBJETO_CUSTO O "
                    "WHERE O.CODIGO_OBJETO_CUSTO = S.CODIGO_OBJETO_CUSTO)")
                 .toInt(),
             0);
    // Codes above 1000 are taken as those the scale adds. Without such a row the reference check
    // above would say nothing about them.
    QVERIFY(
        scalar(db, "SELECT COUNT(*) FROM KORVA_FIS.SALDO_CONTA WHERE CODIGO_OBJETO_CUSTO > 1000").toInt() >
        0);
    // Still the postings summed per account, month, branch and cost object.
    QCOMPARE(scalar(db, "SELECT COUNT(*) FROM (SELECT I.CODIGO_CONTA_CONTABIL, substr(L.DATA, 1, 7), "
                        "I.ID_FILIAL, I.CODIGO_OBJETO_CUSTO, "
                        "ROUND(TOTAL(CASE I.TIPO WHEN 'D' THEN I.VALOR END), 2) D, "
                        "ROUND(TOTAL(CASE I.TIPO WHEN 'C' THEN I.VALOR END), 2) C "
                        "FROM KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I JOIN KORVA_FIS.LANCAMENTO_CONTABIL L "
                        "USING (ID_LANCAMENTO_CONTABIL) GROUP BY 1, 2, 3, 4 "
                        "EXCEPT SELECT CODIGO_CONTA_CONTABIL, substr(DATA, 1, 7), ID_FILIAL, "
                        "CODIGO_OBJETO_CUSTO, ROUND(TOTAL_DEBITO, 2), ROUND(TOTAL_CREDITO, 2) "
                        "FROM KORVA_FIS.SALDO_CONTA)")
                 .toInt(),
             0);
}

void DataGeneratorTest::unwritableFolderLeavesNothing_data()
{
    QTest::addColumn<QString>("out");
    // Tests run as root too, where permission bits stop nothing: a regular file blocks the path.
    QTest::newRow("folder below a file") << "blocker/dados";
    // Here the output path exists but is the regular file itself, while in the row above the file
    // is a parent of the path.
    QTest::newRow("output is a file") << "blocker";
}

void DataGeneratorTest::unwritableFolderLeavesNothing()
{
    QFETCH(QString, out);
    QTemporaryDir parent;
    // Declared after parent, so it is destroyed first and the file is closed before the temporary
    // folder is removed.
    QFile blocker(QDir(parent.path()).filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    // Closing writes out the buffered text before the generator meets the file; the last check
    // reads it back.
    blocker.close();
    try {
        tools::DataGenerator({QDir(parent.path()).filePath(out), 1, 1, lastMonth}).run();
        QFAIL("the generator wrote into an unusable folder");
    } catch (const platform::Error &e) {
        // The message must name the full output path in the platform's own separators, since that
        // is the form the user sees.
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(QDir(parent.path()).filePath(out))),
                 qPrintable(e.message()));
    }
    // Hidden entries are listed too, so a leftover temporary file would be noticed even if its
    // name starts with a dot.
    QCOMPARE(QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"blocker"});
    QVERIFY(blocker.open(QIODevice::ReadOnly));
    QCOMPARE(blocker.readAll(), QByteArray("not a folder"));
}

// The second run goes into the same folder with another seed. Equality with a fresh seed 6 folder
// shows that the old rows were replaced and not added to. The folder is listed before any
// connection opens, because SQLite can keep side files next to an open database.
void DataGeneratorTest::rerunReplacesFiles()
{
    const QString folder = m_dir.filePath("rerun");
    generate(folder, 1, 5);
    generate(folder, 1, 6);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"korva_fis.db", "korva_ger.db"}));
    EmptyServerFixture replaced(folder);
    EmptyServerFixture fresh(generate(m_dir.filePath("seed6"), 1, 6));
    QCOMPARE(fingerprint(replaced.open()), fingerprint(fresh.open()));
}
