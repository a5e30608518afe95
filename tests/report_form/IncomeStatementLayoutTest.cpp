#include "IncomeStatementLayoutTest.h"

#include "ReportFormSupport.h"

#include <QTest>

using platform::report::Page;

void IncomeStatementLayoutTest::footerTotal_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sign");
    QTest::newRow("credits exceed debits: magnitude with C") << -600.0 << "600,00"
                                                             << "C";
    QTest::newRow("debits exceed credits") << 1234.5 << "1.234,50"
                                           << "D";
    QTest::newRow("zero is C") << 0.0 << "0,00"
                               << "C";
    QTest::newRow("cents kept past 10 significant digits") << 1317932756.11 << "1.317.932.756,11"
                                                           << "D";
    QTest::newRow("above ten billion with cents: never scientific") << -12345678901.23 << "12.345.678.901,23"
                                                                    << "C";
    QTest::newRow("a sum of cents rounds to the cent") << (0.1 + 0.2) * 1e9 << "300.000.000,00"
                                                       << "D";
}

void IncomeStatementLayoutTest::footerTotal()
{
    QFETCH(double, total);
    QFETCH(QString, text);
    QFETCH(QString, sign);
    const platform::money::Money amount = *platform::money::Money::fromDouble(total);
    QCOMPARE(IncomeStatementLayout::textoTotal(amount), text);
    QCOMPARE(IncomeStatementLayout::siglaTotal(amount), sign);
}

void IncomeStatementLayoutTest::reportPages()
{
    DreFixture fixture;
    Statement dre;
    dre.print(choices());

    QCOMPARE(dre.layout.ppRelatorio->pageCount(), 1);
    const Page &page = dre.layout.ppRelatorio->pages().front();
    QCOMPARE(texts(page, QStringLiteral("ppLBEmpresa")),
             QStringList{QStringLiteral("01 - Alfa Comércio Ltda")});
    QCOMPARE(texts(page, QStringLiteral("ppLbCNPJ")),
             QStringList{QStringLiteral("CNPJ: 00.000.001/0001-00      Insc. Estadual: IE-1")});
    QCOMPARE(texts(page, QStringLiteral("ppLbFilial")), QStringList{QStringLiteral("0 / 3 / 5")});
    QCOMPARE(texts(page, QStringLiteral("ppLabel10")), QStringList{QStringLiteral("<Todos>")});
    QCOMPARE(texts(page, QStringLiteral("lblAnoAtual")), QStringList{QStringLiteral("2024")});
    QCOMPARE(texts(page, QStringLiteral("lblAnoAnterior")), QStringList{QStringLiteral("2023")});
    // No cost object listed: "Incluir Objetos Filhos" is absent.
    QVERIFY(!allTexts(page).contains(QStringLiteral("Incluir Objetos Filhos")));
    QVERIFY(semSaldoBox(page).printed && semSaldoBox(page).ticked);
    QVERIFY(encerramentoBox(page).printed && !encerramentoBox(page).ticked);

    // One line per account; amounts without a minus sign, the sign beside them.
    QCOMPARE(texts(page, QStringLiteral("ppDBText23")).size(), 10);
    QCOMPARE(texts(page, QStringLiteral("ppDBText27")).first(), QStringLiteral("1.540,00"));
    QCOMPARE(texts(page, QStringLiteral("ppDBText29")).first(), QStringLiteral("C"));
    QCOMPARE(texts(page, QStringLiteral("ppDBText26")).at(3), QStringLiteral("0,00"));
    QCOMPARE(texts(page, QStringLiteral("ppDBText30")).at(3), QStringLiteral("0"));

    // The result line: 3 (-1.540) + 4 (425) and 3 (-540) + 4 (600); deeper lines add nothing.
    QCOMPARE(texts(page, QStringLiteral("ppLabel5")), QStringList{QStringLiteral("Resultado")});
    QCOMPARE(texts(page, QStringLiteral("lblTotalAnoAtual")), QStringList{QStringLiteral("1.115,00")});
    QCOMPARE(texts(page, QStringLiteral("lblSiglaAnoAtual")), QStringList{QStringLiteral("C")});
    QCOMPARE(texts(page, QStringLiteral("lblTotalAnoAnterior")), QStringList{QStringLiteral("60,00")});
    QCOMPARE(texts(page, QStringLiteral("lblSiglaAnoAnterior")), QStringList{QStringLiteral("D")});
    QCOMPARE(texts(page, QStringLiteral("ppSystemVariable6")), QStringList{QStringLiteral("Página 1 de 1")});
}

