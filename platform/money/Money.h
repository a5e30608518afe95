#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>
#include <QtGlobal>

#include <compare>
#include <optional>

namespace platform::money {

/// An amount of money in whole cents, signed (the statements sign credits negative).
///
/// Every amount lies within ±kMaxCents, the largest amount the reports print
/// (999.999.999.999.999,99); what would leave that range is refused, never wrapped or rounded.
/// Amounts are read with one rounding rule, half away from zero to the cent from the amount's
/// decimal digits, the rule the printed figures follow.
class Money
{
public:
    /// 999.999.999.999.999,99: fifteen digits before the comma.
    static constexpr qint64 kMaxCents = 99'999'999'999'999'999;

    constexpr Money() = default;

    /// `cents` when it lies within ±kMaxCents.
    static constexpr std::optional<Money> fromCents(qint64 cents)
    {
        if (cents > kMaxCents || cents < -kMaxCents)
            return std::nullopt;
        return Money(cents);
    }
    /// A double as the reports print it: its decimal digits (fifteen significant, or as many as
    /// the whole part and the cents take, up to seventeen), then half away from zero to the cent.
    /// 1.005 is 1,01 and 0.285 is 0,29, as printed, where rounding x × 100 to the nearest integer
    /// gives 1,00 and 0,28.
    /// Nothing when the value is not finite or falls outside the range.
    static std::optional<Money> fromDouble(double value);
    /// A decimal text in the server's notation ("-1234.565", "12", "1.5e3", surrounding blanks
    /// allowed), exactly, half away from zero to the cent. Nothing when it is no such number or
    /// falls outside the range.
    static std::optional<Money> fromDecimal(QStringView text);
    /// A value as a query gives it: null is zero; integers, doubles and decimal texts as above.
    static std::optional<Money> fromVariant(const QVariant &value);

    constexpr qint64 cents() const { return m_cents; }
    /// The amount as a double (cents ÷ 100): for numeric cells and other doubles' consumers.
    double toDouble() const { return double(m_cents) / 100.0; }

    constexpr bool isZero() const { return m_cents == 0; }
    constexpr bool isNegative() const { return m_cents < 0; }
    constexpr bool isPositive() const { return m_cents > 0; }
    constexpr Money abs() const { return Money(m_cents < 0 ? -m_cents : m_cents); }
    constexpr Money operator-() const { return Money(-m_cents); }

    /// The sum or difference, or nothing when it leaves the range.
    constexpr std::optional<Money> plus(Money other) const { return fromCents(m_cents + other.m_cents); }
    constexpr std::optional<Money> minus(Money other) const { return fromCents(m_cents - other.m_cents); }

    constexpr auto operator<=>(const Money &) const = default;

    /// What a zero amount prints beside itself; each output keeps its own.
    enum class Zero {
        Credit, ///< "C" (the statement's totals)
        Blank,  ///< "" (the reconciliation)
        Digit,  ///< "0" (the drill-down and the analysis sheet)
    };
    /// "D" above zero, "C" below, and at zero as `zero` says.
    QString letter(Zero zero) const { return letterOf(m_cents, zero); }
    /// The same for any count of cents, in or out of the range (a sum's).
    static QString letterOf(qint64 cents, Zero zero);

    /// The signed amount in Brazilian form, "-1.234,56", by integer arithmetic.
    QString text() const { return text(u',', u'.'); }
    /// The same with other separators (a null `thousands` groups nothing).
    QString text(QChar decimal, QChar thousands) const { return centsText(m_cents, decimal, thousands); }
    /// The text of any count of cents, in or out of the range (a sum's, a difference's).
    static QString centsText(qint64 cents, QChar decimal = u',', QChar thousands = u'.');
    /// The magnitude alone, "1.234,56", as the statements print an amount beside its letter.
    QString magnitudeText(QChar decimal = u',', QChar thousands = u'.') const
    {
        return abs().text(decimal, thousands);
    }
    /// The amount in the server's notation, "-1234.56": for statements' parameters and files.
    QString decimalText() const { return text(u'.', QChar()); }

private:
    explicit constexpr Money(qint64 cents) : m_cents(cents) {}

    qint64 m_cents = 0;
};

/// A running sum of amounts that cannot overflow silently: it keeps 64-bit cents while they
/// last and answers the total only when it lies within the amounts' range.
class MoneySum
{
public:
    MoneySum &operator+=(Money amount);
    MoneySum &operator-=(Money amount);
    /// The total, or nothing when the sum left 64 bits on the way or ends outside the range.
    std::optional<Money> total() const;
    bool overflowed() const { return m_overflow; }

private:
    qint64 m_cents = 0;
    bool m_overflow = false;
};

/// The sum of `amounts` (any range of Money), or nothing as MoneySum::total says.
template <typename Range> std::optional<Money> sum(const Range &amounts)
{
    MoneySum s;
    for (const Money &amount : amounts)
        s += amount;
    return s.total();
}

} // namespace platform::money
