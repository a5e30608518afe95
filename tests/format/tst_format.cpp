/*
 * Pins the text that the platform::format functions print and accept, mostly with Brazilian
 * separators. QtTest pairs each slot with the one of the same name ending in _data: the latter
 * adds rows, and the former runs once per row and reads the columns by name with QFETCH. Where
 * separators matter, most checks pass brazil() or us() explicitly and so do not depend on the
 * module-wide settings. moduleSettingsAreTheDefault is the test that changes those shared
 * settings; SettingsGuard restores them and cleanup() checks the result.
 */
#include "platform/Error.h"
#include "platform/format/Format.h"
#include "platform/format/LocalePatterns.h"

#include <QTest>

#include <limits>

using namespace platform::format;

namespace {

FormatSettings brazil()
{
    return FormatSettings{}; // the defaults are the module's Brazilian settings
}

// Changes three fields and leaves the rest at the Brazilian defaults, so this is not a full US
// locale: the time format and month names, for example, stay as they were.
FormatSettings us()
{
    FormatSettings fs;
    fs.decimalSeparator = QLatin1Char('.');
    fs.thousandSeparator = QLatin1Char(',');
    fs.shortDateFormat = QStringLiteral("m/d/yyyy");
    return fs;
}

/// Puts the module-wide settings back however the test leaves, a failed check included.
class SettingsGuard
{
public:
    // Takes the copy on construction, so the guard has to be declared before the first change to
    // the settings.
    SettingsGuard() : m_saved(settings()) {}
    // A failed QCOMPARE or QVERIFY returns from the test function, which still runs this
    // destructor; a plain restore at the end of the test would be skipped.
    ~SettingsGuard() { settings() = m_saved; }
    // A copied guard would write the saved settings back a second time, at the end of its own
    // scope.
    SettingsGuard(const SettingsGuard &) = delete;
    SettingsGuard &operator=(const SettingsGuard &) = delete;

private:
    // Held by value: settings() hands out the live object, so a reference to it would follow the
    // changes and restore nothing.
    FormatSettings m_saved;
};

} // namespace

class TestFormat : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void formatFloat_data();
    void formatFloat();
    void floatToStrF_data();
    void floatToStrF();
    void floatToStr_data();
    void floatToStr();
    void formatFixed_data();
    void formatFixed();
    void otherSeparators();
    void strToInt_data();
    void strToInt();
    void strToIntRefusal_data();
    void strToIntRefusal();
    void tryStrToFloat_data();
    void tryStrToFloat();
    void strToFloatRefusal();
    void formatDateTime_data();
    void formatDateTime();
    void dateTimeToStr();
    void tryStrToDateTime_data();
    void tryStrToDateTime();
    void variantToText_data();
    void variantToText();
    void systemPatterns_data();
    void systemPatterns();
    void moduleSettingsAreTheDefault();
};

// QtTest calls this after each data row as well as after each plain test, so a leaked setting is
// reported where it leaked and not in some later test. Comparing with a fresh FormatSettings also
// requires that nothing loads the system locale before the tests start.
void TestFormat::cleanup()
{
    // Every test leaves the module-wide settings as it found them.
    const FormatSettings defaults;
    QCOMPARE(settings().decimalSeparator, defaults.decimalSeparator);
    QCOMPARE(settings().thousandSeparator, defaults.thousandSeparator);
    QCOMPARE(settings().shortDateFormat, defaults.shortDateFormat);
}

