/*
 * Checks the SQL functions and session objects of the SQLite server by running SQL against a small
 * database whose results can be worked out by hand. initTestCase seeds the rows that later cases
 * rely on. QTest calls a slot ending in _data to build a table, then runs its namesake once for
 * every row. Cases share the session m_db if they leave nothing behind in it; those that change
 * the current company, the NLS settings or the user open a session of their own from m_fixture.
 */
#include "ServerFunctionsTest.h"

#include "server/sqlite/Connection.h"
#include "platform/Error.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <cmath>

void ServerFunctionsTest::initTestCase()
{
    m_fixture = std::make_unique<EmptyServerFixture>();
    QSqlDatabase db = m_fixture->open();
    // Chart: company 1 has "3" > "3.1" > "3.1.01" > "3.1.01.001", a leaf "3.2" beside "3.20"
    // (a prefix but no child), and a leaf "3.3"; company 2 has "3.3.01" (no child of company 1's "3.3").
    const QList<QVariantList> accounts = {
        {1, 1, "3"},   {2, 1, "3.1"},  {3, 1, "3.1.01"}, {4, 1, "3.1.01.001"},
        {5, 1, "3.2"}, {6, 1, "3.20"}, {7, 1, "3.3"},    {8, 2, "3.3.01"},
    };
    for (const QVariantList &a : accounts)
        exec(db,
             "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CLASSIFICACAO, "
             "DESCRICAO) VALUES (?, ?, ?, 'conta')",
             a);
    // The values follow the column order of the INSERT below. A null account makes a row count for
    // whichever account is asked about, so company 1 and metric 1 give account 3 a December sum of
    // 10.0 + 2.5 = 12.5. The 1000.0 of 30 November shows up at once if the start date slips by a
    // day.
    const QList<QVariantList> quantities = {
        {1, 1, QVariant(), "2024-11-30 00:00:00", 1000.0}, // before the period
        {1, 1, QVariant(), "2024-12-01 00:00:00", 10.0},   // first day
        {1, 1, QVariant(), "2024-12-31 00:00:00", 2.5},    // last day
        {1, 1, 4, "2024-12-15 00:00:00", 100.0},           // only for account 4
        {1, 2, QVariant(), "2024-12-15 00:00:00", 7.0},    // another metric
        {2, 1, QVariant(), "2024-12-15 00:00:00", 50.0},   // another company
        {1, 3, QVariant(), "2024-12-15 00:00:00", 0.0},    // a zero quantity
    };
    for (const QVariantList &q : quantities)
        exec(db,
             "INSERT INTO KORVA_FIS.QUANTIDADE_METRICA_DRE (CODIGO_EMPRESA, CODIGO_METRICA_DRE, "
             "CODIGO_CONTA_CONTABIL, DATA, QUANTIDADE) VALUES (?, ?, ?, ?, ?)",
             q);
    exec(db, "INSERT INTO KORVA_GER.ERRO_MENSAGEM VALUES (1, 'UNIQUE constraint failed', 'Registro já "
             "cadastrado.')");
    exec(db, "INSERT INTO KORVA_GER.ERRO_MENSAGEM VALUES (2, 'ORA-00001', 'Registro duplicado.')");
    exec(db, "INSERT INTO KORVA_GER.USUARIO_EMPRESA VALUES ('KORVA', 1), ('KORVA', 2), ('OPERADOR', 2)");
    m_db = m_fixture->open(); // a session opened after the permissions exist
}

void ServerFunctionsTest::cleanupTestCase()
{
    // The handle is let go before the fixture is destroyed, so this class no longer holds the
    // connection when the fixture goes.
    m_db = QSqlDatabase();
    m_fixture.reset();
}

