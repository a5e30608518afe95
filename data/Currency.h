#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <cmath>

/// A fixed-point amount with four decimals, kept as a 64-bit count of ten-thousandths, so that
/// money never goes through binary fractions. Carried in a QVariant as its own type.
struct Currency
{
    qint64 scaled = 0; ///< value times 10000

    static Currency fromDouble(double value) { return {qint64(std::llround(value * 10000.0))}; }
    static Currency fromScaled(qint64 scaled) { return {scaled}; }
    double toDouble() const { return double(scaled) / 10000.0; }
    bool operator==(const Currency &other) const = default;
};

Q_DECLARE_METATYPE(Currency)

/// The amount as text: decimal digits, the decimal separator and only the decimals needed
/// ("1234", "-0,5", "12,3456").
QString currencyToText(const Currency &value, QChar decimalSeparator);
