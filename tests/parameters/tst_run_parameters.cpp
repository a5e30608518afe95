/*
 * Checks how the choices of a report run become statement parameters. run() supplies one fixed set
 * of choices, and the tests follow it through values(), which turns it into name and value pairs,
 * and then through bindTo() or the static bind(), which put those pairs on a Query. The
 * data-driven cases compare both the resulting parameter state and the text of a DatabaseError.
 * Statements are only given to the query as text and never opened. A separate test covers reading
 * a year from text.
 */
#include "reports/core/IncomeStatementParameters.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"

#include <QTest>

using platform::db::Query;

namespace {

// The expected lists below are derived from these values, so a change here must be carried into
// them. The two true flags come out differently: desconsiderarEncerramento as "1",
// somenteResultado as "S".
IncomeStatementParameters run()
{
    IncomeStatementParameters p;
    p.empresa = QStringLiteral("01");
    p.ano = 2025;
    p.listarSemSaldo = false;
    p.desconsiderarEncerramento = true;
    p.somenteResultado = true;
    p.objetosFilhos = false;
    p.visualizaMatriz = 1;
    p.todosObjCusto = 0;
    return p;
}

/// Each parameter of `q` as "name=value", unbound ones as "name?".
QStringList bound(Query &q)
{
    QStringList list;
    for (const QString &name : q.paramNames()) {
        const platform::db::Param &p = q.paramByName(name);
        // The two forms keep an unbound parameter ("ano?") apart from one bound to an empty value
        // ("ano=").
        list << (p.isBound() ? name + QLatin1Char('=') + p.value().toString() : name + QLatin1Char('?'));
    }
    return list;
}

} // namespace

class tst_RunParameters : public QObject
{
    Q_OBJECT
private slots:
    void values();
    void bindTo_data();
    void bindTo();
    void year_data();
    void year();
};

void tst_RunParameters::values()
{
    // The names the catalogue's statements give them; "the year before" is the year less one.
    QStringList list;
    for (const StatementValue &v : run().values())
        list << v.first + QLatin1Char('=') + v.second.toString();
    // Compared as a list, so the order counts too. Numbers and text are both flattened by
    // toString(), so the type of a value is not checked here.
    QCOMPARE(list, (QStringList{"P_CODIGO_EMPRESA=01", "ano=2025", "ano_ant=2024", "TODOS_OBJ_CUSTO=0",
                                "DESCONSIDERA_ENCERRAMENTO=1", "ZERO=N", "INCLUIR_FILHOS=N",
                                "VISUALIZA_MATRIZ=1", "CONTA_RESULTADO=S"}));
}

void tst_RunParameters::bindTo_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("all");      // bind every value of the run (the report statement)
    QTest::addColumn<QString>("extra"); // a value of the statement's own, CLASSIFICACAO
    QTest::addColumn<QStringList>("bound");
    QTest::addColumn<QString>("error");

    // Three of the nine values are used and the other six are passed over without an error. :ANO
    // gets the value named "ano", so case does not matter, and the query keeps the statement's
    // spelling.
    QTest::newRow("a statement reads some choices")
        << "SELECT * FROM T WHERE A = :ANO AND B = :ano_ant AND C = :INCLUIR_FILHOS" << false << ""
        << QStringList{"ANO=2025", "ano_ant=2024", "INCLUIR_FILHOS=N"} << "";
    QTest::newRow("the drill-down's own line")
        << "SELECT * FROM T WHERE A = :ano AND K = :CLASSIFICACAO" << false << "3.1"
        << QStringList{"ano=2025", "CLASSIFICACAO=3.1"} << "";
    // "ano" does have a value, yet it stays unbound because the refusal covers the whole
    // statement.
    QTest::newRow("a misspelt parameter has no value")
        << "SELECT * FROM T WHERE A = :ano AND B = :ano_anterior" << false << ""
        << QStringList{"ano?", "ano_anterior?"} << "O parâmetro 'ano_anterior' do comando Q não tem valor.";
    // Unlike the run's own values, which a statement may ignore, an extra value must have its
    // parameter.
    QTest::newRow("a value the statement does not take")
        << "SELECT * FROM T WHERE A = :ano" << false << "3.1" << QStringList{"ano?"}
        << "O comando Q não tem o parâmetro 'CLASSIFICACAO'.";
    QTest::newRow("the report statement takes every value")
        << "SELECT :P_CODIGO_EMPRESA, :ano, :ano_ant, :TODOS_OBJ_CUSTO, :DESCONSIDERA_ENCERRAMENTO, :ZERO, "
           ":INCLUIR_FILHOS, :VISUALIZA_MATRIZ, :CONTA_RESULTADO FROM DUAL"
        << true << ""
        << QStringList{"P_CODIGO_EMPRESA=01",
                       "ano=2025",
                       "ano_ant=2024",
                       "TODOS_OBJ_CUSTO=0",
                       "DESCONSIDERA_ENCERRAMENTO=1",
                       "ZERO=N",
                       "INCLUIR_FILHOS=N",
                       "VISUALIZA_MATRIZ=1",
                       "CONTA_RESULTADO=S"}
        << "";
    QTest::newRow("a statement that lacks one of them")
        << "SELECT :P_CODIGO_EMPRESA, :ano, :ano_ant FROM DUAL" << true << ""
        << QStringList{"P_CODIGO_EMPRESA?", "ano?", "ano_ant?"}
        << "O comando Q não tem o parâmetro 'TODOS_OBJ_CUSTO'.";
}

void tst_RunParameters::bindTo()
{
    QFETCH(QString, statement);
    QFETCH(bool, all);
    QFETCH(QString, extra);
    QFETCH(QStringList, bound);
    QFETCH(QString, error);
    Query q;
    // The object name is what the messages call the statement: "O comando Q ...".
    q.setObjectName(QStringLiteral("Q"));
    q.setSqlText(statement);
    const StatementValues extras =
        extra.isEmpty() ? StatementValues{} : StatementValues{{QStringLiteral("CLASSIFICACAO"), extra}};
    // Stays empty when nothing is thrown, so one comparison covers both outcomes and an unexpected
    // refusal shows its text.
    QString thrown;
    try {
        // bind() takes each value as required by the statement, while bindTo() picks those that
        // the statement reads.
        if (all)
            IncomeStatementParameters::bind(q, run().values() + extras);
        else
            run().bindTo(q, extras);
    } catch (const platform::db::DatabaseError &e) {
        thrown = e.message();
    }
    QCOMPARE(thrown, error);
    // A refused binding binds nothing.
    QCOMPARE(::bound(q), bound);
}

void tst_RunParameters::year_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year"); // -1: no whole number
    QTest::newRow("a year") << "2025" << 2025;
    QTest::newRow("a letter O for a zero") << "2O25" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("decimal") << "2025.0" << -1;
}

// anoDe() gives an optional, and value_or(-1) makes "no year" comparable as an int. "2025.0" is
// refused although its value is whole.
void tst_RunParameters::year()
{
    QFETCH(QString, text);
    QFETCH(int, year);
    QCOMPARE(IncomeStatementParameters::anoDe(text).value_or(-1), year);
}

// No widgets are used, so the test runs on a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(tst_RunParameters)
#include "tst_run_parameters.moc"