void ServerFunctionsTest::nivel_data()
{
    QTest::addColumn<QVariant>("classificacao");
    QTest::addColumn<QVariant>("nivel");
    QTest::newRow("top level") << QVariant("3") << QVariant(1);
    QTest::newRow("second level") << QVariant("3.1") << QVariant(2);
    QTest::newRow("fourth level") << QVariant("3.1.01.001") << QVariant(4);
    QTest::newRow("fifth level") << QVariant("3.1.01.001.0001") << QVariant(5);
    QTest::newRow("report's trailing blank is ignored") << QVariant("3.1 ") << QVariant(2);
    QTest::newRow("null stays null") << QVariant() << QVariant();
}

void ServerFunctionsTest::nivel()
{
    QFETCH(QVariant, classificacao);
    QFETCH(QVariant, nivel);
    const QVariant got = scalar(m_db, "SELECT PKG_CONTA_CONTABIL_NIVEL(?)", {classificacao});
    // Nullness is compared first because toInt() turns null into 0, which would blur the
    // difference.
    QCOMPARE(got.isNull(), nivel.isNull());
    if (!nivel.isNull())
        QCOMPARE(got.toInt(), nivel.toInt());
}

// A child must continue the parent's text with a dot and belong to the same company. Account 5
// ("3.2") therefore has none although "3.20" starts with the same characters, and account 7
// ("3.3") has none because "3.3.01" is in company 2.
void ServerFunctionsTest::possuiFilhos_data()
{
    QTest::addColumn<int>("conta");
    QTest::addColumn<int>("filhos");
    QTest::newRow("top account") << 1 << 1;
    QTest::newRow("middle account") << 3 << 1;
    QTest::newRow("leaf") << 4 << 0;
    QTest::newRow("3.2 is no parent of 3.20") << 5 << 0;
    QTest::newRow("another company's account is no child") << 7 << 0;
    QTest::newRow("unknown account") << 999 << 0;
}

void ServerFunctionsTest::possuiFilhos()
{
    QFETCH(int, conta);
    QFETCH(int, filhos);
    QCOMPARE(scalar(m_db, "SELECT PKG_CONTA_CONTABIL_POSSUI_FILHOS(?)", {conta}).toInt(), filhos);
}

// Account 4 gets the rows without an account plus its own: 10.0 + 2.5 + 100.0 = 112.5. The 7.0 of
// metric 2 and the 50.0 of company 2 must stay out of that sum.
void ServerFunctionsTest::quantidadeMetricaDre_data()
{
    QTest::addColumn<QVariant>("empresa");
    QTest::addColumn<QVariant>("inicio");
    QTest::addColumn<QVariant>("fim");
    QTest::addColumn<QVariant>("conta");
    QTest::addColumn<QVariant>("metrica");
    QTest::addColumn<double>("quantidade");
    const QVariant dec1("2024-12-01 00:00:00"), dec31("2024-12-31 00:00:00");
    QTest::newRow("December, both ends included")
        << QVariant(1) << dec1 << dec31 << QVariant(3) << QVariant(1) << 12.5;
    QTest::newRow("rows of the account itself count too")
        << QVariant(1) << dec1 << dec31 << QVariant(4) << QVariant(1) << 112.5;
    QTest::newRow("company bound as text")
        << QVariant("1") << dec1 << dec31 << QVariant(3) << QVariant(1) << 12.5;
    QTest::newRow("another metric") << QVariant(1) << dec1 << dec31 << QVariant(3) << QVariant(2) << 7.0;
    QTest::newRow("another company") << QVariant(2) << dec1 << dec31 << QVariant(3) << QVariant(1) << 50.0;
    QTest::newRow("zero quantity") << QVariant(1) << dec1 << dec31 << QVariant(3) << QVariant(3) << 0.0;
    QTest::newRow("no rows") << QVariant(1) << QVariant("2023-12-01 00:00:00")
                             << QVariant("2023-12-31 00:00:00") << QVariant(3) << QVariant(1) << 0.0;
    QTest::newRow("account without metric")
        << QVariant(1) << dec1 << dec31 << QVariant(3) << QVariant() << 0.0;
}

