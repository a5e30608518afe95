// The analysis layout from lines held in memory: what its PDF prints.
#include "reports/core/IncomeStatementResult.h"
#include "support/PdfText.h"
#include "reports/core/IncomeStatementAnalysis.h"
#include "reports/core/IncomeStatementAnalysisLayout.h"

#include "platform/report/Report.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Amounts are signed, debit positive and credit negative. Each must be one that Money::fromDouble
// accepts, because its result is dereferenced without a check.
IncomeStatementLine line(const QString &classificacao, const QString &descricao, double atual,
                         double anterior)
{
    auto sigla = [](double v) {
        return v < 0 ? QStringLiteral("C") : v > 0 ? QStringLiteral("D") : QStringLiteral("0");
    };
    IncomeStatementLine l;
    l.classificacao = classificacao;
    l.descricao = descricao;
    // The level is the number of dots plus one: "3" is level 1 and "3.1" is level 2.
    l.nivel = int(classificacao.count(u'.')) + 1;
    l.atual = *platform::money::Money::fromDouble(atual);
    l.siglaAtual = sigla(atual);
    l.anterior = *platform::money::Money::fromDouble(anterior);
    l.siglaAnterior = sigla(anterior);
    return l;
}

/// The PDF's text as pdftotext lays it out.
QString printed(IncomeStatementAnalysisLayout &layout)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("analise.pdf"));
    QFile file(pdf);
    // A failed open gives an empty text, so the failure shows up in prints() as the first expected
    // line not found.
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(layout.report->pdf());
    // Closing flushes the buffered bytes before pdfText opens the same path. The text has to be
    // extracted before returning, because the directory is deleted together with dir.
    file.close();
    return testpdf::pdfText(pdf);
}

} // namespace

class TestAnalysisLayout : public QObject
{
    Q_OBJECT

private slots:
    void prints_data();
    void prints();
};

// Each expected row reads: amount, letter and AV % of this year, the same three of the year
// before, then AH R$, its letter and AH %. For 3.1 the shares are 999999999999999 / 120 x 100 =
// 833333333333332,5 and 0,01 / 100 x 100 = 0,01, which prints 0,0.
void TestAnalysisLayout::prints_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("expected");

    // Revenue 120 against 100 (credit), costs 60 against 50 (debit), a line without movement and
    // the largest amount the report prints against a cent.
    QTest::newRow("default base: revenue")
        << IncomeStatementAnalysis::defaultBase
        << QStringList{"Base AV: 3 - RECEITAS",
                       "3 RECEITAS 120,00 C 100,0 100,00 C 100,0 20,00 C 20,0",
                       "3.1 VENDAS 999.999.999.999.999,00 C 833.333.333.333.332,5 0,01 C 0,0 "
                       "999.999.999.999.998,99 C 9.999.999.999.999.989.900,0",
                       "4 CUSTOS 60,00 D -50,0 50,00 D -50,0 10,00 D 20,0",
                       "5 OUTROS 0,00 0 0,0 0,00 0 0,0 0,00 0 n.s.",
                       "Resultado 60,00 C 50,0 50,00 C 50,0 10,00 C 20,0"};
    // Against a debit base the credit lines turn negative: 120 C over 60 D is -200,0 and the
    // result, 60 C over 60 D, is -100,0. AH % does not depend on the base and stays 20,0.
    QTest::newRow("chosen base: costs")
        << QStringLiteral("4")
        << QStringList{"Base AV: 4 - CUSTOS", "3 RECEITAS 120,00 C -200,0 100,00 C -200,0 20,00 C 20,0",
                       "4 CUSTOS 60,00 D 100,0 50,00 D 100,0 10,00 D 20,0",
                       "Resultado 60,00 C -100,0 50,00 C -100,0 10,00 C 20,0"};
    QTest::newRow("base of zero: n.s. in both columns")
        << QStringLiteral("5")
        << QStringList{"Base AV: 5 - OUTROS", "3 RECEITAS 120,00 C n.s. 100,00 C n.s. 20,00 C 20,0",
                       "Resultado 60,00 C n.s. 50,00 C n.s. 10,00 C 20,0"};
    // An unknown base is still named in the heading, and the shares print n.s. just as they do for
    // a base of zero.
    QTest::newRow("base not in the statement")
        << QStringLiteral("9")
        << QStringList{"Base AV: 9 (não consta do demonstrativo)",
                       "4 CUSTOS 60,00 D n.s. 50,00 D n.s. 10,00 D 20,0"};
}

void TestAnalysisLayout::prints()
{
    QFETCH(QString, base);
    QFETCH(QStringList, expected);

    IncomeStatementResult result;
    result.header.empresa = QStringLiteral("01 - Alfa Comércio Ltda");
    result.header.ano = QStringLiteral("2024");
    result.header.anoAnterior = QStringLiteral("2023");
    result.lines = {line("3", "RECEITAS", -120, -100), line("3.1", "VENDAS", -999999999999999.0, -0.01),
                    line("4", "CUSTOS", 60, 50), line("4.1", "CUSTO", 60, 50), line("5", "OUTROS", 0, 0)};
    result.totalAtual = *IncomeStatementResult::resultado(result.lines, false);
    result.totalAnterior = *IncomeStatementResult::resultado(result.lines, true);
    IncomeStatementAnalysisLayout layout;
    layout.fill(result, base);
    QStringList printedLines;
    // pdftotext pads the columns with runs of blanks; simplified() reduces each run to one, so the
    // expected rows can be written with single spaces.
    for (const QString &text : printed(layout).split(u'\n'))
        printedLines << text.simplified();
    // A caption of the header shares its printed line with an option beside it.
    for (const QString &text : expected) {
        const bool found = std::any_of(printedLines.cbegin(), printedLines.cend(),
                                       [&](const QString &l) { return l.startsWith(text); });
        QVERIFY2(found, qPrintable(text + QStringLiteral("\n---\n") + printedLines.join(u'\n')));
    }
}

QTEST_MAIN(TestAnalysisLayout)
#include "tst_analysis_layout.moc"
