// The horizontal and vertical analysis rules: amounts as the statement gives them (debit
// positive, credit negative), figures and texts as every output prints them.
#include "reports/core/AccountLedgerLayout.h"
#include "reports/core/IncomeStatementAnalysis.h"
#include "reports/core/IncomeStatementLayout.h"
#include "reports/core/ResultReconciliation.h"

#include <QList>
#include <QStringList>
#include <QTest>

#include <array>

using namespace IncomeStatementAnalysis;

namespace {

/// A statement amount read as the report reads the server's double.
Printed printedOf(double amount)
{
    const std::optional<platform::money::Money> money = platform::money::Money::fromDouble(amount);
    if (!money)
        qFatal("no amount: %g", amount);
    return Printed::of(*money);
}

/// The number a percentage's text shows ("1.250,5" is 1250.5).
double numberOf(QString text)
{
    return text.remove(u'.').replace(u',', u'.').toDouble();
}

struct Line
{
    QString classificacao;
};

} // namespace

class TestAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void figures_data();
    void figures();
    void printedAmount_data();
    void printedAmount();
    void sameFigureEverywhere_data();
    void sameFigureEverywhere();
    void base_data();
    void base();
};

namespace {

/// A row of figures(): this year, the year before, the base this year and the year before
/// (debit positive); then AH R$, its D/C, AH %, AV % this year and the year before.
void addFigures(const char *name, std::array<double, 4> amounts, const QStringList &expected,
                bool naturezaMudou = false)
{
    QTest::newRow(name) << amounts[0] << amounts[1] << amounts[2] << amounts[3] << expected.at(0)
                        << expected.at(1) << naturezaMudou << expected.at(2) << expected.at(3)
                        << expected.at(4);
}

} // namespace

void TestAnalysis::figures_data()
{
    QTest::addColumn<double>("atual");
    QTest::addColumn<double>("anterior");
    QTest::addColumn<double>("baseAtual");
    QTest::addColumn<double>("baseAnterior");
    QTest::addColumn<QString>("ahValor");
    QTest::addColumn<QString>("ahNatureza");
    QTest::addColumn<bool>("naturezaMudou");
    QTest::addColumn<QString>("ahPercentual");
    QTest::addColumn<QString>("avAtual");
    QTest::addColumn<QString>("avAnterior");

    // Revenue is credit: it grows when its printed amount grows, and it is its own base.
    addFigures("credit line grows", {-120, -100, -120, -100}, {"20,00", "C", "20,0", "100,0", "100,0"});
    addFigures("credit line falls: 120 to 100 is -16,67 %", {-100, -120, -100, -120},
               {"-20,00", "C", "-16,7", "100,0", "100,0"});
    // A cost is debit against a credit base: its share is negative.
    addFigures("debit line grows, negative share", {60, 50, -200, -100},
               {"10,00", "D", "20,0", "-30,0", "-50,0"});
    addFigures("debit line falls", {45, 60, -200, -100}, {"-15,00", "D", "-25,0", "-22,5", "-60,0"});
    // A loss of 50 became a profit of 30: the result moved 80 towards credit.
    addFigures("loss becomes profit: signed difference, no per cent", {-30, 50, -300, -500},
               {"80,00", "C", "n.s.", "10,0", "-10,0"}, true);
    addFigures("profit becomes loss", {50, -30, -500, -300}, {"80,00", "D", "n.s.", "-10,0", "10,0"}, true);
    addFigures("year before zero: no per cent", {-100, 0, -1000, -1000},
               {"100,00", "C", "n.s.", "10,0", "0,0"});
    addFigures("this year zero: -100 %", {0, 40, -1000, -1000}, {"-40,00", "D", "-100,0", "0,0", "-4,0"});
    addFigures("both years zero", {0, 0, -10, -10}, {"0,00", "", "n.s.", "0,0", "0,0"});
    // Prints 0,00: the residue of a sum that should cancel is no amount.
    addFigures("year before prints 0,00", {-10, -0.004, -10, -10}, {"10,00", "C", "n.s.", "100,0", "0,0"});
    addFigures("zero base: the whole column n.s.", {60, 50, 0, 0}, {"10,00", "D", "20,0", "n.s.", "n.s."});
    addFigures("base zero in one year only", {60, 50, -600, 0}, {"10,00", "D", "20,0", "-10,0", "n.s."});
    // (100,25 / 100 - 1) x 100 is 0.24999999999999467 in binary: the rule rounds the decimal 0,25.
    addFigures("growth 0,25 % rounds up", {-100.25, -100, -100.25, -100},
               {"0,25", "C", "0,3", "100,0", "100,0"});
    addFigures("fall 0,25 % rounds away from zero", {99.75, 100, -1000, -1000},
               {"-0,25", "D", "-0,3", "-10,0", "-10,0"});
    addFigures("share 12,25 % rounds up, negative share away from zero", {-12.25, 12.25, -100, -100},
               {"24,50", "C", "n.s.", "12,3", "-12,3"}, true);
    addFigures("share 0,05 % rounds to 0,1", {5, 5, 10000, 10000}, {"0,00", "D", "0,0", "0,1", "0,1"});
    addFigures("share -0,04 % prints 0,0 without a sign", {4, 4, -10000, -10000},
               {"0,00", "D", "0,0", "0,0", "0,0"});
    // The largest amount the report prints against a cent: every digit of both figures.
    addFigures("largest amount against a cent", {-999999999999999.0, -0.01, -0.01, -0.01},
               {"999.999.999.999.998,99", "C", "9.999.999.999.999.989.900,0", "9.999.999.999.999.990.000,0",
                "100,0"});
}