void ServerFunctionsTest::quantidadeMetricaDre()
{
    QFETCH(QVariant, empresa);
    QFETCH(QVariant, inicio);
    QFETCH(QVariant, fim);
    QFETCH(QVariant, conta);
    QFETCH(QVariant, metrica);
    QFETCH(double, quantidade);
    const QVariant got = scalar(m_db, "SELECT PKG_CONTA_CONTABIL_QUANTIDADE_METRICA_DRE(?, ?, ?, ?, ?)",
                                {empresa, inicio, fim, conta, metrica});
    QVERIFY(!got.isNull());
    QCOMPARE(got.toDouble(), quantidade);
}

// The company starts as null, can be set by a number or by numeric text (5.0 reads back as 5, '7'
// as 7), and is cleared by NULL.
void ServerFunctionsTest::empresaAtual()
{
    QSqlDatabase db = m_fixture->open();
    QVERIFY(scalar(db, "SELECT PKG_KORVA_GET_EMPRESA() EMPRESA FROM DUAL").isNull());
    exec(db, "SELECT PKG_KORVA_SET_EMPRESA(?)", {5.0});
    QCOMPARE(scalar(db, "SELECT PKG_KORVA_GET_EMPRESA() FROM DUAL").toInt(), 5);
    exec(db, "SELECT PKG_KORVA_SET_EMPRESA('7')");
    QCOMPARE(scalar(db, "SELECT PKG_KORVA_GET_EMPRESA() FROM DUAL").toInt(), 7);

    QString error;
    scalar(db, "SELECT PKG_KORVA_SET_EMPRESA('sete')", {}, &error);
    QVERIFY2(error.contains("ORA-01722"), qPrintable(error));
    // The refused text must leave the earlier value in place, so this is still 7.
    QCOMPARE(scalar(db, "SELECT PKG_KORVA_GET_EMPRESA() FROM DUAL").toInt(), 7);

    exec(db, "SELECT PKG_KORVA_SET_EMPRESA(NULL)");
    QVERIFY(scalar(db, "SELECT PKG_KORVA_GET_EMPRESA() FROM DUAL").isNull());
}

// The raw error is matched by a fragment from ERRO_MENSAGEM, wherever it stands in the text:
// "ORA-00001" is found after "Erro: ". Without a match the raw text is quoted in a general
// message, so even empty text yields one.
void ServerFunctionsTest::mensagemErro_data()
{
    QTest::addColumn<QVariant>("raw");
    QTest::addColumn<QVariant>("shown");
    QTest::newRow("SQLite unique constraint")
        << QVariant("UNIQUE constraint failed: EMPRESA.CODIGO_EMPRESA Unable to fetch row")
        << QVariant("Registro já cadastrado.");
    QTest::newRow("Oracle unique constraint, code after other text")
        << QVariant("Erro: ORA-00001: unique constraint (KORVA_FIS.PK_EMPRESA) violated")
        << QVariant("Registro duplicado.");
    QTest::newRow("unknown message is quoted")
        << QVariant("disk I/O error")
        << QVariant("Ocorreu um erro não previsto no servidor: \"disk I/O error\"");
    QTest::newRow("empty message") << QVariant("")
                                   << QVariant("Ocorreu um erro não previsto no servidor: \"\"");
    QTest::newRow("null stays null") << QVariant() << QVariant();
}

void ServerFunctionsTest::mensagemErro()
{
    QFETCH(QVariant, raw);
    QFETCH(QVariant, shown);
    const QVariant got = scalar(m_db, "select PKG_ERRO_MENSAGEM_ERRO(:1) mensagem from dual", {raw});
    QCOMPARE(got.isNull(), shown.isNull());
    QCOMPARE(got.toString(), shown.toString());
}

// Feeds the function the text Qt's driver really produces, so a change in its wording shows up
// here. The second insert repeats key 90 and must fail. The row is deleted at the end because the
// database is shared with the other cases.
void ServerFunctionsTest::mensagemErroOfARealConstraintError()
{
    exec(m_db, "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (90, 'Duplicada')");
    QSqlQuery insert(m_db);
    QVERIFY(
        !insert.exec("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (90, 'Outra')"));
    const QString raw = insert.lastError().text();
    QCOMPARE(scalar(m_db, "select PKG_ERRO_MENSAGEM_ERRO(:1) from dual", {raw}).toString(),
             QStringLiteral("Registro já cadastrado."));
    exec(m_db, "DELETE FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 90");
}

