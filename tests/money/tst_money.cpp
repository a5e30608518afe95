/*
 * Checks how amounts of money become whole cents and how cents become text again. The table-driven
 * tests feed doubles, decimal texts and variants through a conversion and compare the cents, with
 * a refusal written as the smallest qint64 so that accepted and refused rows share one column. The
 * double tests also compare the result with what formatFloat prints, which ties the rounding to
 * the printed figure. The remaining tests cover the text forms, the D/C letters, and sums that
 * leave one amount's range or 64 bits.
 */
#include "platform/money/Money.h"

#include "platform/format/Format.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <limits>

using platform::money::Money;
using platform::money::MoneySum;

// Values of this enum travel through a test table column, so Qt's meta-type system has to know the
// type.
Q_DECLARE_METATYPE(Money::Zero)

namespace {

// Folds "no amount" into one number that can be compared. The smallest qint64 cannot be mistaken
// for a real amount, because fromCents refuses that value, as sums() checks.
qint64 cents(const std::optional<Money> &m)
{
    return m ? m->cents() : std::numeric_limits<qint64>::min();
}

/// The printed figure of a double, as the statements' amount columns print it.
QString printed(double value)
{
    // The settings are built afresh here, with a period between thousands and a comma before the
    // cents.
    return platform::format::formatFloat(QStringLiteral(",0.00"), value, platform::format::FormatSettings{});
}

} // namespace

// Qt Test runs the private slots as tests; a slot whose name ends in _data is not a test but fills
// the rows for the slot it is named after.
class tst_money : public QObject
{
    Q_OBJECT
private slots:
    void fromDouble_data();
    void fromDouble();
    void fromDoubleAgreesWithThePrintedFigure();
    void fromDecimal_data();
    void fromDecimal();
    void fromVariant_data();
    void fromVariant();
    void text_data();
    void text();
    void sums();
    void letter_data();
    void letter();
};

void tst_money::fromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("text");
    // The same value cents() returns for an empty optional, so a refused row passes only if the
    // conversion gives no amount.
    const qint64 refused = std::numeric_limits<qint64>::min();
    // The double nearest 1.005 lies below it; the printed figure rounds its decimal digits.
    QTest::newRow("1.005 rounds up as printed") << 1.005 << qint64(101) << "1,01";
    // In binary, 0.285 * 100 gives 28.499999999999996, so scaling first and rounding afterwards
    // would end at 28 instead of 29.
    QTest::newRow("0.285 rounds up as printed") << 0.285 << qint64(29) << "0,29";
    QTest::newRow("-0.005 rounds away from zero") << -0.005 << qint64(-1) << "-0,01";
    // An amount that rounds to zero loses its sign: the text is "0,00", not "-0,00".
    QTest::newRow("-0.004 is zero") << -0.004 << qint64(0) << "0,00";
    QTest::newRow("2.675") << 2.675 << qint64(268) << "2,68";
    // 0.1 + 0.2 is 0.30000000000000004 as a double; rounding to cents drops the tail.
    QTest::newRow("a sum's noise goes") << 0.1 + 0.2 << qint64(30) << "0,30";
    QTest::newRow("zero") << 0.0 << qint64(0) << "0,00";
    QTest::newRow("tiny") << 1e-300 << qint64(0) << "0,00";
    // Doubles of this size lie about 0.002 apart, so the cents can still be told from their
    // neighbours.
    QTest::newRow("cents of a large amount kept")
        << 12345678901234.56 << qint64(1234567890123456) << "12.345.678.901.234,56";
    // The largest double below 10^15: 999.999.999.999.999,99 itself is nearer 10^15.
    QTest::newRow("largest a double holds")
        << 999999999999999.875 << qint64(99999999999999988) << "999.999.999.999.999,88";
    // Doubles just below 10^15 are 0.125 apart, so this literal is stored as 10^15 itself and
    // falls out of range. The same amount as text is accepted in fromDecimal_data.
    QTest::newRow("999.999.999.999.999,99 refused") << 999999999999999.99 << refused << "";
    QTest::newRow("1e15 refused") << 1e15 << refused << "";
    QTest::newRow("-1e15 refused") << -1e15 << refused << "";
    QTest::newRow("1e300 refused") << 1e300 << refused << "";
    QTest::newRow("infinity refused") << std::numeric_limits<double>::infinity() << refused << "";
    QTest::newRow("NaN refused") << std::numeric_limits<double>::quiet_NaN() << refused << "";
}

