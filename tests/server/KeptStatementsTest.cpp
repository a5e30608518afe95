/*
 * Exercises two account functions on connections that stay open between calls, through Qt's driver
 * and through the bare SQLite library. One fixture, created in initTestCase, supplies the server
 * files to every test, so the tests share its three accounts and single quantity row. Tests that
 * write rows delete them at the end, because the expected numbers of a later test start again from
 * that base. The usual pattern is to call a function once, change something (rows, attachment,
 * registration), then call it again with the same SQL text.
 */
#include "KeptStatementsTest.h"

#include "server/sqlite/Connection.h"
#include "server/sqlite/Functions.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <sqlite3.h>

namespace {

// Account 2 ("3.1") has a child, 3 ("3.1.01") none; company 1 has 10 of metric 1 in December.
const char possuiFilhos[] = "SELECT PKG_CONTA_CONTABIL_POSSUI_FILHOS(?)";
// The open parameter is the account. The seeded quantity row has a NULL account and counts for
// whichever account is asked, so binding 3 gives 10.
const char quantidade[] = "SELECT PKG_CONTA_CONTABIL_QUANTIDADE_METRICA_DRE(1, '2024-12-01 00:00:00', "
                          "'2024-12-31 00:00:00', ?, 1)";
// As the report calls them: once per row of an enclosing statement.
const char perRow[] = "SELECT TOTAL(PKG_CONTA_CONTABIL_POSSUI_FILHOS(CODIGO_CONTA_CONTABIL)) || '/' || "
                      "TOTAL(PKG_CONTA_CONTABIL_QUANTIDADE_METRICA_DRE(1, '2024-12-01 00:00:00', "
                      "'2024-12-31 00:00:00', CODIGO_CONTA_CONTABIL, 1)) FROM KORVA_FIS.CONTA_CONTABIL";

/// Runs `sql` on a bare connection; the first column of the last row as text, or the error.
QString bareScalar(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    QString value;
    int rc;
    // Stepping goes on until something other than a row comes back, so an error raised after the
    // first row is still reported instead of a value.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    if (rc != SQLITE_DONE)
        value = QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    // Must run before the caller closes the connection: sqlite3_close answers SQLITE_BUSY while a
    // statement is unfinalized, which would hide what the test is looking for.
    sqlite3_finalize(stmt);
    return value;
}

} // namespace

void KeptStatementsTest::initTestCase()
{
    m_fixture = std::make_unique<EmptyServerFixture>();
    QSqlDatabase db = m_fixture->open();
    // The dots make the tree: '3' is the parent of '3.1', which is the parent of '3.1.01'.
    // Accounts 1 and 2 therefore have children and account 3 has none.
    exec(db, "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CLASSIFICACAO, "
             "DESCRICAO) VALUES (1, 1, '3', 'a'), (2, 1, '3.1', 'b'), (3, 1, '3.1.01', 'c')");
    exec(db, "INSERT INTO KORVA_FIS.QUANTIDADE_METRICA_DRE (CODIGO_EMPRESA, CODIGO_METRICA_DRE, "
             "CODIGO_CONTA_CONTABIL, DATA, QUANTIDADE) VALUES (1, 1, NULL, '2024-12-15 00:00:00', 10)");
}

void KeptStatementsTest::cleanupTestCase()
{
    m_fixture.reset();
}

void KeptStatementsTest::qtConnectionClosesAfterUse()
{
    // QSQLITE closes with sqlite3_close, which refuses a connection with unfinalized statements
    // (the driver then drops the handle, files and all, and says so only in lastError()).
    const QString name = QStringLiteral("tst_server_kept");
    {
        // Opened directly and not through the fixture, so that the test itself decides when the
        // connection closes and can read lastError() afterwards.
        QSqlDatabase db = server::sqlite::openConnection({m_fixture->folder(), name, "KORVA"});
        QCOMPARE(scalar(db, possuiFilhos, {2}).toInt(), 1);
        QCOMPARE(scalar(db, quantidade, {3}).toDouble(), 10.0);
        // Over the three accounts the children flags add up to 1 + 1 + 0 = 2 and the quantities to
        // 10 + 10 + 10 = 30. TOTAL yields a floating-point number, hence the ".0" in the text.
        QCOMPARE(scalar(db, perRow).toString(), QStringLiteral("2.0/30.0"));
        db.close();
        QVERIFY2(db.lastError().type() == QSqlError::NoError, qPrintable(db.lastError().text()));
    }
    // Stands outside the block because Qt wants no QSqlDatabase handle of that name alive when the
    // connection is removed.
    QSqlDatabase::removeDatabase(name);
}

