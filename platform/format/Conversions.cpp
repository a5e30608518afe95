// Strict text-to-number conversions.
#include "platform/Error.h"
#include "platform/format/Format.h"

#include <charconv>
#include <cmath>
#include <string>

namespace platform::format {

namespace {

// Accepts ASCII digits only. QChar::isDigit() also takes digits of other scripts, for which
// subtracting '0' would give a wrong value.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Shared by strToInt and strToIntDef, which differ only in what they do with an empty result. Text
// without a digit, such as "" or "-", and any foreign character give nothing.
std::optional<int> parseInt(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-'))) {
        negative = t.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i == t.size())
        return std::nullopt;
    // The negative range is one larger: "-2147483648" is read, "2147483648" is not. Testing the
    // limit after each digit also keeps the 64-bit accumulator far from overflow, however long the
    // text is.
    const qint64 limit = negative ? qint64(2147483648LL) : qint64(2147483647LL);
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        if (!isAsciiDigit(t.at(i)))
            return std::nullopt;
        value = value * 10 + (t.at(i).unicode() - '0');
        if (value > limit)
            return std::nullopt;
    }
    return int(negative ? -value : value);
}

} // namespace

int strToInt(const QString &text)
{
    if (const auto value = parseInt(text))
        return *value;
    throw ConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
}

int strToIntDef(const QString &text, int fallback)
{
    return parseInt(text).value_or(fallback);
}

std::optional<double> tryStrToFloat(const QString &text, const FormatSettings &fs)
{
    const QString t = text.trimmed();
    // The text is rebuilt in the only form from_chars reads: '.' as the point and no leading '+',
    // which it would reject.
    std::string ascii;
    ascii.reserve(t.size());
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-'))) {
        if (t.at(i) == QLatin1Char('-'))
            ascii.push_back('-');
        ++i;
    }
    // Counts digits on both sides of the separator, so "," alone fails while ",5" and "0," pass.
    int mantissaDigits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (isAsciiDigit(c)) {
            ascii.push_back(char(c.unicode()));
            ++mantissaDigits;
        } else if (c == fs.decimalSeparator && !point) {
            ascii.push_back('.');
            point = true;
        } else {
            break;
        }
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < t.size() && (t.at(i) == QLatin1Char('e') || t.at(i) == QLatin1Char('E'))) {
        ascii.push_back('e');
        ++i;
        if (i < t.size() && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')))
            ascii.push_back(char(t.at(i++).unicode()));
        int exponentDigits = 0;
        for (; i < t.size() && isAsciiDigit(t.at(i)); ++i, ++exponentDigits)
            ascii.push_back(char(t.at(i).unicode()));
        // An exponent letter needs at least one digit after it: "1E" and "1E+" fail.
        if (exponentDigits == 0)
            return std::nullopt;
    }
    // Whatever stopped the scan, such as a second separator or a thousands separator, is still
    // unread here and fails the whole text.
    if (i != t.size())
        return std::nullopt;
    double value = 0;
    // from_chars ignores the C locale, which Qt sets from the environment.
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // A magnitude outside the range of a double, such as "1E400", comes back as an error and gives
    // nothing.
    if (error != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double strToFloat(const QString &text, const FormatSettings &fs)
{
    if (const auto value = tryStrToFloat(text, fs))
        return *value;
    throw ConvertError(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(text));
}

} // namespace platform::format