void tst_money::fromDouble()
{
    QFETCH(double, value);
    QFETCH(qint64, cents);
    QFETCH(QString, text);
    const std::optional<Money> m = Money::fromDouble(value);
    // The fetched column hides the helper of the same name, hence the leading colons.
    QCOMPARE(::cents(m), cents);
    // A refused row ends with the comparison above; there is no amount whose text could be
    // checked.
    if (m) {
        QCOMPARE(m->text(), text);
        // The figure the reports print today, for the amounts a double holds.
        QCOMPARE(m->magnitudeText(), printed(std::fabs(value)));
    }
}

void tst_money::fromDoubleAgreesWithThePrintedFigure()
{
    // Amounts with two and three places across the magnitudes: the cents are the printed figure.
    QRandomGenerator random(20261218);
    // The generator's seed is fixed, so a failing amount comes up again at the next run.
    for (int i = 0; i < 50000; ++i) {
        // Between 1 and 17 digits before scaling. With 5 digits and a scale of 1000, a draw of
        // 12345 becomes 12.345, which needs rounding; with a scale of 100 it is 123.45.
        const int digits = 1 + int(random.bounded(17));
        const double scale = std::pow(10.0, random.bounded(2) ? 2 : 3);
        const double value =
            double(qint64(random.bounded(std::pow(10.0, digits)))) / scale * (random.bounded(2) ? 1 : -1);
        // Seventeen digits over a scale of 100 can round up to 10^15 in a double, which fromDouble
        // refuses by rule.
        if (std::fabs(value) >= 1e15)
            continue;
        const std::optional<Money> m = Money::fromDouble(value);
        // Seventeen significant digits identify a double exactly, so the message is enough to
        // repeat the case. The check also keeps the next line from reading an empty optional.
        QVERIFY2(m, qPrintable(QString::number(value, 'g', 17)));
        QCOMPARE(m->magnitudeText(), printed(std::fabs(value)));
    }
}

void tst_money::fromDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("cents");
    const qint64 refused = std::numeric_limits<qint64>::min();
    QTest::newRow("1.005") << "1.005" << qint64(101);
    QTest::newRow("0.285") << "0.285" << qint64(29);
    QTest::newRow("-0.005") << "-0.005" << qint64(-1);
    QTest::newRow("-0.0049") << "-0.0049" << qint64(0);
    // Seventeen nines are more than a double holds, so this row passes only if the digits are read
    // directly.
    QTest::newRow("exact beyond a double's digits") << "999999999999999.99" << qint64(99999999999999999);
    // Rounding comes before the range check: the half cent rounds up to 10^17 cents, one more than
    // kMaxCents.
    QTest::newRow("half a cent over the largest") << "999999999999999.995" << refused;
    QTest::newRow("1e15") << "1000000000000000" << refused;
    // The nearest double is that of 12.345, which would round up to 1235. Read digit by digit, the
    // third place is a 4 and the result stays 1234.
    QTest::newRow("many places") << "12.3449999999999999999999" << qint64(1234);
    QTest::newRow("integer") << "12" << qint64(1200);
    QTest::newRow("plus and blanks") << " +12.5 " << qint64(1250);
    QTest::newRow("leading zeros") << "000000000000000000000012.50" << qint64(1250);
    QTest::newRow("point first") << ".5" << qint64(50);
    QTest::newRow("exponent") << "1.5e3" << qint64(150000);
    // 15E-3 is 0.015, that is 1.5 cents, and the half rounds up to 2.
    QTest::newRow("negative exponent") << "15E-3" << qint64(2);
    QTest::newRow("large exponent refused") << "1e30" << refused;
    // A far negative exponent is a valid number that rounds to zero, unlike the large positive one
    // above, which is out of range.
    QTest::newRow("tiny exponent") << "1e-99999" << qint64(0);
    QTest::newRow("zero") << "-0.00" << qint64(0);
    QTest::newRow("empty") << "" << refused;
    QTest::newRow("sign alone") << "-" << refused;
    // The period is the one decimal mark accepted, so the form text() writes by default does not
    // read back here; decimalText() does.
    QTest::newRow("comma") << "1,5" << refused;
    QTest::newRow("trailing text") << "12abc" << refused;
    QTest::newRow("two points") << "1.2.3" << refused;
    QTest::newRow("exponent without digits") << "1e" << refused;
    QTest::newRow("NaN") << "NaN" << refused;
}

