/*
 * Converts doubles, decimal text and variants to whole cents, formats cents as text, and adds
 * amounts up with overflow detection. The two parsers reduce their input to a decimal magnitude
 * and a power of ten, then hand both to scaled, which rounds or pads to cents and enforces the
 * range; integers in fromVariant are checked and multiplied directly. Failure is reported as
 * nullopt. Rounding is done on decimal digits, half away from zero, never by floating-point
 * arithmetic.
 */
#include "platform/money/Money.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace platform::money {

namespace {

constexpr int kDoubleDigits = 17;  ///< the significant digits that tell doubles apart
constexpr int kPrintedDigits = 15; ///< what a double carries reliably

constexpr quint64 power10(int n)
{
    quint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

/// `q` ÷ 10^k rounded half away from zero on the first dropped digit (q ≥ 0).
quint64 dropDigits(quint64 q, int k)
{
    if (k <= 0)
        return q;
    // 10^20 does not fit in quint64, and no quint64 reaches 5 × 10^19, so zero is the correctly
    // rounded result.
    if (k > 19)
        return 0;
    const quint64 kept = k == 20 ? 0 : q / power10(k);
    // Looking at one dropped digit is enough for half away from zero: 12345 with k = 2 drops "45"
    // and gives 123, with k = 1 it drops "5" and gives 1235.
    const quint64 first = (q / power10(k - 1)) % 10;
    return first >= 5 ? kept + 1 : kept;
}

/// `magnitude` × 10^shift as cents within the range, signed.
std::optional<Money> scaled(quint64 magnitude, int shift, bool negative)
{
    if (shift < 0)
        magnitude = dropDigits(magnitude, -shift);
    else
        for (; shift > 0; --shift) {
            // Tested before multiplying, so the product can neither wrap nor exceed kMaxCents.
            if (magnitude > quint64(Money::kMaxCents) / 10)
                return std::nullopt;
            magnitude *= 10;
        }
    if (magnitude > quint64(Money::kMaxCents))
        return std::nullopt;
    return Money::fromCents(negative ? -qint64(magnitude) : qint64(magnitude));
}

} // namespace

// Rounds twice so that values typed as decimals behave as written. 1.005 is stored slightly low
// and prints as 1.0049999999999999; cut to 15 digits it becomes 1.00500000000000, and rounding
// that to cents gives 101 rather than 100.
std::optional<Money> Money::fromDouble(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e18)
        return std::nullopt;
    // Seventeen significant digits, unrounded by the C library's ties-to-even: d.dddd…e±xx.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.16e", std::fabs(value));
    quint64 digits = 0;
    const char *p = buffer;
    // Only digits are collected, so the decimal mark of the C locale does not matter. Seventeen
    // digits fit easily in quint64.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits = digits * 10 + quint64(*p - '0');
    if (digits == 0)
        return Money();
    // value = 0.d1d2…d17 × 10^exponent
    const int exponent = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    // First to the digits a fixed-point text with cents keeps, then to the cent.
    const int wholeDigits = exponent > 0 ? exponent : 0;
    int keep = wholeDigits + 2;
    // Small values keep 15 digits, which removes binary noise. Larger ones need more to hold their
    // cents: with 15 whole digits, keep is 17 and nothing is dropped.
    keep = keep < kPrintedDigits ? kPrintedDigits : keep > kDoubleDigits ? kDoubleDigits : keep;
    const quint64 kept = dropDigits(digits, kDoubleDigits - keep);
    // kept × 10^(exponent − keep) units, so kept × 10^(exponent − keep + 2) cents.
    return scaled(kept, exponent - keep + 2, value < 0);
}