// GRAVA takes rows from two sources, those collected in the session through ADICIONA and those
// waiting in INCONSISTENCIA_PENDENTE, and returns how many it wrote. The steps build on one
// another: two collected rows and one pending row make the first result 3.
void ServerFunctionsTest::inconsistencias()
{
    const char count[] = "SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO";
    // Nothing collected: recording writes nothing.
    QCOMPARE(scalar(m_db, "SELECT PKG_INCONSISTENCIA_CONTABIL_GRAVA_INCONSISTENCIA()").toInt(), 0);
    QCOMPARE(scalar(m_db, count).toInt(), 0);

    const char add[] =
        "SELECT PKG_INCONSISTENCIA_CONTABIL_ADICIONA(1, '2025-03-10 00:00:00', ?, 'NF-e', ?, ?)";
    exec(m_db, add, {48211, "000.1", "Conta de receita não informada."});
    exec(m_db, add, {48212, "000.2", QString(300, QLatin1Char('x'))});
    exec(m_db,
         "INSERT INTO KORVA_FIS.INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, "
         "DESCRICAO_ERRO) VALUES (1, '2025-03-09 00:00:00', 1, 'Cupom', 'CF-1', 'Período bloqueado.')");

    QCOMPARE(scalar(m_db, "SELECT PKG_INCONSISTENCIA_CONTABIL_GRAVA_INCONSISTENCIA()").toInt(), 3);
    QCOMPARE(scalar(m_db, count).toInt(), 3);
    QCOMPARE(scalar(m_db, "SELECT LENGTH(DESCRICAO_ERRO) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                          "WHERE CHAVE = 48212")
                 .toInt(),
             300);

    // Reset: the session's collected rows are gone, the table is the caller's to empty.
    exec(m_db, "SELECT PKG_INCONSISTENCIA_CONTABIL_ZERA_INCONSISTENCIA()");
    QCOMPARE(scalar(m_db, count).toInt(), 3);
    exec(m_db, "DELETE FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO");
    // Only the pending row is left to write. Writing it earlier did not remove it from its own
    // table, so the result is 1 and not 0.
    QCOMPARE(scalar(m_db, "SELECT PKG_INCONSISTENCIA_CONTABIL_GRAVA_INCONSISTENCIA()").toInt(), 1);

    exec(m_db, add, {48213, "000.3", "Outra."});
    // LIMPA goes further than ZERA: it drops the collected row 48213 and empties the final table
    // as well. The next GRAVA again writes just the pending row.
    exec(m_db, "SELECT PKG_INCONSISTENCIA_CONTABIL_LIMPA()");
    QCOMPARE(scalar(m_db, count).toInt(), 0);
    QCOMPARE(scalar(m_db, "SELECT PKG_INCONSISTENCIA_CONTABIL_GRAVA_INCONSISTENCIA()").toInt(), 1);
    exec(m_db, "SELECT PKG_INCONSISTENCIA_CONTABIL_LIMPA()");
    exec(m_db, "DELETE FROM KORVA_FIS.INCONSISTENCIA_PENDENTE");
}

// SQLite can read a double-quoted name that matches no column as a string literal, so a misspelt
// column would silently yield its own name. Here it must be an error, while a real column in
// quotes still works.
void ServerFunctionsTest::doubleQuotedStringsAreIdentifiers()
{
    QString error;
    scalar(m_db, "SELECT \"NAO_EXISTE\" FROM DUAL", {}, &error);
    QVERIFY2(error.contains("no such column"), qPrintable(error));
    scalar(m_db, "SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA WHERE RAZAO_SOCIAL = \"Texto\"", {}, &error);
    QVERIFY2(error.contains("no such column"), qPrintable(error));
    QCOMPARE(scalar(m_db, "SELECT \"DUMMY\" FROM DUAL").toString(), QStringLiteral("X"));
    QCOMPARE(scalar(m_db, "SELECT COUNT(*) FROM DUAL").toInt(), 1);
}

// Halves go by the decimal reading, not the stored binary value: 2.675 is held as slightly less
// than that, yet must become 2.68. The sum 0.1 + 0.2 is held as 0.30000000000000004 and must
// become the double 0.3. The largest amount is held as 999999999999999.875, and rounding must
// return that same double.
void ServerFunctionsTest::roundKeepsThePlaces_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("places");
    QTest::addColumn<QVariant>("rounded");
    QTest::newRow("cents of the largest amount") << QVariant(999999999999999.88) << QVariant(2)
                                                 << QVariant(999999999999999.88);
    QTest::newRow("cents of 12 trillion") << QVariant(12345678901234.56) << QVariant(2)
                                          << QVariant(12345678901234.56);
    QTest::newRow("float residue of a sum") << QVariant(0.1 + 0.2) << QVariant(2) << QVariant(0.3);
    QTest::newRow("half away from zero") << QVariant(2.675) << QVariant(2) << QVariant(2.68);
    QTest::newRow("half away from zero, negative") << QVariant(-2.675) << QVariant(2) << QVariant(-2.68);
    QTest::newRow("no places") << QVariant(2.5) << QVariant(0) << QVariant(3.0);
    QTest::newRow("integer in, real out") << QVariant(7) << QVariant(2) << QVariant(7.0);
    QTest::newRow("a negative residue is zero, unsigned") << QVariant(-0.001) << QVariant(2) << QVariant(0.0);
    QTest::newRow("null value") << QVariant() << QVariant(2) << QVariant();
    QTest::newRow("null places") << QVariant(1.5) << QVariant() << QVariant();
}

