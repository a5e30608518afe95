/*
 * Runs the package functions and catalogue statements against whichever server the current pass
 * selects, and expects the same results from both. Each server test starts its own TestServer,
 * opens one or more sessions on it and writes the rows it needs. Functions are called directly
 * through scalar, while catalogue statements go through runStatement, which reports failure as
 * text so that an empty string means success. The last two tests concern PostgreSQL's connection
 * settings and logins and are skipped in the other pass.
 */
#include "ServerContractTest.h"

#include "EmptyServerFixture.h"
#include "support/TestServer.h"

#include "platform/Error.h"
#include "platform/db/ParamParser.h"
#include "server/postgresql/Connection.h"
#include "platform/db/Statements.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using testserver::ServerKind;
using testserver::TestServer;

namespace {

/// Runs the catalogue's statement `name` in the session's dialect with positional `values`;
/// returns the server's error text, empty on success.
QString runStatement(QSqlDatabase db, const QString &name, const QVariantList &values)
{
    // The text is picked by the session's own dialect, so a test names the statement once and each
    // server runs its own wording.
    const QString text = platform::db::statementText(name, platform::db::dialectOf(db));
    QSqlQuery q(db);
    if (!q.prepare(platform::db::parseParameters(text).positional))
        return q.lastError().databaseText();
    // Binding is by position, so the caller has to list the values in the order in which the
    // parameters occur in the statement.
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec() ? QString() : q.lastError().databaseText();
}

// Sets up near misses around account 2 ('3.1'): '3.10' shares its leading characters but not its
// branch, and '3.1.01' would be a child if it were not in company 2.
void addChart(QSqlDatabase db)
{
    exec(db,
         "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CLASSIFICACAO, "
         "DESCRICAO, CONTA, GRUPO_CONTAS, METRICA_DRE) VALUES "
         "(1, 1, '3', 'Receitas', 3, '04', NULL), (2, 1, '3.1', 'Vendas', 31, '04', 7), "
         "(3, 1, '3.10', 'Outras', 310, '04', NULL), (4, 2, '3.1.01', 'Outra empresa', 3101, '04', NULL)");
    // For account 2 in December, 10 + 5 = 15 should count. The other rows differ in one respect
    // each, namely account, month or company, and their sizes of 100, 1000 and 10000 show at once
    // which one slipped in.
    exec(db, "INSERT INTO KORVA_FIS.QUANTIDADE_METRICA_DRE VALUES "
             "(1, 7, NULL, '2024-12-01 00:00:00', 10), (1, 7, 2, '2024-12-31 00:00:00', 5), "
             "(1, 7, 3, '2024-12-15 00:00:00', 100), (1, 7, NULL, '2024-11-30 00:00:00', 1000), "
             "(2, 7, NULL, '2024-12-10 00:00:00', 10000)");
}

} // namespace

void ServerContractTest::accountFunctions()
{
    TestServer s(testserver::currentServer());
    QVERIFY_SERVER(s);
    QSqlDatabase db = s.open();
    addChart(db);
    QCOMPARE(scalar(db, "SELECT PKG_CONTA_CONTABIL_NIVEL('3.1.01.001')").toInt(), 4);
    QCOMPARE(scalar(db, "SELECT PKG_CONTA_CONTABIL_NIVEL('3')").toInt(), 1);
    QVERIFY(scalar(db, "SELECT PKG_CONTA_CONTABIL_NIVEL(NULL)").isNull());
    // '3.10' is no sub-account of '3.1'; '3.1.01' belongs to another company.
    QCOMPARE(scalar(db, "SELECT PKG_CONTA_CONTABIL_POSSUI_FILHOS(1)").toInt(), 1);
    QCOMPARE(scalar(db, "SELECT PKG_CONTA_CONTABIL_POSSUI_FILHOS(2)").toInt(), 0);
    // An account that does not exist answers 0, the same as one without children.
    QCOMPARE(scalar(db, "SELECT PKG_CONTA_CONTABIL_POSSUI_FILHOS(99)").toInt(), 0);
    // December of company 1: the rows without an account and those of account 2.
    QCOMPARE(scalar(db, "SELECT PKG_CONTA_CONTABIL_QUANTIDADE_METRICA_DRE(1, '2024-12-01 00:00:00', "
                        "'2024-12-31 00:00:00', 2, 7)")
                 .toDouble(),
             15.0);
    QCOMPARE(scalar(db, "SELECT PKG_CONTA_CONTABIL_QUANTIDADE_METRICA_DRE(1, '2024-12-01 00:00:00', "
                        "'2024-12-31 00:00:00', 2, NULL)")
                 .toDouble(),
             0.0);
}