// Rows for the pattern language. Semicolons separate the sections for positive, negative and zero
// values; in a pattern the comma asks for grouping and the point marks the decimals, whatever
// characters the settings then print for them.
void TestFormat::formatFloat_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // All three sections are alike and the negative one has no minus of its own, which is why
    // -1234.5 comes out as 1.234,50 without a sign.
    const QString amount = QStringLiteral(",0.00;,0.00;,0.00");
    QTest::newRow("amount: grouping and two decimals") << amount << 1234567.891 << "1.234.567,89";
    QTest::newRow("amount: negative prints the magnitude") << amount << -1234.5 << "1.234,50";
    QTest::newRow("amount: zero") << amount << 0.0 << "0,00";
    QTest::newRow("amount: 1000 groups") << amount << 1000.0 << "1.000,00";
    QTest::newRow("amount: 999 does not") << amount << 999.0 << "999,00";
    // Grouping has to look at the rounded number: 999.995 has three integer digits, but it rounds
    // to 1000.00, which needs a separator.
    QTest::newRow("amount: 999.995 carries into a group") << amount << 999.995 << "1.000,00";
    QTest::newRow("amount: .005 rounds up") << amount << 0.005 << "0,01";
    // The nearest double to 1.005 lies slightly below it, so rounding the exact binary value would
    // give 1,00. The expected 1,01 needs rounding on the decimal digits; 2.675 below is the same
    // case.
    QTest::newRow("amount: 1.005 rounds up (not 1.00499...)") << amount << 1.005 << "1,01";
    QTest::newRow("amount: -0.004 is zero without sign") << amount << -0.004 << "0,00";
    QTest::newRow("amount: 2.675 rounds up") << amount << 2.675 << "2,68";
    QTest::newRow("amount: below one") << amount << 0.5 << "0,50";
    // Large amounts keep their cents as far as a double holds them.
    QTest::newRow("amount: 14 integer digits keep the cents")
        << amount << 12345678901234.56 << "12.345.678.901.234,56";
    // Doubles of this size are 0.125 apart, so the stored value is 999999999999999.875 and its
    // cents round to 88. Cutting to 15 significant digits first would lose them.
    QTest::newRow("amount: the largest the columns hold")
        << amount << 999999999999999.88 << "999.999.999.999.999,88";
    QTest::newRow("amount: 13 integer digits, as before") << amount << 1234567890123.45 << "1.234.567.890.123,45";

    QTest::newRow("one section: minus for negatives") << "0.00" << -3.14159 << "-3,14";
    // The sign is decided after rounding: -0.001 becomes 0.00 at two decimals, and a zero takes no
    // minus.
    QTest::newRow("one section: -0.001 rounds to unsigned zero") << "0.00" << -0.001 << "0,00";
    QTest::newRow("two sections: zero uses the first") << "0.0;(0.0)" << 0.0 << "0,0";
    // The second section supplies its own parentheses in place of a minus. 2.25 is exact in
    // binary, so this is a true tie and goes up to 2,3, where half-to-even would give 2,2.
    QTest::newRow("two sections: negative section") << "0.0;(0.0)" << -2.25 << "(2,3)";
    // The section between the two semicolons is empty, so -2 uses the first section and gets the
    // minus that section does not show.
    QTest::newRow("empty negative section falls back with minus") << "0.0;;zero" << -2.0 << "-2,0";
    QTest::newRow("zero section") << "0.00;-0.00;\"nada\"" << 0.0 << "nada";
    // The section is chosen by the rounded value: 0.001 is positive, but at the two decimals of
    // the first section it is 0.00.
    QTest::newRow("rounds into the zero section") << "0.00;-0.00;\"nada\"" << 0.001 << "nada";
    // A # prints a digit only where there is one, so 0.5 loses its leading zero and 12.0 in the
    // next row loses its decimals together with the separator.
    QTest::newRow("# drops zero integer") << "#.##" << 0.5 << ",5";
    QTest::newRow("# drops trailing zeros and point") << "#.##" << 12.0 << "12";
    QTest::newRow("0 keeps minimum digits") << "000" << 7.0 << "007";
    QTest::newRow("extra integer digits go to the first placeholder") << "0" << 12345.0 << "12345";
    QTest::newRow("no decimals rounds half up") << "0" << 2.5 << "3";
    QTest::newRow("grouping with #") << "#,##0" << 1234567.0 << "1.234.567";
    // Here the comma stands after the decimals and still groups the integer part, so its position
    // carries no meaning.
    QTest::newRow("comma anywhere groups") << "0.00," << 1234.0 << "1.234,00";
    QTest::newRow("quoted literal") << "'R$ '#,##0.00" << 1500.0 << "R$ 1.500,00";
    QTest::newRow("negative: minus before literals") << "'R$ '0" << -5.0 << "-R$ 5";
    QTest::newRow("unquoted literal text (footer count)") << "Total:,0" << 12345.0 << "Total:12.345";
    QTest::newRow("scientific") << "0.00E+00" << 12345.0 << "1,23E+04";
    // Two integer placeholders put two digits before the separator: 12345 is 12.345 times ten to
    // the 3rd, and 12.345 rounds to 12,35.
    QTest::newRow("scientific, two integer digits") << "00.00E+00" << 12345.0 << "12,35E+03";
    QTest::newRow("scientific, negative exponent") << "0.0E-00" << 0.00123 << "1,2E-03";
    // E- prints a sign for negative exponents only, and the single 0 after it sets a minimum of
    // one exponent digit: 1230 gives 1,2E3.
    QTest::newRow("scientific, E- hides plus") << "0.0E-0" << 1230.0 << "1,2E3";
    QTest::newRow("empty pattern is general") << "" << 1234.5 << "1234,5";
}