// Compared bit for bit: near 10^15 neighbouring doubles are an eighth of a cent apart.
void ServerFunctionsTest::roundKeepsThePlaces()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, places);
    QFETCH(QVariant, rounded);
    const QVariant got = scalar(m_db, "SELECT ROUND(?, ?)", {value, places});
    QCOMPARE(got.isNull(), rounded.isNull());
    if (rounded.isNull())
        return;
    const double g = got.toDouble();
    const double r = rounded.toDouble();
    // The == operator treats 0.0 and -0.0 as equal, so the sign bit is compared too; the -0.001
    // row depends on it. Seventeen digits are enough to tell neighbouring doubles apart in the
    // message.
    QVERIFY2(g == r && std::signbit(g) == std::signbit(r),
             qPrintable(QStringLiteral("%1 instead of %2").arg(g, 0, 'g', 17).arg(r, 0, 'g', 17)));
}

// The server gives whole seconds, so two clock readings, each widened by a second, bracket it, and
// the lower one is cut to a whole second: 10:00:04.700 becomes 10:00:04.000. fromString() reads
// the text as local time, so a UTC answer misses the bracket wherever the two differ.
void ServerFunctionsTest::sysdateReadsLocalTime()
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QString text = scalar(m_db, "SELECT SYSDATE \"Data\" FROM DUAL").toString();
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    QVERIFY2(QRegularExpression("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$").match(text).hasMatch(),
             qPrintable(text));
    const QDateTime server = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY(server >= before.addMSecs(-before.time().msec()) && server <= after);
}

