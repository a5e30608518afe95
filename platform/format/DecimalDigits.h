#pragma once

#include <QString>

/// Internal: a number as its significant decimal digits, the base of every float formatting.
namespace platform::format::detail {

/// The most significant digits a double carries reliably.
constexpr int maxPrecision = 15;

/// value = 0.d1d2d3... x 10^exponent
struct DecimalDigits
{
    QString digits; ///< ASCII digits, no leading or trailing zeros; empty for zero
    int exponent = 0;
    bool negative = false;

    bool isZero() const { return digits.isEmpty(); }
};

/// The digits of a finite value rounded to `precision` (1..15) significant digits.
DecimalDigits toDigits(double value, int precision = maxPrecision);
/// Keeps the first `count` significant digits, rounding half away from zero.
void roundSignificant(DecimalDigits &d, int count);
/// Rounds to `decimals` places after the point, half away from zero.
void roundDecimals(DecimalDigits &d, int decimals);

/// The integer part's digits ("0" below 1).
QString integerDigits(const DecimalDigits &d);
/// Exactly `count` digits after the point, zero padded.
QString decimalDigits(const DecimalDigits &d, int count);
/// Inserts `separator` between groups of three digits, counted from the right.
QString groupThousands(const QString &digits, QChar separator);

} // namespace platform::format::detail