void tst_money::fromDecimal()
{
    QFETCH(QString, text);
    QFETCH(qint64, cents);
    QCOMPARE(::cents(Money::fromDecimal(text)), cents);
}

void tst_money::fromVariant_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<qint64>("cents");
    const qint64 refused = std::numeric_limits<qint64>::min();
    // A null value counts as zero, whether it has a type or not, whereas an empty text is refused
    // by fromDecimal.
    QTest::newRow("null") << QVariant() << qint64(0);
    QTest::newRow("null double") << QVariant(QMetaType(QMetaType::Double)) << qint64(0);
    QTest::newRow("double") << QVariant(1.005) << qint64(101);
    // Integers are whole units, not cents: -42 becomes -4200.
    QTest::newRow("integer") << QVariant(qlonglong(-42)) << qint64(-4200);
    QTest::newRow("int") << QVariant(7) << qint64(700);
    QTest::newRow("largest integer") << QVariant(qlonglong(999999999999999)) << qint64(99999999999999900);
    QTest::newRow("integer out of range") << QVariant(qlonglong(1000000000000000)) << refused;
    // Neither a hundred times this value nor its negation fits in 64 bits, so it has to be refused
    // before either is computed.
    QTest::newRow("huge integer") << QVariant(std::numeric_limits<qlonglong>::min()) << refused;
    // Text in a variant is rounded by its decimal digits, like fromDecimal's.
    QTest::newRow("decimal text") << QVariant(QStringLiteral("0.285")) << qint64(29);
    QTest::newRow("bytes") << QVariant(QByteArray("-0.005")) << qint64(-1);
    QTest::newRow("not a number") << QVariant(QStringLiteral("x")) << refused;
    QTest::newRow("a date") << QVariant(QDate(2024, 1, 1)) << refused;
}

void tst_money::fromVariant()
{
    QFETCH(QVariant, value);
    QFETCH(qint64, cents);
    QCOMPARE(::cents(Money::fromVariant(value)), cents);
}

// Each row gives one amount in three forms: signed with grouped thousands, the same without the
// sign, and signed with a period and no grouping.
void tst_money::text_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("magnitude");
    QTest::addColumn<QString>("decimal");
    QTest::newRow("zero") << qint64(0) << "0,00"
                          << "0,00"
                          << "0.00";
    QTest::newRow("one cent") << qint64(1) << "0,01"
                              << "0,01"
                              << "0.01";
    QTest::newRow("minus one cent") << qint64(-1) << "-0,01"
                                    << "0,01"
                                    << "-0.01";
    QTest::newRow("thousands") << qint64(123456) << "1.234,56"
                               << "1.234,56"
                               << "1234.56";
    // Exactly three digits before the comma: no separator may appear between the sign and the
    // first group.
    QTest::newRow("group of three") << qint64(-99999) << "-999,99"
                                    << "999,99"
                                    << "-999.99";
    QTest::newRow("million") << qint64(100000000) << "1.000.000,00"
                             << "1.000.000,00"
                             << "1000000.00";
    QTest::newRow("largest") << Money::kMaxCents << "999.999.999.999.999,99"
                             << "999.999.999.999.999,99"
                             << "999999999999999.99";
    QTest::newRow("smallest") << -Money::kMaxCents << "-999.999.999.999.999,99"
                              << "999.999.999.999.999,99"
                              << "-999999999999999.99";
}

void tst_money::text()
{
    QFETCH(qint64, cents);
    QFETCH(QString, text);
    QFETCH(QString, magnitude);
    QFETCH(QString, decimal);
    // The rows stay within plus and minus kMaxCents, so the optional is read without a check.
    const Money m = *Money::fromCents(cents);
    QCOMPARE(m.text(), text);
    QCOMPARE(m.magnitudeText(), magnitude);
    QCOMPARE(m.decimalText(), decimal);
    // The expected text swaps the two marks by way of a placeholder: "1.234,56" becomes
    // "1#234,56", then "1#234.56", then "1,234.56". The first argument is the decimal mark, the
    // second the thousands separator.
    QCOMPARE(m.text(u'.', u','), QString(text).replace(u'.', u'#').replace(u',', u'.').replace(u'#', u','));
    // The text reads back.
    QCOMPARE(Money::fromDecimal(decimal), std::optional<Money>(m));
}

