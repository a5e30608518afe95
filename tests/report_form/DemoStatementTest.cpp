#include "DemoStatementTest.h"

#include "ReportFormSupport.h"

#include "reports/core/IncomeStatementRefusal.h"
#include "support/DemoServer.h"

#include <QTest>

void DemoStatementTest::demoAffiliatedCompanyReportsItsDefaultBranches()
{
    testserver::AdoptedDemo demo;
    // Company 04 is an affiliated branch of the group (record 4, code 3): leaving the company box
    // lists the head office and that record, and the action accepts what the list offers.
    const QStringList lines = filiaisPadrao(4);
    QCOMPARE(lines, (QStringList{"0", "3"}));
    Statement dre;
    IncomeStatementChoices c;
    c.empresa = demoEmpresa(4);
    QCOMPARE(c.empresa.codigo, 4.0);
    c.filiais = lines;
    c.anoTexto = QStringLiteral("2025");
    dre.run(c);
    QCOMPARE(staged(1), (QStringList{"0", "4"}));
    QCOMPARE(dre.action.legendaFilial(), QStringLiteral("0 / 3"));
    QCOMPARE(dre.action.visualizaMatriz(), 1);

    // Its own branch alone: named as the branch check names branches, with movement of its own.
    c.filiais = QStringList{QStringLiteral("3")};
    dre.run(c);
    QCOMPARE(dre.action.legendaFilial(), QStringLiteral("3-Indústria Pão de Açúcar Ltda"));
    QCOMPARE(dre.action.visualizaMatriz(), 0);
    dre.layout.ppRelatorio->generate();
    QVERIFY(!dre.statement.result().totalAtual.isZero());

    // The group head's list does not offer that record: there it stays refused.
    c.empresa = demoEmpresa(1);
    QVERIFY(!filiaisPadrao(1).contains(QStringLiteral("3")));
    QVERIFY_THROWS_EXCEPTION(IncomeStatementRefusal, dre.statement.run(c));
}

void DemoStatementTest::demoCurrentYearAgainstTheClosedOne()
{
    testserver::AdoptedDemo demo;
    Statement dre;
    IncomeStatementChoices c;
    c.empresa = demoEmpresa(1);
    c.filiais = filiaisPadrao(1);
    c.anoTexto = QStringLiteral("2025");

    // The closing books every branch's result accounts in that branch: any list nets to zero.
    for (const QStringList &filiais : {c.filiais, QStringList{"0"}, QStringList{"1"}, QStringList{"2"}}) {
        c.filiais = filiais;
        dre.run(c);
        dre.layout.ppRelatorio->generate();
        QVERIFY2(dre.statement.result().totalAnterior.isZero(), qPrintable(filiais.join(QLatin1Char(','))));
        QVERIFY(!dre.statement.result().totalAtual.isZero());
    }

    // Leaving the closing out: figures in both years' columns.
    c.filiais = filiaisPadrao(1);
    c.desconsiderarEncerramento = true;
    dre.print(c);
    QVERIFY(!dre.statement.result().totalAtual.isZero());
    QVERIFY(dre.statement.result().totalAnterior.abs().cents() > 100);

    // Neither 2026 nor 2025 is closed: the option is refused with its warning.
    c.anoTexto = QStringLiteral("2026");
    try {
        dre.run(c);
        QFAIL("the action went on");
    } catch (const IncomeStatementRefusal &refusal) {
        QCOMPARE(refusal.message(), kClosingWarning);
    }
}
