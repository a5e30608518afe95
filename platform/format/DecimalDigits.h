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

/// All the significant digits a double can need to be told apart from its neighbours.
constexpr int doubleDigits = 17;

/// The digits of a finite value rounded to `precision` (1..15) significant digits.
DecimalDigits toDigits(double value, int precision = maxPrecision);
/// The digits of a finite value for a fixed-point text with `decimals` places: maxPrecision
/// significant digits, or as many as the integer part and the places take, up to doubleDigits,
/// so that a large amount keeps its cents (12345678901234.56 keeps its ",56").
DecimalDigits toFixedDigits(double value, int decimals);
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
