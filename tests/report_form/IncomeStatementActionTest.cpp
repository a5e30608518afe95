#include "IncomeStatementActionTest.h"

#include "ReportFormSupport.h"

#include "platform/Error.h"
#include "reports/core/IncomeStatementLineError.h"
#include "reports/core/IncomeStatementRefusal.h"

#include <QTest>

using platform::report::Page;

void IncomeStatementActionTest::branchStaging_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("matriz");
    QTest::addColumn<QStringList>("key1");
    QTest::addColumn<QStringList>("key2");

    QTest::newRow("head office only")
        << QStringList{"0"} << "Matriz" << 1 << QStringList{"0"} << QStringList{"0", "0"};
    QTest::newRow("one branch: its name")
        << QStringList{"3"} << "3-Alfa Filial Norte" << 0 << QStringList{"10"} << QStringList{"0", "10"};
    QTest::newRow("two branches joined with a slash, blank lines skipped")
        << QStringList{"3", "  ", "5"} << "3 / 5" << 0 << QStringList{"10", "11"}
        << QStringList{"0", "10", "0", "11"};
    QTest::newRow("a branch twice is staged twice")
        << QStringList{"3", "3"} << "3 / 3" << 0 << QStringList{"10", "10"}
        << QStringList{"0", "10", "0", "10"};
    QTest::newRow("blank list") << QStringList{} << "<Todas>" << 0 << QStringList{} << QStringList{};
    // The head-office flag follows the accepted row (id 0), not the line's spelling.
    QTest::newRow("\" 0\" is the head office")
        << QStringList{" 0"} << "Matriz" << 1 << QStringList{"0"} << QStringList{"0", "0"};
    QTest::newRow("\"00\" is the head office")
        << QStringList{"00"} << "Matriz" << 1 << QStringList{"0"} << QStringList{"0", "0"};
    QTest::newRow("\"0.0\" is the head office")
        << QStringList{"0.0"} << "Matriz" << 1 << QStringList{"0"} << QStringList{"0", "0"};
}

void IncomeStatementActionTest::branchStaging()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, caption);
    QFETCH(int, matriz);
    QFETCH(QStringList, key1);
    QFETCH(QStringList, key2);
    DreFixture fixture;
    Statement dre;
    dre.print(choices(lines));
    QCOMPARE(dre.action.legendaFilial(), caption);
    QCOMPARE(printed(dre.layout.ppRelatorio->pages().front(), QStringLiteral("ppLbFilial")), caption);
    QCOMPARE(dre.action.visualizaMatriz(), matriz);
    QCOMPARE(staged(1), key1);
    QCOMPARE(staged(2), key2);
    for (int key = 4; key <= 14; ++key)
        QCOMPARE(staged(key), key2);
}

void IncomeStatementActionTest::costObjectCaption_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("key3");
    QTest::newRow("blank: every cost object") << "" << false << "<Todos>" << QStringList{};
    QTest::newRow("only blanks and line breaks") << " \n \n" << false << "" << QStringList{};
    QTest::newRow("one: code and description") << "20" << true << "20 - Loja" << QStringList{"20"};
    QTest::newRow("two: codes joined with a dash") << "20\r\n30\r\n"
                                                   << true << "20 - 30" << QStringList{"20", "30"};
}

void IncomeStatementActionTest::costObjectCaption()
{
    QFETCH(QString, memo);
    QFETCH(bool, enabled);
    QFETCH(QString, caption);
    QFETCH(QStringList, key3);
    DreFixture fixture;
    Statement dre;
    IncomeStatementChoices c = choices();
    c.objetosTexto = memo;
    c.objetosFilhosHabilitado = enabled;
    const Page &page = dre.print(c).front();
    QCOMPARE(printed(page, QStringLiteral("ppLabel10")), caption);
    QCOMPARE(dre.action.todosObjCusto(), memo.trimmed().isEmpty() ? 1 : 0);
    QCOMPARE(staged(3), key3);
    QCOMPARE(objetosFilhosBox(page).printed, enabled);
    QCOMPARE(printed(page, QStringLiteral("ppLabel11")),
             enabled ? QStringLiteral("Incluir Objetos Filhos") : QString());
}

void IncomeStatementActionTest::childCostObjects_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<bool>("wanted");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("included");
    QTest::newRow("no cost object: the box is off and the children count") << "" << false << false << true;
    QTest::newRow("blanks and line breaks are no cost object") << " \n \n" << false << false << true;
    QTest::newRow("cost objects listed: left out when not wanted") << "20" << false << true << false;
    QTest::newRow("cost objects listed: included when wanted") << "20\n30" << true << true << true;
}

