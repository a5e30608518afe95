/*
 * Opens two sessions on one test server and checks that what one writes to session tables, the
 * current company or the NLS settings does not show in the other, while rows in KORVA_FIS do. Each
 * case builds its own TestServer for the server kind of the current pass, so no rows carry over
 * between cases. s.sql() passes statements on session tables through the server object, since the
 * two kinds do not share all their SQL.
 */
#include "SessionIsolationTest.h"

#include "EmptyServerFixture.h"
#include "support/TestServer.h"

#include "server/postgresql/Connection.h"
#include "server/sqlite/Connection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using testserver::ServerKind;
using testserver::TestServer;

namespace {

/// The first column of every row of `sql`, as text.
QStringList column(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    // QFAIL returns without a value and so does not fit in a function that returns a list. qFail()
    // records the failure but does not leave the function, so the caller then gets an empty list.
    if (!q.exec(sql))
        QTest::qFail(qPrintable(sql + QStringLiteral(": ") + q.lastError().text()), __FILE__, __LINE__);
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    return values;
}

} // namespace

void SessionIsolationTest::clausulaInRowsStayInTheirSession()
{
    TestServer s(testserver::currentServer());
    QVERIFY_SERVER(s);
    QSqlDatabase a = s.open();
    QSqlDatabase b = s.open();
    // The same CHAVE is used in both sessions on purpose: with a shared table, a would read 0, 15
    // and 99 instead of 0 and 15.
    exec(a, s.sql("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 0), (2, 15)"));
    exec(b, s.sql("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 99)"));
    QCOMPARE(column(a, s.sql("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2 ORDER BY NUMERO")),
             (QStringList{"0", "15"}));
    QCOMPARE(column(b, s.sql("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2")), QStringList{"99"});
    // Emptying a key in one session leaves the other's rows alone.
    exec(b, s.sql("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2"));
    QCOMPARE(scalar(a, s.sql("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN")).toInt(), 2);
    // Unqualified, the name reaches the same session table.
    QCOMPARE(scalar(a, "SELECT COUNT(*) FROM CLAUSULA_IN").toInt(), 2);
}

void SessionIsolationTest::korvaSessionRowsStayInTheirSession()
{
    TestServer s(testserver::currentServer());
    QVERIFY_SERVER(s);
    QSqlDatabase host = s.open();
    QSqlDatabase other = s.open();
    exec(host,
         s.sql("INSERT INTO korva.korva_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '3', 1)"));
    // In LIKE the asterisks are plain characters and only % is a wildcard, so the pattern finds
    // '*BDE*LANGUAGE'.
    QCOMPARE(
        scalar(host, s.sql("select c_value from korva.korva_session where name like '*BDE*%'")).toString(),
        QStringLiteral("3"));
    QCOMPARE(scalar(other, s.sql("select count(*) from korva.korva_session")).toInt(), 0);
}

void SessionIsolationTest::currentCompanyStaysInItsSession()
{
    TestServer s(testserver::currentServer());
    QVERIFY_SERVER(s);
    QSqlDatabase a = s.open();
    QSqlDatabase b = s.open();
    exec(a, "SELECT PKG_KORVA_SET_EMPRESA(3)");
    QVERIFY(scalar(b, "SELECT PKG_KORVA_GET_EMPRESA() FROM DUAL").isNull());
    exec(b, "SELECT PKG_KORVA_SET_EMPRESA(9)");
    // Session a is read again after b has set 9; a single shared value would have turned its 3
    // into 9.
    QCOMPARE(scalar(a, "SELECT PKG_KORVA_GET_EMPRESA() FROM DUAL").toInt(), 3);
    QCOMPARE(scalar(b, "SELECT PKG_KORVA_GET_EMPRESA() FROM DUAL").toInt(), 9);
}

void SessionIsolationTest::nlsSettingsStayInTheirSession()
{
    TestServer s(testserver::currentServer());
    QVERIFY_SERVER(s);
    QSqlDatabase a = s.open();
    QSqlDatabase b = s.open();
    exec(a, "SELECT SET_NLS_PARAMETERS()");
    QCOMPARE(scalar(a, "SELECT TO_NUMBER('2,5')").toDouble(), 2.5);
    QString error;
    scalar(b, "SELECT TO_NUMBER('2,5')", {}, &error);
    // Without the settings b must refuse the decimal comma, and each server reports that in its
    // own words.
    const QString expected = s.isPostgreSQL() ? QStringLiteral("invalid input syntax for type numeric")
                                              : QStringLiteral("ORA-01722");
    QVERIFY2(error.contains(expected), qPrintable(error));
}

void SessionIsolationTest::persistentSchemasAreShared()
{
    TestServer s(testserver::currentServer());
    QVERIFY_SERVER(s);
    QSqlDatabase a = s.open();
    QSqlDatabase b = s.open();
    // The accented name also checks that text outside ASCII comes back unchanged through another
    // connection.
    exec(a,
         "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Comércio São João Ltda')");
    QCOMPARE(scalar(b, "SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1").toString(),
             QStringLiteral("Comércio São João Ltda"));
}

void SessionIsolationTest::sessionEndsWithItsConnection()
{
    TestServer s(testserver::currentServer());
    QVERIFY_SERVER(s);
    // Only the name is kept, and the connection is looked up by it again below.
    const QString name = s.open().connectionName();
    {
        QSqlDatabase db = QSqlDatabase::database(name);
        exec(db, s.sql("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1)"));
        exec(db, "SELECT PKG_KORVA_SET_EMPRESA(4)");
        db.close();
        QVERIFY(db.open());
    }
    // Reopening the same Qt connection is a new server session: prepared again, it starts empty.
    QSqlDatabase db = QSqlDatabase::database(name);
    // The session objects have to be set up again before they can be queried. Before the close
    // there was one row and company 4, so finding 0 rows and null shows that neither outlived the
    // connection.
    if (s.isPostgreSQL())
        server::postgresql::prepareConnection(db);
    else
        server::sqlite::prepareConnection(db, {s.serverName(), name, QStringLiteral("KORVA")});
    QCOMPARE(scalar(db, s.sql("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN")).toInt(), 0);
    QVERIFY(scalar(db, "SELECT PKG_KORVA_GET_EMPRESA() FROM DUAL").isNull());
}