// The nls column says whether SET_NLS_PARAMETERS() runs first. After it, text is read with a
// decimal comma and the day first, so '05/02/2024' is 5 February; a decimal point is still
// understood.
void ServerFunctionsTest::conversions_data()
{
    QTest::addColumn<bool>("nls");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("number before NLS") << false << "TO_NUMBER('12.5')" << QVariant(12.5);
    QTest::newRow("decimal comma after NLS") << true << "TO_NUMBER('12,5')" << QVariant(12.5);
    QTest::newRow("decimal point still read after NLS") << true << "TO_NUMBER('0.25')" << QVariant(0.25);
    QTest::newRow("integer text") << true << "TO_NUMBER(' 1234 ')" << QVariant(1234);
    QTest::newRow("negative") << true << "TO_NUMBER('-3,75')" << QVariant(-3.75);
    QTest::newRow("empty text is null") << true << "TO_NUMBER('')" << QVariant();
    QTest::newRow("module date after NLS")
        << true << "TO_DATE('05/02/2024')" << QVariant("2024-02-05 00:00:00");
    QTest::newRow("module date-time after NLS")
        << true << "TO_DATE('05/02/2024 13:04:05')" << QVariant("2024-02-05 13:04:05");
    QTest::newRow("ISO text in any session")
        << false << "TO_DATE('2024-02-05')" << QVariant("2024-02-05 00:00:00");
    QTest::newRow("explicit format") << false << "TO_DATE('01/12/' || 2024, 'DD/MM/YYYY')"
                                     << QVariant("2024-12-01 00:00:00");
    QTest::newRow("last day of a leap February")
        << false << "LAST_DAY(TO_DATE('10/02/2024', 'dd/mm/yyyy'))" << QVariant("2024-02-29 00:00:00");
    QTest::newRow("last day of December")
        << false << "LAST_DAY(TO_DATE('01/12/2025','DD/MM/YYYY'))" << QVariant("2025-12-31 00:00:00");
    QTest::newRow("code in two digits") << false << "TO_CHAR(5, 'FM00')" << QVariant("05");
    QTest::newRow("long code keeps its digits") << false << "TO_CHAR(123, 'FM00')" << QVariant("123");
    // Dates are held as ISO text, so TO_CHAR without a format has to turn that text into the
    // session's own date format.
    QTest::newRow("date in the session format")
        << true << "TO_CHAR('2024-12-31 00:00:00')" << QVariant("31/12/2024");
    QTest::newRow("NVL of null") << false << "NVL(NULL, 0)" << QVariant(0);
    QTest::newRow("NVL of value") << false << "NVL('N', 'S')" << QVariant("N");
    QTest::newRow("DECODE number match") << false << "DECODE(0, 0, 'zero', 'outro')" << QVariant("zero");
    QTest::newRow("DECODE number against numeric text")
        << false << "DECODE(2024, '2024', 1, 0)" << QVariant(1);
    // Unlike the = of SQL, DECODE takes two nulls as a match.
    QTest::newRow("DECODE null matches null")
        << false << "DECODE(NULL, NULL, 'nulo', 'outro')" << QVariant("nulo");
    QTest::newRow("DECODE default") << false << "DECODE('S', 'N', 1, 2)" << QVariant(2);
    QTest::newRow("DECODE without default") << false << "DECODE(3, 0, 'zero')" << QVariant();
}

void ServerFunctionsTest::conversions()
{
    QFETCH(bool, nls);
    QFETCH(QString, expression);
    QFETCH(QVariant, expected);
    QSqlDatabase db = m_fixture->open();
    if (nls)
        exec(db, "SELECT SET_NLS_PARAMETERS()");
    const QVariant got = scalar(db, "SELECT " + expression + " FROM DUAL");
    QCOMPARE(got.isNull(), expected.isNull());
    // Numbers are compared by value, so it does not matter whether the driver returns an integer
    // or a real.
    if (expected.typeId() == QMetaType::Double || expected.typeId() == QMetaType::Int)
        QCOMPARE(got.toDouble(), expected.toDouble());
    else
        QCOMPARE(got.toString(), expected.toString());
}

// The column decides how the text is converted on insert: NUMERO turns "12,5" into the real 12.5,
// DATA turns "31/12/2024" into ISO text, and CARACTER keeps "12,5" as it is. The stored type is
// the name that SQLite's typeof() returns.
void ServerFunctionsTest::clausulaInConvertsTextWithSessionFormats_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("storedType");
    QTest::addColumn<QString>("stored");
    QTest::newRow("unsigned byte 0") << "NUMERO"
                                     << "0"
                                     << "integer"
                                     << "0";
    QTest::newRow("double 1234") << "NUMERO"
                                 << "1234"
                                 << "integer"
                                 << "1234";
    QTest::newRow("fraction with comma") << "NUMERO"
                                         << "12,5"
                                         << "real"
                                         << "12.5";
    QTest::newRow("date") << "DATA"
                          << "31/12/2024"
                          << "text"
                          << "2024-12-31 00:00:00";
    QTest::newRow("date-time") << "DATA"
                               << "31/12/2024 10:20:30"
                               << "text"
                               << "2024-12-31 10:20:30";
    QTest::newRow("text stays text") << "CARACTER"
                                     << "12,5"
                                     << "text"
                                     << "12,5";
}