void ServerContractTest::errorTranslation()
{
    TestServer s(testserver::currentServer());
    QVERIFY_SERVER(s);
    QSqlDatabase db = s.open();
    // Ignoring case, both entries fit a unique violation, and the first one's message is expected.
    // SQLite writes "UNIQUE constraint failed", so matching 'unique' there depends on case being
    // ignored.
    exec(db, "INSERT INTO KORVA_GER.ERRO_MENSAGEM VALUES (1, 'unique', 'Registro já cadastrado.'), "
             "(2, 'UNIQUE constraint', 'segunda')");
    // A real failure of this server, translated by the package.
    exec(db, "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'A')");
    QString raw;
    // The duplicate key is intended. Taking the error into `raw` keeps scalar from failing the
    // test and supplies the server's real wording for the translation.
    scalar(db, "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'B')", {}, &raw);
    QVERIFY(!raw.isEmpty());
    QCOMPARE(scalar(db, "SELECT PKG_ERRO_MENSAGEM_ERRO(?)", {raw}).toString(),
             QStringLiteral("Registro já cadastrado."));
    // A text that fits no entry is quoted inside a general message, so the original wording still
    // reaches the user.
    QCOMPARE(scalar(db, "SELECT PKG_ERRO_MENSAGEM_ERRO('Disco cheio')").toString(),
             QStringLiteral("Ocorreu um erro não previsto no servidor: \"Disco cheio\""));
    // Checks that the catalogue's statement runs with one bound value; the translated text is not
    // read here.
    QCOMPARE(runStatement(db, "Erro_MensagemErro", {QStringLiteral("x UNIQUE y")}), QString());
}

void ServerContractTest::inconsistencies()
{
    TestServer s(testserver::currentServer());
    QVERIFY_SERVER(s);
    QSqlDatabase a = s.open();
    QSqlDatabase b = s.open();
    // This row sits in a table and is seen by both sessions, unlike the entry added next through
    // the function, which stays with session a.
    exec(a, "INSERT INTO KORVA_FIS.INCONSISTENCIA_PENDENTE VALUES (1, '2024-03-10 00:00:00', 7, 'NF-e', '1', "
            "'x')");
    exec(a, "SELECT PKG_INCONSISTENCIA_CONTABIL_ADICIONA(1, '2024-03-11 00:00:00', 8, 'NF-e', '2', 'y')");
    // What session a collected is its own: b records only the pending row.
    QCOMPARE(scalar(b, "SELECT PKG_INCONSISTENCIA_CONTABIL_GRAVA_INCONSISTENCIA()").toInt(), 1);
    // Session a records the pending row and its own entry. The pending row was already recorded by
    // b and is recorded again, so the table holds 1 + 2 = 3 rows.
    QCOMPARE(scalar(a, "SELECT PKG_INCONSISTENCIA_CONTABIL_GRAVA_INCONSISTENCIA()").toInt(), 2);
    QCOMPARE(scalar(a, "SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO").toInt(), 3);
    QCOMPARE(runStatement(a, "Erro_ZeraInconsistencia", {}), QString());
    QCOMPARE(scalar(a, "SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO").toInt(), 0);
    // After the reset the entry collected by a is gone as well, and the pending row alone is left
    // to record. Had the reset emptied just the table, this would be 2.
    QCOMPARE(scalar(a, "SELECT PKG_INCONSISTENCIA_CONTABIL_GRAVA_INCONSISTENCIA()").toInt(), 1);
}

void ServerContractTest::clausulaInTextValues()
{
    TestServer s(testserver::currentServer());
    QVERIFY_SERVER(s);
    QSqlDatabase db = s.open();
    // Comes before the inserts because the texts below use a decimal comma and day-first dates,
    // which are read in the session's formats.
    QCOMPARE(runStatement(db, "Database1AfterConnect_SetNls", {}), QString());
    // The module sends every value as text, in the session's formats.
    QCOMPARE(runStatement(db, "GravaClausulaIn_Numero", {2, QStringLiteral("1234,56")}), QString());
    QCOMPARE(runStatement(db, "GravaClausulaIn_Numero", {2, QStringLiteral("7")}), QString());
    QCOMPARE(runStatement(db, "GravaClausulaIn_Data", {5, QStringLiteral("31/12/2024 10:30")}), QString());
    QCOMPARE(runStatement(db, "GravaClausulaIn_Caracter", {6, QStringLiteral("Açaí")}), QString());
    // 1234.56 + 7 = 1241.56. A comma taken for a thousands separator, or cut off, would show in
    // this sum.
    QCOMPARE(scalar(db, s.sql("SELECT SUM(NUMERO) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2")).toDouble(),
             1241.56);
    QCOMPARE(scalar(db, s.sql("SELECT DATA FROM KORVA.CLAUSULA_IN WHERE CHAVE = 5")).toDateTime(),
             QDateTime(QDate(2024, 12, 31), QTime(10, 30)));
    QCOMPARE(scalar(db, s.sql("SELECT CARACTER FROM KORVA.CLAUSULA_IN WHERE CHAVE = 6")).toString(),
             QStringLiteral("Açaí"));
    // Text that is no number must be refused, not stored as 0. The wording differs by server, so
    // each pass looks for its own.
    const QString bad = runStatement(db, "GravaClausulaIn_Numero", {2, QStringLiteral("doze")});
    QVERIFY2(bad.contains(s.isPostgreSQL() ? QStringLiteral("invalid input syntax for type numeric")
                                           : QStringLiteral("ORA-01722")),
             qPrintable(bad));
    // Clears by key: both rows of key 2 go, while the date under key 5 and the text under key 6
    // remain, which makes 2.
    QCOMPARE(runStatement(db, "LimpaClausulaIn", {2}), QString());
    QCOMPARE(scalar(db, s.sql("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN")).toInt(), 2);
}