void TestAnalysis::figures()
{
    QFETCH(double, atual);
    QFETCH(double, anterior);
    QFETCH(double, baseAtual);
    QFETCH(double, baseAnterior);
    QFETCH(QString, ahValor);
    QFETCH(QString, ahNatureza);
    QFETCH(bool, naturezaMudou);
    QFETCH(QString, ahPercentual);
    QFETCH(QString, avAtual);
    QFETCH(QString, avAnterior);

    const Figures f = IncomeStatementAnalysis::figures(
        {printedOf(atual), printedOf(anterior), printedOf(baseAtual), printedOf(baseAnterior)});
    QCOMPARE(f.ahValor.text(), ahValor);
    QCOMPARE(f.ahValor.natureza.isNull() ? QString() : QString(f.ahValor.natureza), ahNatureza);
    QCOMPARE(f.ahValor.naturezaMudou, naturezaMudou);
    const QList<QPair<Percent, QString>> percents{
        {f.ahPercentual, ahPercentual}, {f.avAtual, avAtual}, {f.avAnterior, avAnterior}};
    for (const auto &[percent, expected] : percents) {
        QCOMPARE(percent.text, expected);
        QCOMPARE(percent.significant(), expected != QStringLiteral("n.s."));
        if (percent.significant())
            QCOMPARE(*percent.value, numberOf(expected));
    }
}

void TestAnalysis::printedAmount_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<qint64>("centavos");
    QTest::addColumn<QString>("natureza");

    QTest::newRow("debit") << 1234.56 << qint64(123456) << "D";
    QTest::newRow("credit") << -1234.56 << qint64(123456) << "C";
    QTest::newRow("zero has no nature") << 0.0 << qint64(0) << "";
    QTest::newRow("negative zero") << -0.0 << qint64(0) << "";
    QTest::newRow("rounds to 0,00: no nature") << -0.004 << qint64(0) << "";
    // As the report prints it: 1,005 is 1,01 there (half away from zero at fifteen digits).
    QTest::newRow("1,005 prints 1,01") << 1.005 << qint64(101) << "D";
    QTest::newRow("-2,675 prints 2,68 C") << -2.675 << qint64(268) << "C";
    QTest::newRow("a sum's residue") << 0.1 + 0.2 << qint64(30) << "D";
    QTest::newRow("largest") << -999999999999999.0 << qint64(99999999999999900) << "C";
}

void TestAnalysis::printedAmount()
{
    QFETCH(double, amount);
    QFETCH(qint64, centavos);
    QFETCH(QString, natureza);

    const Printed printed = printedOf(amount);
    QCOMPARE(printed.centavos, centavos);
    QCOMPARE(printed.natureza.isNull() ? QString() : QString(printed.natureza), natureza);
}

void TestAnalysis::base_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<qsizetype>("index");

    // The statement gives classifications with a blank after them.
    QTest::newRow("default: the revenue line") << defaultBase << qsizetype(1);
    QTest::newRow("chosen: net revenue") << QStringLiteral("3.1") << qsizetype(2);
    QTest::newRow("chosen, typed with blanks") << QStringLiteral(" 3.1 ") << qsizetype(2);
    QTest::newRow("a prefix is not the line") << QStringLiteral("3.1.0") << qsizetype(-1);
    QTest::newRow("absent") << QStringLiteral("9") << qsizetype(-1);
}

void TestAnalysis::base()
{
    QFETCH(QString, base);
    QFETCH(qsizetype, index);

    const QList<Line> lines{{QStringLiteral("1 ")},
                            {QStringLiteral("3 ")},
                            {QStringLiteral("3.1 ")},
                            {QStringLiteral("3.1.01 ")},
                            {QStringLiteral("3.10 ")}};
    QCOMPARE(baseIndex(lines, base), index);
}

// One figure of a server amount in every output: the statement's lines and totals, the drill-down,
// the reconciliation and the analysis read it to the same cents and print it alike; twice the
// amount sums to twice the cents.
void TestAnalysis::sameFigureEverywhere_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sigla");
    QTest::addColumn<QString>("twice");
    QTest::newRow("1.005") << 1.005 << "1,01"
                           << "D"
                           << "2,02";
    QTest::newRow("0.285") << 0.285 << "0,29"
                           << "D"
                           << "0,58";
    QTest::newRow("-0.005") << -0.005 << "0,01"
                            << "C"
                            << "0,02";
    QTest::newRow("largest") << -999999999999999.875 << "999.999.999.999.999,88"
                             << "C"
                             << "";
}

void TestAnalysis::sameFigureEverywhere()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    QFETCH(QString, sigla);
    QFETCH(QString, twice);
    const platform::money::Money m = *platform::money::Money::fromDouble(amount);
    QCOMPARE(IncomeStatementLayout::textoTotal(m), text);
    QCOMPARE(IncomeStatementLayout::siglaTotal(m), sigla);
    QCOMPARE(AccountLedgerLayout::valor(m), text);
    QCOMPARE(AccountLedgerLayout::sigla(m), sigla);
    QCOMPARE(ReconciliationAmounts::texto(ReconciliationAmounts::centavos(amount)), text);
    QCOMPARE(ReconciliationAmounts::sigla(ReconciliationAmounts::centavos(amount)), sigla);
    const Printed printed = Printed::of(m);
    QCOMPARE(printed.centavos, m.abs().cents());
    QCOMPARE(QString(printed.natureza), sigla);
    // Summed: twice the amount, or refused beyond the largest.
    const std::optional<platform::money::Money> sum =
        platform::money::sum(QList<platform::money::Money>{m, m});
    QCOMPARE(sum ? IncomeStatementLayout::textoTotal(*sum) : QString(), twice);
}

QTEST_GUILESS_MAIN(TestAnalysis)
#include "tst_analysis.moc"