// The full qualification is needed: inside the class the slot's own name hides the function under
// test, despite the using directive. The other slots named after their function do the same.
void TestFormat::formatFloat()
{
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(platform::format::formatFloat(pattern, value, brazil()), expected);
}

// The meaning of digits depends on the format: decimals for Number and Fixed, least exponent
// digits for General and Exponent. The precision counts significant digits. The enum travels as an
// int column and is cast back in floatToStrF().
void TestFormat::floatToStrF_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("expected");

    const int number = int(FloatFormat::Number);
    const int fixed = int(FloatFormat::Fixed);
    QTest::newRow("number: footer total") << 1234.5 << number << 10 << 2 << "1.234,50";
    // Precision applies before the decimals: ten significant digits of 123456789.12 are
    // 123456789.1, and the second decimal is then filled with a zero.
    QTest::newRow("number: 10 significant digits") << 123456789.12 << number << 10 << 2 << "123.456.789,10";
    QTest::newRow("number: 10 integer digits fit") << 1234567890.0 << number << 10 << 2 << "1.234.567.890,00";
    // Eleven integer digits do not fit a precision of 10, so Number gives way to scientific form.
    // Rounded to ten digits the mantissa is 1.234567890, whose last zero is dropped.
    QTest::newRow("number: 11 integer digits go scientific")
        << 12345678901.0 << number << 10 << 2 << "1,23456789E10";
    QTest::newRow("number: negative") << -1000.0 << number << 10 << 2 << "-1.000,00";
    QTest::newRow("number: zero") << 0.0 << number << 10 << 2 << "0,00";
    QTest::newRow("number: 999") << 999.0 << number << 10 << 2 << "999,00";
    QTest::newRow("number: no decimals") << 2024.0 << number << 20 << 0 << "2.024";
    // 0.125 is exact in binary, so this is a real tie: half-up gives 0,13 and half-to-even would
    // give 0,12.
    QTest::newRow("number: .005 rounds up") << 0.125 << number << 10 << 2 << "0,13";
    QTest::newRow("number: tiny negative is unsigned zero") << -0.001 << number << 10 << 2 << "0,00";
    QTest::newRow("fixed: no grouping") << 1234.5 << fixed << 15 << 2 << "1234,50";
    QTest::newRow("fixed: precision 20 taken as 15") << 0.1 << fixed << 20 << 2 << "0,10";
    QTest::newRow("general: trailing zeros gone")
        << 1234.5 << int(FloatFormat::General) << 15 << 0 << "1234,5";
    // With General, the 3 in the digits column pads the exponent to 020; floatToStr prints the
    // same value as 1E20.
    QTest::newRow("general: min exponent digits") << 1e20 << int(FloatFormat::General) << 15 << 3 << "1E020";
    // Precision 4 means one digit before the separator and three after it, so 1.2345 rounds to
    // 1,235; the 2 pads the exponent to 03.
    QTest::newRow("exponent") << 1234.5 << int(FloatFormat::Exponent) << 4 << 2 << "1,235E+03";
    QTest::newRow("exponent: negative exponent")
        << -0.00015 << int(FloatFormat::Exponent) << 3 << 0 << "-1,50E-4";
    QTest::newRow("exponent: zero") << 0.0 << int(FloatFormat::Exponent) << 4 << 2 << "0,000E+00";
    // NaN and the infinities print as fixed words, untouched by format, precision and digits.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << number << 10 << 2 << "NAN";
    QTest::newRow("-INF") << -std::numeric_limits<double>::infinity() << number << 10 << 2 << "-INF";
}