void IncomeStatementLayoutTest::coverPage()
{
    DreFixture fixture;
    Statement dre;
    IncomeStatementChoices c = choices();
    c.imprimirCapa = true;
    dre.print(c);
    QCOMPARE(dre.layout.ppRelatorio->pageCount(), 2);
    const Page &cover = dre.layout.ppRelatorio->pages().front();
    QCOMPARE(texts(cover, QStringLiteral("LabelAno")), QStringList{QStringLiteral("2024")});
    QCOMPARE(texts(cover, QStringLiteral("LabelEmpresaCapa")),
             QStringList{QStringLiteral("Alfa Comércio Ltda")});
    QCOMPARE(texts(cover, QStringLiteral("LabelEmpresaCNPJCapa")),
             QStringList{QStringLiteral("Alfa Comércio Ltda - CNPJ: 00.000.001/0001-00")});
    QCOMPARE(texts(cover, QStringLiteral("ppLabel17")), QStringList{QStringLiteral("31 de Dezembro")});
    QVERIFY(texts(cover, QStringLiteral("ppDBText23")).isEmpty());
    QCOMPARE(texts(dre.layout.ppRelatorio->pages().at(1), QStringLiteral("ppDBText23")).size(), 10);

    // Cleared for the next run: the report starts with the page header.
    c.imprimirCapa = false;
    dre.print(c);
    QCOMPARE(dre.layout.ppRelatorio->pageCount(), 1);
    QVERIFY(texts(dre.layout.ppRelatorio->pages().front(), QStringLiteral("LabelAno")).isEmpty());
}

void IncomeStatementLayoutTest::totalsRestartEveryGeneration()
{
    DreFixture fixture;
    Statement dre;
    dre.print(choices());
    dre.layout.ppRelatorio->generate(); // printing from the preview generates again
    const Page &page = dre.layout.ppRelatorio->pages().front();
    QCOMPARE(texts(page, QStringLiteral("lblTotalAnoAtual")), QStringList{QStringLiteral("1.115,00")});
    QCOMPARE(texts(page, QStringLiteral("lblSiglaAnoAtual")), QStringList{QStringLiteral("C")});
    QCOMPARE(texts(page, QStringLiteral("lblTotalAnoAnterior")), QStringList{QStringLiteral("60,00")});
    QCOMPARE(texts(page, QStringLiteral("lblSiglaAnoAnterior")), QStringList{QStringLiteral("D")});
    // The run's result holds the totals the footer prints.
    QCOMPARE(dre.statement.result().totalAtual.cents(), qint64(-111500));
    QCOMPARE(dre.statement.result().totalAnterior.cents(), qint64(6000));
}

void IncomeStatementLayoutTest::lineSpacingByLevel()
{
    DreFixture fixture;
    fixture.exec(QStringLiteral(
        "INSERT INTO KORVA_FIS.CONTA_CONTABIL VALUES (4111, 1, '4.1.02.001', 'Luz', 41021, '04', NULL)"));
    Statement dre;
    dre.print(choices());
    const Page &page = dre.layout.ppRelatorio->pages().front();
    QVector<QRectF> rects;
    for (const auto &t : page.texts)
        if (t.element == QLatin1String("ppDBText23"))
            rects << t.mmRect;
    QCOMPARE(rects.size(), 11);
    // Levels 1 to 3 print in bands 7,94 mm high with the text 3,70 mm down; the level-4 line (the
    // last) has its text at the top of a band 3,88 mm high, which the result line follows.
    const qreal upperBand = 0.3126 * 25.4;
    const qreal gap = 0.1458 * 25.4;
    const qreal lowerBand = 0.1526 * 25.4;
    QVERIFY(qAbs(rects.at(1).top() - rects.at(0).top() - upperBand) < 0.01);
    QVERIFY(qAbs(rects.at(10).top() - rects.at(9).top() - (upperBand - gap)) < 0.01);
    QRectF label5;
    for (const auto &t : page.texts)
        if (t.element == QLatin1String("ppLabel5"))
            label5 = t.mmRect;
    QVERIFY(qAbs(label5.top() - rects.at(10).top() - (lowerBand + 1.06)) < 0.01);
}

void IncomeStatementLayoutTest::logoTriedOnceEach()
{
    DreFixture fixture;
    Statement dre;
    dre.logoThrows = true;
    dre.print(choices());
    dre.layout.ppRelatorio->generate();
    QCOMPARE(dre.logoCalls, 2); // header and cover image, once in the life of the layout
    QCOMPARE(logoInk(dre.layout.ppRelatorio->pages().front()), 0.0);
}