void ServerFunctionsTest::clausulaInConvertsTextWithSessionFormats()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, storedType);
    QFETCH(QString, stored);
    QSqlDatabase db = m_fixture->open();
    exec(db, "SELECT SET_NLS_PARAMETERS()");
    exec(db, QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , %1 ) VALUES ( ? , ? )").arg(column),
         {7, text});
    // arg() fills the lowest-numbered marker first, so this call sets %1 and leaves %2 open.
    // "typeof" then asks for the storage class, and empty text leaves just the column in
    // parentheses.
    const QString select = QStringLiteral("SELECT %2(%1) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 7").arg(column);
    QCOMPARE(scalar(db, select.arg("typeof")).toString(), storedType);
    QCOMPARE(scalar(db, select.arg("")).toString(), stored);
}

// A failed conversion must refuse the whole row; the count of 0 shows that no row with a null or
// zero NUMERO was left behind.
void ServerFunctionsTest::clausulaInRefusesTextThatIsNoNumber()
{
    QSqlDatabase db = m_fixture->open();
    exec(db, "SELECT SET_NLS_PARAMETERS()");
    QString error;
    scalar(db, "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 'abc')", {}, &error);
    QVERIFY2(error.contains("ORA-01722"), qPrintable(error));
    QCOMPARE(scalar(db, "SELECT COUNT(*) FROM KORVA.CLAUSULA_IN").toInt(), 0);
}

void ServerFunctionsTest::empresasPermitidasFollowTheUser_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("empresas");
    QTest::newRow("user with two companies") << "KORVA"
                                             << "1,2";
    QTest::newRow("user name in other case") << "operador"
                                             << "2";
    QTest::newRow("unknown user sees none") << "VISITANTE"
                                            << "";
}

// The user is fixed when the session opens, so every row opens its own. GROUP_CONCAT over no rows
// is null, which IFNULL turns into the empty text expected for a user without companies.
void ServerFunctionsTest::empresasPermitidasFollowTheUser()
{
    QFETCH(QString, user);
    QFETCH(QString, empresas);
    QSqlDatabase db = m_fixture->open(user);
    QCOMPARE(scalar(db, "SELECT IFNULL(GROUP_CONCAT(CODIGO_EMPRESA, ','), '') FROM "
                        "(SELECT CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS ORDER BY 1)")
                 .toString(),
             empresas);
}

// A failed open must leave no trace: the error names the file it looked for, no connection stays
// registered under the name, and no database file appears.
void ServerFunctionsTest::openConnectionFailures()
{
    const QString name = QStringLiteral("tst_server_missing");
    try {
        server::sqlite::openConnection({m_fixture->folder() + "/nao-existe", name, "KORVA"});
        QFAIL("a folder without the server files was accepted");
    } catch (const platform::Error &e) {
        QVERIFY2(e.message().contains("korva_fis.db"), qPrintable(e.message()));
    }
    QVERIFY(!QSqlDatabase::contains(name));
    QVERIFY(!QFile::exists(m_fixture->folder() + "/nao-existe/korva_fis.db"));

    // QSqlDatabase::addDatabase() drops an existing connection of the same name, so a name in use
    // has to be refused before that point. m_db must still be open afterwards.
    const QString taken = m_db.connectionName();
    QVERIFY_THROWS_EXCEPTION(platform::Error,
                             server::sqlite::openConnection({m_fixture->folder(), taken, "KORVA"}));
    QVERIFY(m_db.isOpen());
}