void KeptStatementsTest::bareConnectionClosesAndReleasesTheSession_data()
{
    QTest::addColumn<int>("registrations");
    QTest::newRow("functions registered once") << 1;
    // The first session's functions are replaced: its statements must go with it.
    QTest::newRow("functions registered again after use") << 2;
}

void KeptStatementsTest::bareConnectionClosesAndReleasesTheSession()
{
    QFETCH(int, registrations);
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
    // The in-memory main database has no tables of its own. Attaching the fixture's file under
    // this schema name is what lets KORVA_FIS.CONTA_CONTABIL resolve.
    const QByteArray attach =
        "ATTACH DATABASE '" + QDir(m_fixture->folder()).filePath("korva_fis.db").toUtf8() + "' AS KORVA_FIS";
    QCOMPARE(sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    // Weak pointers, so that the test can watch the session states without keeping them alive. The
    // local shared pointer ends with each pass of the loop, which leaves the registered functions
    // to hold the state.
    std::vector<std::weak_ptr<server::sqlite::SessionState>> sessions;
    for (int i = 0; i < registrations; ++i) {
        auto state = std::make_shared<server::sqlite::SessionState>();
        sessions.push_back(state);
        QVERIFY(server::sqlite::registerFunctions(db, state));
        QCOMPARE(bareScalar(db, perRow), QStringLiteral("2.0/30.0"));
    }
    // SQLITE_OK here shows that no statement was left unfinalized. The states are checked after
    // the close, since the last registration may hold its session until then.
    QCOMPARE(sqlite3_close(db), SQLITE_OK);
    for (const auto &session : sessions)
        QVERIFY(session.expired());
}

void KeptStatementsTest::laterRowsAreSeen()
{
    QSqlDatabase db = m_fixture->open();
    // These first calls matter: they use the functions in this session before the rows change, so
    // the later answers cannot come from a first preparation.
    QCOMPARE(scalar(db, possuiFilhos, {3}).toInt(), 0);
    QCOMPARE(scalar(db, quantidade, {3}).toDouble(), 10.0);
    exec(db, "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CLASSIFICACAO, "
             "DESCRICAO) VALUES (4, 1, '3.1.01.001', 'd')");
    exec(db, "INSERT INTO KORVA_FIS.QUANTIDADE_METRICA_DRE (CODIGO_EMPRESA, CODIGO_METRICA_DRE, "
             "CODIGO_CONTA_CONTABIL, DATA, QUANTIDADE) VALUES (1, 1, 3, '2024-12-20 00:00:00', 5)");
    QCOMPARE(scalar(db, possuiFilhos, {3}).toInt(), 1);
    QCOMPARE(scalar(db, quantidade, {3}).toDouble(), 15.0);
    exec(db, "DELETE FROM KORVA_FIS.CONTA_CONTABIL WHERE CODIGO_CONTA_CONTABIL = 4");
    exec(db, "DELETE FROM KORVA_FIS.QUANTIDADE_METRICA_DRE WHERE CODIGO_CONTA_CONTABIL = 3");
    QCOMPARE(scalar(db, possuiFilhos, {3}).toInt(), 0);
    QCOMPARE(scalar(db, quantidade, {3}).toDouble(), 10.0);
}

void KeptStatementsTest::failedStatementIsPreparedAgain()
{
    QSqlDatabase db = m_fixture->open();
    QCOMPARE(scalar(db, possuiFilhos, {2}).toInt(), 1);
    QCOMPARE(scalar(db, quantidade, {3}).toDouble(), 10.0);
    // With the schema gone from this session, the tables behind both functions no longer resolve,
    // and the next call has to fail.
    exec(db, "DETACH DATABASE KORVA_FIS");
    for (const char *sql : {possuiFilhos, quantidade}) {
        QString error;
        // Passing `error` makes scalar hand back the failure instead of failing the running test.
        scalar(db, sql, {2}, &error);
        QVERIFY2(error.contains("no such table"), qPrintable(error));
    }
    // The same file returns under the same schema name, so the original answers are expected again
    // in the session that has just seen both functions fail.
    exec(db, "ATTACH DATABASE ? AS KORVA_FIS", {QDir(m_fixture->folder()).filePath("korva_fis.db")});
    QCOMPARE(scalar(db, possuiFilhos, {2}).toInt(), 1);
    QCOMPARE(scalar(db, quantidade, {3}).toDouble(), 10.0);
}

void KeptStatementsTest::quantitiesPerRowFollowTheRows()
{
    QSqlDatabase db = m_fixture->open();
    // Beside the 10 of every account: 7 of account 2 and 5 of account 3 in December, 1000 of
    // account 2 in November, 100 of account 3 in metric 2, 50 of company 2.
    exec(db, "INSERT INTO KORVA_FIS.QUANTIDADE_METRICA_DRE (CODIGO_EMPRESA, CODIGO_METRICA_DRE, "
             "CODIGO_CONTA_CONTABIL, DATA, QUANTIDADE) VALUES (1, 1, 2, '2024-12-20 00:00:00', 7), "
             "(1, 1, 3, '2024-12-31 00:00:00', 5), (1, 1, 2, '2024-11-30 00:00:00', 1000), "
             "(1, 2, 3, '2024-12-10 00:00:00', 100), (2, 1, 1, '2024-12-10 00:00:00', 50)");
    QSqlQuery q(db);
    QVERIFY(q.prepare("SELECT group_concat(CODIGO_CONTA_CONTABIL || ':' || "
                      "PKG_CONTA_CONTABIL_QUANTIDADE_METRICA_DRE(1, '2024-12-01 00:00:00', '2024-12-31 00:00:00', "
                      "CODIGO_CONTA_CONTABIL, 1) || ':' || "
                      "PKG_CONTA_CONTABIL_QUANTIDADE_METRICA_DRE(1, '2024-12-01 00:00:00', '2024-12-31 00:00:00', "
                      "CODIGO_CONTA_CONTABIL, CASE CODIGO_CONTA_CONTABIL WHEN 3 THEN 2 ELSE 1 END), ' ') "
                      "FROM (SELECT CODIGO_CONTA_CONTABIL FROM KORVA_FIS.CONTA_CONTABIL ORDER BY 1)"));
    // Executes the already prepared query again on each call. A failure comes back as the error
    // text, so the comparison shows it in place of the figures.
    const auto run = [&q] {
        return q.exec() && q.next() ? q.value(0).toString() : q.lastError().text();
    };
    // Account 2 has 10 + 7 = 17 and account 3 has 10 + 5 = 15; the row of 31 December counts, so
    // the end date is inclusive. The third figure asks metric 2 for account 3 alone, hence 100.
    QCOMPARE(run(), QStringLiteral("1:10:10 2:17:17 3:15:100"));
    exec(db, "INSERT INTO KORVA_FIS.QUANTIDADE_METRICA_DRE (CODIGO_EMPRESA, CODIGO_METRICA_DRE, "
             "CODIGO_CONTA_CONTABIL, DATA, QUANTIDADE) VALUES (1, 1, 1, '2024-12-01 00:00:00', 3)");
    // The new row is dated on the first day of the period, which is inclusive too: account 1 goes
    // from 10 to 13 and the others stay.
    QCOMPARE(run(), QStringLiteral("1:13:13 2:17:17 3:15:100"));
    // The company changing from row to row at one period: each row its own company's quantities.
    QSqlQuery companies(db);
    QVERIFY(companies.exec("SELECT group_concat(e || ':' || PKG_CONTA_CONTABIL_QUANTIDADE_METRICA_DRE(e, "
                           "'2024-12-01 00:00:00', '2024-12-31 00:00:00', 1, 1), ' ') "
                           "FROM (SELECT 1 e UNION ALL SELECT 2 UNION ALL SELECT 1)"));
    QVERIFY(companies.next());
    QCOMPARE(companies.value(0).toString(), QStringLiteral("1:13 2:50 1:13"));
    // Each query has been read up to its one row but not past it; finish() resets them before the
    // rows are deleted.
    companies.finish();
    q.finish();
    exec(db, "DELETE FROM KORVA_FIS.QUANTIDADE_METRICA_DRE WHERE CODIGO_CONTA_CONTABIL IS NOT NULL");
}