void TestFormat::floatToStrF()
{
    QFETCH(double, value);
    QFETCH(int, format);
    QFETCH(int, precision);
    QFETCH(int, digits);
    QFETCH(QString, expected);
    QCOMPARE(platform::format::floatToStrF(value, FloatFormat(format), precision, digits, brazil()),
             expected);
}

// These rows mark where plain notation ends: at most 15 integer digits, and small values down to
// 0.00001.
void TestFormat::floatToStr_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << 1234.0 << "1234";
    QTest::newRow("fraction") << 1234.5 << "1234,5";
    QTest::newRow("no thousands separators") << 1234567.25 << "1234567,25";
    QTest::newRow("negative") << -0.5 << "-0,5";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    // The sum is stored as about 0.30000000000000004; the stray digit lies beyond the 15
    // significant ones and disappears.
    QTest::newRow("15 digits hide binary noise") << 0.1 + 0.2 << "0,3";
    QTest::newRow("15 integer digits stay fixed") << 999999999999999.0 << "999999999999999";
    // 1e15 is just one more than the value of the previous row, but it needs a sixteenth integer
    // digit.
    QTest::newRow("16 integer digits go scientific") << 1e15 << "1E15";
    QTest::newRow("large") << 1e20 << "1E20";
    QTest::newRow("0,00001 stays fixed") << 0.00001 << "0,00001";
    QTest::newRow("smaller goes scientific") << 0.0000015 << "1,5E-6";
}

void TestFormat::floatToStr()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(platform::format::floatToStr(value, brazil()), expected);
}

// Rows for a fixed number of decimals, without grouping and without a switch to scientific form.
void TestFormat::formatFixed_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two decimals") << 1234.5 << 2 << "1234,50";
    // 2024.5 is an exact tie, so 2025 shows half-up rounding; half-to-even would stay at 2024.
    QTest::newRow("no decimals, rounded") << 2024.5 << 0 << "2025";
    QTest::newRow("negative") << -12.5 << 2 << "-12,50";
    QTest::newRow("zero") << 0.0 << 2 << "0,00";
    // floatToStr turns this value into 1E20; here all 21 integer digits are written out.
    QTest::newRow("never scientific") << 1e20 << 1 << "100000000000000000000,0";
}

void TestFormat::formatFixed()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(platform::format::formatFixed(value, decimals, brazil()), expected);
}

// The pattern is the same kind as in the Brazilian rows; only the printed separators follow the
// settings, so the comma and point in it need no translation.
void TestFormat::otherSeparators()
{
    QCOMPARE(platform::format::formatFloat(QStringLiteral(",0.00"), -1234.5, us()),
             QStringLiteral("-1,234.50"));
    QCOMPARE(platform::format::floatToStrF(1234.5, FloatFormat::Number, 10, 2, us()),
             QStringLiteral("1,234.50"));
    QCOMPARE(platform::format::tryStrToFloat(QStringLiteral("1.5"), us()), std::optional<double>(1.5));
    // With us() the comma is the thousands separator, and reading refuses it instead of skipping
    // it, so 1,5 does not turn into 15.
    QCOMPARE(platform::format::tryStrToFloat(QStringLiteral("1,5"), us()), std::nullopt);
}

void TestFormat::strToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("digits") << "2024" << 2024;
    QTest::newRow("minus") << "-15" << -15;
    QTest::newRow("plus") << "+7" << 7;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("surrounding blanks") << "  42 " << 42;
    QTest::newRow("int max") << "2147483647" << 2147483647;
    // The lowest int is built by subtraction because 2147483648 does not fit an int, so a minus in
    // front of it would negate a wider type.
    QTest::newRow("int min") << "-2147483648" << int(-2147483647 - 1);
}

// Both functions must read the same text alike. The fallback -1 is none of the expected values, so
// a wrong refusal by strToIntDef shows up.
void TestFormat::strToInt()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(platform::format::strToInt(text), expected);
    QCOMPARE(platform::format::strToIntDef(text, -1), expected);
}