void ServerContractTest::permittedCompaniesOfTheLoginUser()
{
    TestServer s(testserver::currentServer());
    QVERIFY_SERVER(s);
    exec(s.open(),
         "INSERT INTO KORVA_GER.USUARIO_EMPRESA VALUES ('KORVA', 1), ('KORVA', 4), ('OPERADOR', 1)");
    // The login is in lower case and the stored name in upper case, yet both of its companies are
    // found.
    QCOMPARE(scalar(s.open("korva"), s.sql("SELECT COUNT(*) FROM KORVA.EMPRESAS_PERMITIDAS")).toInt(), 2);
    QCOMPARE(scalar(s.open("OPERADOR"), s.sql("SELECT SUM(CODIGO_EMPRESA) FROM KORVA.EMPRESAS_PERMITIDAS"))
                 .toInt(),
             1);
    // A user without entries sees an empty list, not an error.
    QCOMPARE(scalar(s.open("ninguem"), s.sql("SELECT COUNT(*) FROM KORVA.EMPRESAS_PERMITIDAS")).toInt(), 0);
}

// A port of -1 stands for "none given", and an empty host or database for a part the name leaves
// out.
void ServerContractTest::postgresqlServerName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::newRow("empty: all from PG*") << ""
                                         << "" << -1 << "";
    QTest::newRow("database only") << "contabil"
                                   << "" << -1 << "contabil";
    QTest::newRow("host and database") << "db.example/contabil"
                                       << "db.example" << -1 << "contabil";
    QTest::newRow("host, port, database") << "db.example:5433/contabil"
                                          << "db.example" << 5433 << "contabil";
    // The host part contains slashes itself, so the database name has to begin after the last one.
    QTest::newRow("socket folder, port, database") << "/tmp/pg.x:5432/korva"
                                                   << "/tmp/pg.x" << 5432 << "korva";
    // The colons belong to the address: the 1 after them must not be taken for a port.
    QTest::newRow("IPv6 without port") << "::1/contabil"
                                       << "::1" << -1 << "contabil";
}

void ServerContractTest::postgresqlServerName()
{
    if (testserver::currentServer() != ServerKind::PostgreSQL)
        QSKIP("PostgreSQL's own connection settings: checked in the PostgreSQL pass");
    QFETCH(QString, name);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, database);
    // Works on the name alone, so this test starts no server.
    const server::postgresql::ConnectionSettings s = server::postgresql::settingsFromServerName(name);
    QCOMPARE(s.host, host);
    QCOMPARE(s.port, port);
    QCOMPARE(s.database, database);
}

// A login the server refuses reaches the caller with the server's text and leaves no connection.
void ServerContractTest::refusedLogin()
{
    if (testserver::currentServer() != ServerKind::PostgreSQL)
        QSKIP("PostgreSQL's own logins: checked in the PostgreSQL pass");
    TestServer s(ServerKind::PostgreSQL);
    QVERIFY_SERVER(s);
    // The settings are valid for KORVA on this server; replacing just the user name leaves the
    // login as the reason for the refusal.
    server::ServerSettings settings = s.settings(QStringLiteral("KORVA"), QStringLiteral("recusada"));
    settings.userName = QStringLiteral("ninguem_cadastrado");
    try {
        server::openConnection(settings);
        // Reached when no exception was thrown; QFAIL records the failure and returns from the
        // test.
        QFAIL("the login was accepted");
    } catch (const platform::Error &e) {
        QVERIFY2(e.message().contains(QLatin1String("ninguem_cadastrado")), qPrintable(e.message()));
    }
    // Qt keeps connections in a registry by name, so one left behind by the failed attempt would
    // still be found here.
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("recusada")));
}