void tst_money::sums()
{
    // A sum's or a difference's text, beyond one amount's range.
    QCOMPARE(Money::centsText(2 * Money::kMaxCents), QStringLiteral("1.999.999.999.999.999,98"));
    // The smallest qint64 has no positive counterpart in 64 bits, so its digits cannot be had by
    // simply negating it.
    QCOMPARE(Money::centsText(std::numeric_limits<qint64>::min()),
             QStringLiteral("-92.233.720.368.547.758,08"));
    QCOMPARE(Money::centsText(-5, u'.', QChar()), QStringLiteral("-0.05"));
    QCOMPARE(Money::letterOf(2 * Money::kMaxCents, Money::Zero::Blank), QStringLiteral("D"));

    const Money largest = *Money::fromCents(Money::kMaxCents);
    const Money cent = *Money::fromCents(1);
    // One cent past the largest amount is refused; the range is the same on both sides of zero.
    QVERIFY(!Money::fromCents(Money::kMaxCents + 1));
    QVERIFY(!Money::fromCents(std::numeric_limits<qint64>::min()));
    QCOMPARE(largest.minus(cent)->cents(), Money::kMaxCents - 1);
    // An addition that leaves the range gives an empty optional, not a clipped amount.
    QVERIFY(!largest.plus(cent));
    QVERIFY(!(-largest).minus(cent));
    QCOMPARE((-largest).plus(largest), std::optional<Money>(Money()));

    // The largest amount summed: out of range at the end, whatever happened on the way.
    const QList<Money> two{largest, largest};
    QVERIFY(!platform::money::sum(two));
    const QList<Money> back{largest, largest, -largest};
    QCOMPARE(platform::money::sum(back), std::optional<Money>(largest));
    // 64 bits run out after 92 of them: the sum reports it instead of wrapping round.
    MoneySum s;
    // 92 times 99999999999999999 is 9199999999999999908, still below the qint64 limit of about
    // 9.22 * 10^18; the 93rd addition passes it.
    for (int i = 0; i < 93; ++i)
        s += largest;
    QVERIFY(s.overflowed());
    for (int i = 0; i < 93; ++i)
        s -= largest;
    // Taking the same 93 amounts off again would give zero, yet there is no total: once the sum
    // has overflowed, later subtractions do not clear that.
    QVERIFY(!s.total());
    // 1.005 and 0.285 summed as printed: 1,01 + 0,29.
    const QList<Money> printed{*Money::fromDouble(1.005), *Money::fromDouble(0.285),
                               *Money::fromDouble(-0.005)};
    // The amounts are already whole cents when they are added: 101 + 29 - 1 = 129.
    QCOMPARE(platform::money::sum(printed)->text(), QStringLiteral("1,29"));
}

// Positive cents are "D" and negative ones "C" whatever the zero option says; the option decides
// the letter for zero alone.
void tst_money::letter_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<Money::Zero>("zero");
    QTest::addColumn<QString>("letter");
    QTest::newRow("debit") << qint64(1) << Money::Zero::Blank << "D";
    QTest::newRow("credit") << qint64(-1) << Money::Zero::Digit << "C";
    QTest::newRow("zero as credit") << qint64(0) << Money::Zero::Credit << "C";
    QTest::newRow("zero blank") << qint64(0) << Money::Zero::Blank << "";
    QTest::newRow("zero digit") << qint64(0) << Money::Zero::Digit << "0";
    // -0.004 has become 0 cents before the letter is chosen, so it gets the zero option's "0" and
    // not "C".
    QTest::newRow("half a cent is zero") << cents(Money::fromDouble(-0.004)) << Money::Zero::Digit << "0";
}

void tst_money::letter()
{
    QFETCH(qint64, cents);
    QFETCH(Money::Zero, zero);
    QFETCH(QString, letter);
    // The amount's own letter and the one taken from bare cents have to agree; the rows here are
    // within range, so the optional holds an amount.
    QCOMPARE(Money::fromCents(cents)->letter(zero), letter);
    QCOMPARE(Money::letterOf(cents, zero), letter);
}

// Nothing here needs a window, so the test runs with a core application and no display.
QTEST_GUILESS_MAIN(tst_money)
#include "tst_money.moc"