void IncomeStatementActionTest::childCostObjects()
{
    QFETCH(QString, memo);
    QFETCH(bool, wanted);
    QFETCH(bool, enabled);
    QFETCH(bool, included);
    IncomeStatementChoices c;
    c.objetosTexto = memo;
    c.escolheObjetosFilhos(wanted);
    QCOMPARE(c.objetosFilhosHabilitado, enabled);
    QCOMPARE(c.objetosFilhos, included);
    QCOMPARE(IncomeStatementChoices::objetosFilhosHabilitados(memo), enabled);
}

void IncomeStatementActionTest::refusals_data()
{
    QTest::addColumn<QStringList>("branches");
    QTest::addColumn<QString>("costObjects");
    QTest::addColumn<QString>("year");
    QTest::addColumn<bool>("disregardClosing");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("focus");
    QTest::addColumn<QStringList>("key2");

    const int warning = int(IncomeStatementRefusal::Icon::Warning);
    const int error = int(IncomeStatementRefusal::Icon::Error);
    QTest::newRow("no closing for the year: nothing staged")
        << QStringList{"0"} << ""
        << "2023" << true
        << "Para utilizar a opção \"Desconsiderar Encerramento Exercício\" é necessário existir Encerramento "
           "do "
           "Exercício Contábil para o período informado! Por favor, verifique!"
        << warning << int(IncomeStatementRefusal::Focus::None) << QStringList{"7"};
    QTest::newRow("year below the year box's range: nothing staged")
        << QStringList{"0"} << ""
        << "205" << false << "Ano (205) inválido! Informe um ano entre 1980 e 9999." << warning
        << int(IncomeStatementRefusal::Focus::Ano) << QStringList{"7"};
    QTest::newRow("year just below the range")
        << QStringList{"0"} << ""
        << "1979" << false << "Ano (1979) inválido! Informe um ano entre 1980 e 9999." << warning
        << int(IncomeStatementRefusal::Focus::Ano) << QStringList{"7"};
    QTest::newRow("year above it, with the closing option")
        << QStringList{"0"} << ""
        << "10000" << true << "Ano (10000) inválido! Informe um ano entre 1980 e 9999." << warning
        << int(IncomeStatementRefusal::Focus::Ano) << QStringList{"7"};
    QTest::newRow("the smallest integer: no year before it to compute")
        << QStringList{"0"} << ""
        << "-2147483648" << true << "Ano (-2147483648) inválido! Informe um ano entre 1980 e 9999." << warning
        << int(IncomeStatementRefusal::Focus::Ano) << QStringList{"7"};
    QTest::newRow("unregistered branch: earlier branches and its zero stay staged")
        << QStringList{"3", "42", "5"} << ""
        << "2024" << false << "Filial (42) não cadastrada para empresa informada!" << error
        << int(IncomeStatementRefusal::Focus::Filiais) << QStringList{"0", "10", "0"};
    QTest::newRow("inactive branch, line as typed")
        << QStringList{" 7"} << ""
        << "2024" << false << "Filial ( 7) não cadastrada para empresa informada!" << error
        << int(IncomeStatementRefusal::Focus::Filiais) << QStringList{"0"};
    QTest::newRow("unregistered cost object")
        << QStringList{"0"} << "20\n99"
        << "2024" << false << "Objeto Custo (99) não cadastrado!" << error
        << int(IncomeStatementRefusal::Focus::ObjetosCusto) << QStringList{"0", "0"};
    QTest::newRow("a blank line between cost objects")
        << QStringList{"0"} << "20\n\n30"
        << "2024" << false << "Objeto Custo () não cadastrado!" << error
        << int(IncomeStatementRefusal::Focus::ObjetosCusto) << QStringList{"0", "0"};
}

void IncomeStatementActionTest::refusals()
{
    QFETCH(QStringList, branches);
    QFETCH(QString, costObjects);
    QFETCH(QString, year);
    QFETCH(bool, disregardClosing);
    QFETCH(QString, message);
    QFETCH(int, icon);
    QFETCH(int, focus);
    QFETCH(QStringList, key2);

    DreFixture fixture;
    fixture.stage(2, 7); // left over by an earlier action
    Statement dre;
    IncomeStatementChoices c = choices(branches);
    c.objetosTexto = costObjects;
    c.anoTexto = year;
    c.desconsiderarEncerramento = disregardClosing;
    try {
        dre.run(c);
        QFAIL("the action went on");
    } catch (const IncomeStatementRefusal &refusal) {
        QCOMPARE(refusal.message(), message);
        QCOMPARE(int(refusal.icon()), icon);
        QCOMPARE(int(refusal.focus()), focus);
    }
    QCOMPARE(staged(2), key2);
    QVERIFY(!dre.action.Q_Relatorio->isActive());
}

