#include "SessionIsolationTest.h"

#include "ServerFixture.h"

#include "server/sqlite/Connection.h"

#include <QTest>

void SessionIsolationTest::clausulaInRowsStayInTheirSession()
{
    ServerFixture fixture;
    QSqlDatabase a = fixture.open();
    QSqlDatabase b = fixture.open();
    exec(a, "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 0), (2, 15)");
    exec(b, "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 99)");
    QCOMPARE(scalar(a,
                    "SELECT GROUP_CONCAT(NUMERO) FROM (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2 "
                    "ORDER BY NUMERO)")
                 .toString(),
             QStringLiteral("0,15"));
    QCOMPARE(scalar(b, "SELECT GROUP_CONCAT(NUMERO) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2").toString(),
             QStringLiteral("99"));
    // Emptying a key in one session leaves the other's rows alone.
    exec(b, "DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2");
    QCOMPARE(scalar(a, "SELECT COUNT(*) FROM KORVA.CLAUSULA_IN").toInt(), 2);
    // Unqualified, the name reaches the same session table.
    QCOMPARE(scalar(a, "SELECT COUNT(*) FROM CLAUSULA_IN").toInt(), 2);
}

void SessionIsolationTest::korvaSessionRowsStayInTheirSession()
{
    ServerFixture fixture;
    QSqlDatabase host = fixture.open();
    QSqlDatabase other = fixture.open();
    exec(host, "INSERT INTO korva.korva_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '3', 1)");
    QCOMPARE(scalar(host, "select c_value from korva.korva_session where name like '*BDE*%'").toString(),
             QStringLiteral("3"));
    QCOMPARE(scalar(other, "select count(*) from korva.korva_session").toInt(), 0);
}

void SessionIsolationTest::currentCompanyStaysInItsSession()
{
    ServerFixture fixture;
    QSqlDatabase a = fixture.open();
    QSqlDatabase b = fixture.open();
    exec(a, "SELECT PKG_KORVA_SET_EMPRESA(3)");
    QVERIFY(scalar(b, "SELECT PKG_KORVA_GET_EMPRESA() FROM DUAL").isNull());
    exec(b, "SELECT PKG_KORVA_SET_EMPRESA(9)");
    QCOMPARE(scalar(a, "SELECT PKG_KORVA_GET_EMPRESA() FROM DUAL").toInt(), 3);
    QCOMPARE(scalar(b, "SELECT PKG_KORVA_GET_EMPRESA() FROM DUAL").toInt(), 9);
}

void SessionIsolationTest::nlsSettingsStayInTheirSession()
{
    ServerFixture fixture;
    QSqlDatabase a = fixture.open();
    QSqlDatabase b = fixture.open();
    exec(a, "SELECT SET_NLS_PARAMETERS()");
    QCOMPARE(scalar(a, "SELECT TO_NUMBER('2,5')").toDouble(), 2.5);
    QString error;
    scalar(b, "SELECT TO_NUMBER('2,5')", {}, &error);
    QVERIFY2(error.contains("ORA-01722"), qPrintable(error));
}

void SessionIsolationTest::persistentSchemasAreShared()
{
    ServerFixture fixture;
    QSqlDatabase a = fixture.open();
    QSqlDatabase b = fixture.open();
    exec(a,
         "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Comércio São João Ltda')");
    QCOMPARE(scalar(b, "SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1").toString(),
             QStringLiteral("Comércio São João Ltda"));
}

void SessionIsolationTest::sessionEndsWithItsConnection()
{
    ServerFixture fixture;
    const QString name = fixture.open().connectionName();
    {
        QSqlDatabase db = QSqlDatabase::database(name);
        exec(db, "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1)");
        exec(db, "SELECT PKG_KORVA_SET_EMPRESA(4)");
        db.close();
        QVERIFY(db.open());
    }
    // Reopening the same Qt connection is a new server session: prepared again, it starts empty.
    QSqlDatabase db = QSqlDatabase::database(name);
    server::sqlite::prepareConnection(db, {fixture.folder(), name, QStringLiteral("KORVA")});
    QCOMPARE(scalar(db, "SELECT COUNT(*) FROM KORVA.CLAUSULA_IN").toInt(), 0);
    QVERIFY(scalar(db, "SELECT PKG_KORVA_GET_EMPRESA() FROM DUAL").isNull());
}