// Refused texts, each for one reason: blanks are accepted around the number but not inside it, and
// a decimal part is refused even when it is zero, as in 1.0.
void TestFormat::strToIntRefusal_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("letters") << "abc";
    QTest::newRow("trailing letter") << "12a";
    QTest::newRow("empty") << "";
    QTest::newRow("blank inside") << " 1 2";
    QTest::newRow("sign alone") << "+";
    QTest::newRow("decimal point") << "1.0";
    QTest::newRow("decimal comma") << "1,0";
    QTest::newRow("two signs") << "--1";
    QTest::newRow("hexadecimal") << "$1A";
    // One above the largest int: the value must be refused, not wrapped to a negative number.
    QTest::newRow("overflow") << "2147483648";
    // These are digits by Unicode, so a check such as QChar::isDigit would let them through; the
    // parser accepts ASCII digits only.
    QTest::newRow("non-ASCII digits") << QStringLiteral("١٢");
}

// The fallback -99 cannot be a parsed result, since none of the rows holds that number. The same
// text must then make strToInt throw.
void TestFormat::strToIntRefusal()
{
    QFETCH(QString, text);
    QCOMPARE(platform::format::strToIntDef(text, -99), -99);
    try {
        platform::format::strToInt(text);
        // QFAIL records the failure and returns, so a call that does not throw cannot pass
        // unnoticed.
        QFAIL("no ConvertError");
    } catch (const platform::ConvertError &e) {
        // The message quotes the text as it was given, blanks included: ' 1 2' keeps its leading
        // blank.
        QCOMPARE(e.message(), QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
    }
}

// In the refused rows the 0.0 is a filler that tryStrToFloat() never compares.
void TestFormat::tryStrToFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("expected");
    QTest::newRow("decimal comma") << "1234,5" << true << 1234.5;
    QTest::newRow("negative") << "-0,25" << true << -0.25;
    QTest::newRow("blanks") << " 3 " << true << 3.0;
    QTest::newRow("trailing separator") << "0," << true << 0.0;
    QTest::newRow("leading separator") << ",5" << true << 0.5;
    QTest::newRow("exponent") << "1,5E3" << true << 1500.0;
    // Grouped text printed by formatFloat does not read back: the thousands separator is refused
    // even in its proper place.
    QTest::newRow("thousands separator refused") << "1.234,5" << false << 0.0;
    QTest::newRow("point refused") << "1.5" << false << 0.0;
    QTest::newRow("two separators") << "1,2,3" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("separator alone") << "," << false << 0.0;
    QTest::newRow("exponent without digits") << "1E" << false << 0.0;
    // The value is beyond the range of a double and has to be refused, not returned as infinity.
    QTest::newRow("overflow") << "1E400" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
}

void TestFormat::tryStrToFloat()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, expected);
    const auto value = platform::format::tryStrToFloat(text, brazil());
    // has_value is compared first, and a mismatch ends the test there, so the optional is read
    // only when it holds a number.
    QCOMPARE(value.has_value(), ok);
    if (ok)
        QCOMPARE(*value, expected);
}

// The throwing variant: it returns the number for good text and raises ConvertError where
// tryStrToFloat would return an empty optional.
void TestFormat::strToFloatRefusal()
{
    QCOMPARE(platform::format::strToFloat(QStringLiteral("2,5"), brazil()), 2.5);
    QVERIFY_THROWS_EXCEPTION(platform::ConvertError,
                             platform::format::strToFloat(QStringLiteral("x"), brazil()));
}

void TestFormat::formatDateTime_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("expected");
    // Most parts differ and are below ten, so a swapped field or missing padding shows: month 3
    // against minute 7, and 45 milliseconds printed as 045.
    const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
    QTest::newRow("footer print time") << "dd/mm/yyyy hh:nn" << at << "05/03/2024 14:07";
    QTest::newRow("short forms") << "d/m/yy h:n:s" << at << "5/3/24 14:7:9";
    // The token mm normally means the month, which would print 03; straight after an hour it means
    // the minutes, here 07.
    QTest::newRow("mm after hh is minutes") << "hh:mm" << at << "14:07";
    QTest::newRow("milliseconds") << "ss.zzz" << at << "09.045";
    QTest::newRow("upper case tokens") << "DD/MM/YYYY" << at << "05/03/2024";
    QTest::newRow("12-hour clock") << "h:nn am/pm" << at << "2:07 pm";
    // Hour 0 is written as 12 on a 12-hour clock, and the marker takes the case used in the
    // pattern, unlike the lower-case row above.
    QTest::newRow("midnight in 12-hour clock")
        << "h AM/PM" << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << "12 AM";
    QTest::newRow("quoted text") << "\"dia\" d 'de' mmmm" << at << "dia 5 de março";
    QTest::newRow("short month name") << "mmm" << at << "mar.";
    QTest::newRow("c: date and time") << "c" << at << "05/03/2024 14:07:09";
    // The c token drops the time at exactly midnight, so a date-time at 00:00 looks the same as a
    // bare date.
    QTest::newRow("c: midnight gives the date only")
        << "c" << QDateTime(QDate(2024, 3, 5), QTime(0, 0)) << "05/03/2024";
    QTest::newRow("ddddd is the short date") << "ddddd" << at << "05/03/2024";
    QTest::newRow("invalid date-time") << "dd/mm/yyyy" << QDateTime() << "";
}