// The range's own ends are years like any other: the action runs and reads both years.
void IncomeStatementActionTest::yearRangeBoundsAccepted_data()
{
    QTest::addColumn<QString>("year");
    QTest::newRow("lowest") << QStringLiteral("1980");
    QTest::newRow("highest") << QStringLiteral("9999");
}

void IncomeStatementActionTest::yearRangeBoundsAccepted()
{
    QFETCH(QString, year);
    DreFixture fixture;
    Statement dre;
    IncomeStatementChoices c = choices(QStringList{"0"});
    c.anoTexto = year;
    dre.run(c);
    QCOMPARE(dre.action.ano(), year.toInt());
    // Read into the result, both years, and closed.
    QCOMPARE(dre.statement.result().parametros.ano, year.toInt());
    QCOMPARE(dre.statement.result().anoAnterior, year.toInt() - 1);
    QVERIFY(!dre.action.Q_Relatorio->isActive());
}

void IncomeStatementActionTest::badYear()
{
    DreFixture fixture;
    Statement dre;
    IncomeStatementChoices c = choices({QStringLiteral("3")});
    c.anoTexto = QStringLiteral("20x4");
    // Without the closing check the conversion fails at the report query, after the staging.
    QVERIFY_THROWS_EXCEPTION(platform::ConvertError, dre.statement.run(c));
    QCOMPARE(staged(2), (QStringList{"0", "10"}));
    // With it, at the closing check, before anything is staged.
    fixture.clearKeys();
    c.desconsiderarEncerramento = true;
    QVERIFY_THROWS_EXCEPTION(platform::ConvertError, dre.statement.run(c));
    QVERIFY(staged(2).isEmpty());
}

void IncomeStatementActionTest::notANumberLine()
{
    DreFixture fixture;
    Statement dre;
    // Still the server's error for the error dialog, naming the line it was about.
    try {
        dre.run(choices({QStringLiteral("0"), QStringLiteral("3a")}));
        QFAIL("the action went on");
    } catch (const IncomeStatementLineError &e) {
        QVERIFY2(e.message().contains(fixture.testServer().isPostgreSQL()
                                          ? QStringLiteral("invalid input syntax for type numeric")
                                          : QStringLiteral("ORA-01722")),
                 qPrintable(e.message()));
        QCOMPARE(e.lineCaption(), QStringLiteral("Filial (3a)"));
    }
    IncomeStatementChoices c = choices();
    c.objetosTexto = QStringLiteral("20\nloja");
    try {
        dre.run(c);
        QFAIL("the action went on");
    } catch (const IncomeStatementLineError &e) {
        QCOMPARE(e.lineCaption(), QStringLiteral("Objeto Custo (loja)"));
    }
}

void IncomeStatementActionTest::nextActionEmptiesKeysFirst()
{
    DreFixture fixture;
    Statement dre;
    IncomeStatementChoices c = choices({QStringLiteral("3"), QStringLiteral("42")});
    c.objetosTexto = QStringLiteral("20");
    QVERIFY_THROWS_EXCEPTION(IncomeStatementRefusal, dre.statement.run(c));
    c = choices({QStringLiteral("5")});
    dre.run(c);
    QCOMPARE(staged(1), QStringList{QStringLiteral("11")});
    QCOMPARE(staged(2), (QStringList{"0", "11"}));
    QVERIFY(staged(3).isEmpty());
    QVERIFY(dre.statement.hasResult());
}

void IncomeStatementActionTest::closingOfEitherYearAllowsDisregardingIt_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("previous");
    // Postings without the closing: 2024 3.1.01 -800 (branch 3), 4.1.01 +150 (head office);
    // 2023 3.1.01 -100. 2024 is closed, 2023's closing was cancelled, 2025 has none.
    QTest::newRow("the chosen year is closed") << "2024"
                                               << "650,00"
                                               << "100,00";
    QTest::newRow("only the year before is closed: this year against last year's closed books") << "2025"
                                                                                                << "0,00"
                                                                                                << "650,00";
}

void IncomeStatementActionTest::closingOfEitherYearAllowsDisregardingIt()
{
    QFETCH(QString, year);
    QFETCH(QString, current);
    QFETCH(QString, previous);
    DreFixture fixture;
    Statement dre;
    IncomeStatementChoices c = choices();
    c.anoTexto = year;
    c.desconsiderarEncerramento = true;
    dre.print(c);
    const Page &page = dre.layout.ppRelatorio->pages().front();
    QCOMPARE(texts(page, QStringLiteral("lblTotalAnoAtual")), QStringList{current});
    QCOMPARE(texts(page, QStringLiteral("lblTotalAnoAnterior")), QStringList{previous});
    QVERIFY(encerramentoBox(page).ticked);
}
