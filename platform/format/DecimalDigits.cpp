/*
 * Breaks a double into significant decimal digits and an exponent, rounds that digit string, and
 * cuts it into integer and fraction text. Callers start with toDigits or toFixedDigits, may round
 * again with roundSignificant or roundDecimals, and then read the parts with integerDigits and
 * decimalDigits. Rounding works on decimal digits rather than on the binary value, so 1.005 first
 * becomes the digits 1005 and then, at two decimals, 1.01. Each rounding step that drops digits
 * strips trailing zeros again, and zero is kept as an empty string with exponent 0.
 */
#include "platform/format/DecimalDigits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform::format::detail {

namespace {

void stripTrailingZeros(DecimalDigits &d)
{
    qsizetype end = d.digits.size();
    while (end > 0 && d.digits.at(end - 1) == QLatin1Char('0'))
        --end;
    d.digits.truncate(end);
    if (d.digits.isEmpty())
        d.exponent = 0;
}

/// Keeps digits [0, keep) and rounds on the first dropped one.
void roundAt(DecimalDigits &d, int keep)
{
    if (keep >= d.digits.size())
        return;
    // The first dropped place lies above the leading digit, so the value is under a tenth of the
    // last kept place and becomes zero: 0.0004 at two decimals. With `keep` 0 the leading digit
    // still decides: 0.005 becomes 0.01 through the carry below.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    const bool up = d.digits.at(keep) >= QLatin1Char('5');
    d.digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits.at(i) == QLatin1Char('9')) {
            d.digits[i] = QLatin1Char('0');
            --i;
        }
        if (i >= 0) {
            d.digits[i] = QChar(d.digits.at(i).unicode() + 1);
        } else {
            // 9.99 -> 10.0: a new leading digit
            d.digits.prepend(QLatin1Char('1'));
            ++d.exponent;
        }
    }
    stripTrailingZeros(d);
}

} // namespace

namespace {

/// Every one of the 17 significant digits of a finite value, unrounded.
DecimalDigits allDigits(double value)
{
    DecimalDigits d;
    d.negative = value < 0;
    char buffer[64];
    // All 17 significant digits ("d.dddde+xx"), then our own rounding: ties go away from zero,
    // where the C library would round an exact half to even.
    std::snprintf(buffer, sizeof buffer, "%.16e", std::fabs(value));
    const char *p = buffer;
    // Collecting only digits skips the point, whatever character the C locale prints for it.
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            d.digits.append(QLatin1Char(*p));
    }
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    while (!d.digits.isEmpty() && d.digits.at(0) == QLatin1Char('0'))
        d.digits.remove(0, 1);
    // "%e" puts one digit before the point while this form puts none, hence the extra one: 1234
    // prints as 1.234e+03 and gets exponent 4.
    d.exponent = exponent + 1;
    stripTrailingZeros(d);
    return d;
}

} // namespace

DecimalDigits toDigits(double value, int precision)
{
    DecimalDigits d = allDigits(value);
    roundAt(d, std::clamp(precision, 1, maxPrecision));
    return d;
}

DecimalDigits toFixedDigits(double value, int decimals)
{
    DecimalDigits d = allDigits(value);
    const int integerPart = std::max(d.exponent, 0);
    // 1.5 with two places keeps 15 digits; 12345678901234.56 needs 14 + 2 = 16 and gets them.
    roundAt(d, std::clamp(integerPart + std::max(decimals, 0), maxPrecision, doubleDigits));
    return d;
}

void roundSignificant(DecimalDigits &d, int count)
{
    roundAt(d, std::max(count, 1));
}

void roundDecimals(DecimalDigits &d, int decimals)
{
    if (!d.isZero())
        roundAt(d, d.exponent + decimals);
}

QString integerDigits(const DecimalDigits &d)
{
    if (d.isZero() || d.exponent <= 0)
        return QStringLiteral("0");
    QString result = d.digits.left(d.exponent);
    // Puts back zeros that stripping removed: 1200 is held as "12" with exponent 4.
    while (result.size() < d.exponent)
        result.append(QLatin1Char('0'));
    return result;
}

QString decimalDigits(const DecimalDigits &d, int count)
{
    QString result;
    result.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The index is negative for zeros right after the point: 0.05 has exponent -1, so its
        // places come from indexes -1 and 0 and read "05".
        const int index = d.exponent + i;
        result.append(index >= 0 && index < d.digits.size() ? d.digits.at(index) : QLatin1Char('0'));
    }
    return result;
}

QString groupThousands(const QString &digits, QChar separator)
{
    QString result;
    result.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        result.append(digits.at(i));
        const qsizetype left = digits.size() - 1 - i;
        if (left > 0 && left % 3 == 0)
            result.append(separator);
    }
    return result;
}

} // namespace platform::format::detail