void TestFormat::formatDateTime()
{
    QFETCH(QString, pattern);
    QFETCH(QDateTime, value);
    QFETCH(QString, expected);
    QCOMPARE(platform::format::formatDateTime(pattern, value, brazil()), expected);
}

// Follows the rule of the c token: midnight prints the date alone, while any time shown includes
// its seconds, even when they are zero.
void TestFormat::dateTimeToStr()
{
    QCOMPARE(platform::format::dateTimeToStr(QDateTime(QDate(2023, 12, 31), QTime(0, 0)), brazil()),
             QStringLiteral("31/12/2023"));
    QCOMPARE(platform::format::dateTimeToStr(QDateTime(QDate(2023, 12, 31), QTime(8, 5, 0)), brazil()),
             QStringLiteral("31/12/2023 08:05:00"));
}

// Text must match the settings' day/month/year order in full. Padding, seconds and the fraction
// are optional, but a time needs its minutes and nothing may follow.
void TestFormat::tryStrToDateTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected"); // invalid: refused
    QTest::newRow("date") << "05/03/2024" << QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    QTest::newRow("unpadded") << "5/3/2024" << QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    QTest::newRow("with time") << "05/03/2024 14:07" << QDateTime(QDate(2024, 3, 5), QTime(14, 7));
    QTest::newRow("with seconds") << "05/03/2024 14:07:09" << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    // The digits after the point are a decimal fraction of a second, so .5 means 500 milliseconds
    // and not 5.
    QTest::newRow("with milliseconds")
        << "05/03/2024 14:07:09.5" << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 500));
    QTest::newRow("pm") << "05/03/2024 2:07 PM" << QDateTime(QDate(2024, 3, 5), QTime(14, 7));
    QTest::newRow("12 am") << "05/03/2024 12:00 am" << QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    QTest::newRow("leap day") << "29/02/2024" << QDateTime(QDate(2024, 2, 29), QTime(0, 0));
    QTest::newRow("no leap day") << "29/02/2023" << QDateTime();
    QTest::newRow("month 13") << "01/13/2024" << QDateTime();
    QTest::newRow("hour 24") << "01/01/2024 24:00" << QDateTime();
    // With an am or pm marker the hour has to lie within the 12-hour clock, so 13 is refused
    // instead of being read as 13:00.
    QTest::newRow("13 pm") << "01/01/2024 13:00 pm" << QDateTime();
    QTest::newRow("trailing text") << "01/01/2024x" << QDateTime();
    QTest::newRow("other separator") << "01-01-2024" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
    QTest::newRow("time without minutes") << "01/01/2024 10" << QDateTime();
    QTest::newRow("year 9999") << "31/12/9999 23:59:59" << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
    // QDate itself can hold years far above 9999, so the parser has to set this limit on its own.
    QTest::newRow("year past 9999") << "31/12/312024024 23:59:59" << QDateTime();
    QTest::newRow("year 0") << "01/01/0000" << QDateTime();
}

// An invalid expected value stands for a refusal, which lets one column describe both outcomes.
void TestFormat::tryStrToDateTime()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const auto value = platform::format::tryStrToDateTime(text, brazil());
    QCOMPARE(value.has_value(), expected.isValid());
    if (value)
        QCOMPARE(*value, expected);
}

