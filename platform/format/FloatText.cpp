// FloatToStrF, FloatToStr and fixed notation.
#include "platform/format/DecimalDigits.h"
#include "platform/format/Format.h"

#include <algorithm>
#include <cmath>

namespace platform::format {

using detail::DecimalDigits;

namespace {

QString sign(const DecimalDigits &d)
{
    // A negative value that has rounded to zero loses its sign, so no "-0" is printed.
    return d.negative && !d.isZero() ? QStringLiteral("-") : QString();
}

QString paddedExponent(int exponent, int minDigits, bool plusSign)
{
    QString digits = QString::number(std::abs(exponent));
    while (digits.size() < minDigits)
        digits.prepend(QLatin1Char('0'));
    if (exponent < 0)
        return QLatin1Char('-') + digits;
    return plusSign ? QLatin1Char('+') + digits : digits;
}

QString generalText(const DecimalDigits &d, int precision, int exponentDigits, const FormatSettings &fs)
{
    if (d.isZero())
        return QStringLiteral("0");
    // Compares the exponent after rounding. 0.00001 has exponent -4 and still prints in full;
    // 0.000001 has -5 and prints as "1E-6".
    if (d.exponent > precision || d.exponent < -4) {
        QString mantissa = d.digits.left(1);
        if (d.digits.size() > 1)
            mantissa += fs.decimalSeparator + d.digits.mid(1);
        return sign(d) + mantissa + QLatin1Char('E') + paddedExponent(d.exponent - 1, exponentDigits, false);
    }
    QString text = detail::integerDigits(d);
    // Zero or negative when the digits end before the point: 1200 is "12" with exponent 4, giving
    // -2 and no fraction. 0.05 gives 1 + 1 = 2 places.
    const int decimals = int(d.digits.size()) - d.exponent;
    if (decimals > 0)
        text += fs.decimalSeparator + detail::decimalDigits(d, decimals);
    return sign(d) + text;
}

QString exponentText(const DecimalDigits &d, int precision, int exponentDigits, const FormatSettings &fs)
{
    QString mantissa = d.isZero() ? QStringLiteral("0") : d.digits.left(1);
    if (precision > 1) {
        QString rest = d.digits.mid(1, precision - 1);
        // Trailing zeros are not stored, so they are added back to fill the precision: 1.5 with
        // precision 4 has the mantissa "1,500".
        while (rest.size() < precision - 1)
            rest.append(QLatin1Char('0'));
        mantissa += fs.decimalSeparator + rest;
    }
    const int exponent = d.isZero() ? 0 : d.exponent - 1;
    return sign(d) + mantissa + QLatin1Char('E') + paddedExponent(exponent, exponentDigits, true);
}

// Takes its own copy of the digits because it rounds them. Rounding must come before the sign and
// the integer part are read: 999.996 at two decimals carries into "1000,00", and -0.001 becomes
// "0,00" without a sign.
QString fixedText(DecimalDigits d, int decimals, bool thousands, const FormatSettings &fs)
{
    detail::roundDecimals(d, decimals);
    QString integer = detail::integerDigits(d);
    if (thousands)
        integer = detail::groupThousands(integer, fs.thousandSeparator);
    QString text = sign(d) + integer;
    if (decimals > 0)
        text += fs.decimalSeparator + detail::decimalDigits(d, decimals);
    return text;
}

} // namespace

QString floatToStrF(double value, FloatFormat format, int precision, int digits, const FormatSettings &fs)
{
    // NaN and infinities have no digits, so they must be answered before toDigits, which expects a
    // finite value.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    precision = std::clamp(precision, 1, detail::maxPrecision);
    const DecimalDigits d = detail::toDigits(value, precision);
    switch (format) {
    case FloatFormat::General:
        return generalText(d, precision, std::clamp(digits, 0, 4), fs);
    case FloatFormat::Exponent:
        return exponentText(d, precision, std::clamp(digits, 0, 4), fs);
    case FloatFormat::Fixed:
    case FloatFormat::Number:
        // The exponent is the count of integer digits after rounding, so a carry can trigger this
        // too: 9999.6 with precision 4 rounds to 10000, five digits, and prints as "1E4".
        if (d.exponent > precision)
            return generalText(d, precision, 0, fs);
        return fixedText(d, std::clamp(digits, 0, 18), format == FloatFormat::Number, fs);
    }
    return {};
}

QString floatToStr(double value, const FormatSettings &fs)
{
    return floatToStrF(value, FloatFormat::General, detail::maxPrecision, 0, fs);
}

QString formatFixed(double value, int decimals, const FormatSettings &fs)
{
    // floatToStr supplies the names for NaN and the infinities.
    if (!std::isfinite(value))
        return floatToStr(value, fs);
    // Calls fixedText directly, without floatToStrF's check on the size of the integer part, so
    // 1E20 is written out with all its zeros.
    return fixedText(detail::toDigits(value), std::clamp(decimals, 0, 18), false, fs);
}

} // namespace platform::format