// Accepts an optional sign, digits with at most one '.', and an optional exponent; ".5" and "5."
// pass, while "." and "12,50" give nullopt. It works on the characters, so no precision is lost
// through a double.
std::optional<Money> Money::fromDecimal(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    // The significant digits, and the power of ten of the last of them.
    QString digits;
    int exponent = 0;
    bool any = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            break;
        any = true;
        // Counted for leading zeros as well, although they are not stored: "0.05" leaves digits
        // "5" and exponent -2.
        if (point)
            --exponent;
        if (c != u'0' || !digits.isEmpty())
            digits.append(c);
    }
    if (!any)
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            negativeExponent = text[i++] == u'-';
        int power = 0;
        bool powerDigits = false;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            powerDigits = true;
            // Growth stops once power reaches 100000, which keeps it within int however long the
            // exponent is.
            if (power < 100000)
                power = power * 10 + (text[i].unicode() - u'0');
        }
        if (!powerDigits)
            return std::nullopt;
        exponent += negativeExponent ? -power : power;
    }
    if (i != text.size())
        return std::nullopt;
    if (digits.isEmpty())
        return Money();
    // digits × 10^(exponent + 2) cents: whole cents, then the first digit dropped rounds.
    const int shift = exponent + 2;
    // The number of leading digits that make up whole cents. "2.345" has shift -1 and whole 3, so
    // 234 is read and the following 5 rounds it to 235.
    const qsizetype whole = digits.size() + std::min<qsizetype>(shift, 0);
    // Eighteen digits fit in quint64, so the loop below cannot overflow; scaled applies the exact
    // limit afterwards.
    if (whole + std::max(shift, 0) > 18)
        return std::nullopt;
    quint64 magnitude = 0;
    for (qsizetype d = 0; d < whole; ++d)
        magnitude = magnitude * 10 + quint64(digits.at(d).unicode() - u'0');
    // whole is negative when even the first dropped place is a zero that was not stored: "0.0004"
    // gives -1 and stays 0, while "0.005" gives 0 and rounds up to 1.
    if (whole >= 0 && whole < digits.size() && digits.at(whole) >= u'5')
        ++magnitude;
    return scaled(magnitude, std::max(shift, 0), negative);
}

// A null variant counts as a default Money, not as a failure; types outside the cases give
// nullopt. Integers are whole units, not cents.
std::optional<Money> Money::fromVariant(const QVariant &value)
{
    if (value.isNull())
        return Money();
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong: {
        const qint64 units = value.toLongLong();
        // The limit is divided rather than the value multiplied, so units * 100 is computed only
        // when it fits.
        if (units > kMaxCents / 100 || units < -kMaxCents / 100)
            return std::nullopt;
        return Money(units * 100);
    }
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const quint64 units = value.toULongLong();
        if (units > quint64(kMaxCents / 100))
            return std::nullopt;
        return Money(qint64(units) * 100);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::QString:
        return fromDecimal(value.toString());
    case QMetaType::QByteArray:
        return fromDecimal(QString::fromLatin1(value.toByteArray()));
    default:
        return std::nullopt;
    }
}

QString Money::letterOf(qint64 cents, Zero zero)
{
    if (cents > 0)
        return QStringLiteral("D");
    if (cents < 0)
        return QStringLiteral("C");
    switch (zero) {
    case Zero::Credit:
        return QStringLiteral("C");
    case Zero::Blank:
        return QString();
    case Zero::Digit:
        return QStringLiteral("0");
    }
    return QString();
}

QString Money::centsText(qint64 cents, QChar decimal, QChar thousands)
{
    // Negating in unsigned arithmetic also works for the smallest qint64, whose positive
    // counterpart does not exist.
    quint64 rest = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
    QString digits;
    for (; rest > 0; rest /= 10)
        digits.prepend(QChar(u'0' + int(rest % 10)));
    // Three digits guarantee one before the decimal mark: -5 becomes "005" and then "-0,05" with a
    // comma.
    while (digits.size() < 3)
        digits.prepend(u'0');
    const qsizetype whole = digits.size() - 2;
    QString result;
    result.reserve(digits.size() + whole / 3 + 2);
    if (cents < 0)
        result.append(u'-');
    for (qsizetype i = 0; i < whole; ++i) {
        result.append(digits.at(i));
        const qsizetype left = whole - 1 - i;
        // A separator follows a digit when a multiple of three whole digits remains: 1234567 with
        // '.' and ',' gives "12.345,67". A null QChar turns grouping off.
        if (!thousands.isNull() && left > 0 && left % 3 == 0)
            result.append(thousands);
    }
    result.append(decimal);
    result.append(QStringView(digits).mid(whole));
    return result;
}

MoneySum &MoneySum::operator+=(Money amount)
{
    qint64 total = 0;
    // The flag is never cleared here, so once a partial sum overflows, total() gives nullopt even
    // if later amounts would bring it back into range.
    if (__builtin_add_overflow(m_cents, amount.cents(), &total))
        m_overflow = true;
    else
        m_cents = total;
    return *this;
}

MoneySum &MoneySum::operator-=(Money amount)
{
    return *this += -amount;
}

std::optional<Money> MoneySum::total() const
{
    if (m_overflow)
        return std::nullopt;
    return Money::fromCents(m_cents);
}

} // namespace platform::money