void TestFormat::variantToText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    // A uchar is a character type in C++, so it has to be treated as a number to print 0 and not
    // the character with that code.
    QTest::newRow("unsigned byte 0") << QVariant::fromValue<uchar>(0) << "0";
    QTest::newRow("short") << QVariant::fromValue<short>(-12) << "-12";
    QTest::newRow("int") << QVariant(123456) << "123456";
    QTest::newRow("whole double has no fraction") << QVariant(1234.0) << "1234";
    QTest::newRow("double fraction") << QVariant(1234.5) << "1234,5";
    QTest::newRow("date-time at midnight")
        << QVariant(QDateTime(QDate(2024, 1, 31), QTime(0, 0))) << "31/01/2024";
    QTest::newRow("date-time with time")
        << QVariant(QDateTime(QDate(2024, 1, 31), QTime(9, 30))) << "31/01/2024 09:30:00";
    QTest::newRow("date") << QVariant(QDate(2024, 1, 31)) << "31/01/2024";
    QTest::newRow("string") << QVariant(QStringLiteral(" A b ")) << " A b ";
    // A null variant that carries a type converts to 0.0, so null must be tested before the type
    // to give blank text instead of 0.
    QTest::newRow("null") << QVariant(QMetaType(QMetaType::Double)) << "";
    QTest::newRow("invalid") << QVariant() << "";
}

void TestFormat::variantToText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(platform::format::variantToText(value, brazil()), expected);
}

// Qt writes months as MM and minutes as mm; the module's patterns use mm and nn, so each letter is
// translated by its meaning and not copied.
void TestFormat::systemPatterns_data()
{
    QTest::addColumn<QString>("qt");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Brazilian date") << "dd/MM/yyyy"
                                    << "dd/mm/yyyy";
    QTest::newRow("24-hour time") << "HH:mm:ss"
                                  << "hh:nn:ss";
    // The time zone token has no counterpart here and goes away together with the blank before it;
    // AP becomes am/pm.
    QTest::newRow("12-hour time with zone") << "h:mm:ss AP t"
                                            << "h:nn:ss am/pm";
    QTest::newRow("quoted words") << "d 'de' MMMM 'de' yyyy"
                                  << "d \"de\" mmmm \"de\" yyyy";
}

void TestFormat::systemPatterns()
{
    QFETCH(QString, qt);
    QFETCH(QString, expected);
    QCOMPARE(platform::format::detail::dateTimePatternFromQt(qt), expected);
}

void TestFormat::moduleSettingsAreTheDefault()
{
    // Default arguments read the module-wide settings, so a change there reaches every caller.
    const SettingsGuard guard;
    settings().decimalSeparator = QLatin1Char('.');
    settings().thousandSeparator = QLatin1Char(',');
    QCOMPARE(platform::format::floatToStr(1.5), QStringLiteral("1.5"));
    QCOMPARE(platform::format::formatFloat(QStringLiteral(",0.00"), 1000), QStringLiteral("1,000.00"));

    // Everything the system locale sets starts as a sentinel no locale uses: a C or English
    // system locale must not pass by agreeing with what was there.
    const QChar sentinel = QLatin1Char('#');
    // A reference to the live settings, so what initFromSystemLocale() writes is visible through
    // it below.
    FormatSettings &fs = settings();
    fs.decimalSeparator = fs.thousandSeparator = fs.dateSeparator = fs.timeSeparator = sentinel;
    fs.shortDateFormat = fs.longTimeFormat = QString(sentinel);
    fs.locale = QLocale(QLocale::Icelandic, QLocale::Iceland);
    initFromSystemLocale();
    const QLocale system = QLocale::system();
    // QLocale gives its separators as strings while the settings hold one character each, so the
    // first character is compared.
    QCOMPARE(fs.decimalSeparator, system.decimalPoint().at(0));
    QCOMPARE(fs.thousandSeparator, system.groupSeparator().at(0));
    QCOMPARE(fs.shortDateFormat, detail::dateTimePatternFromQt(system.dateFormat(QLocale::ShortFormat)));
    QCOMPARE(fs.longTimeFormat, detail::dateTimePatternFromQt(system.timeFormat(QLocale::LongFormat)));
    // QLocale has no getter for the date or time separator to compare with, so the check is only
    // that the sentinel was replaced.
    QVERIFY(fs.dateSeparator != sentinel);
    QVERIFY(fs.timeSeparator != sentinel);
    QCOMPARE(fs.locale, system);
}

// No widget is created here, so a main without a GUI application is enough. The moc include has to
// follow because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestFormat)
#include "tst_format.moc"
