/*
 * Converts between the values of an ECD record and the bytes of its fields. The writing side
 * builds amounts and dates digit by digit and turns Unicode text into single-byte ISO-8859-1
 * without the field separator. The reading side accepts a strict form and answers with an empty
 * optional instead of an error. The functions keep no state between calls, and amounts stay whole
 * cents throughout, so nothing is rounded.
 */
#include "reports/ecd/EcdText.h"

#include <limits>

namespace ecd::text {

namespace {

// Collects the digits backwards and copies them out reversed, padding with zeros up to `width`. A
// longer value is not cut: with width 2, 5 gives "05" and 123 gives "123".
void appendDigits(QByteArray &out, quint64 value, int width)
{
    // A quint64 has at most 20 decimal digits; `width` must not exceed 24.
    char buffer[24];
    int n = 0;
    do {
        buffer[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n < width)
        buffer[n++] = '0';
    while (n > 0)
        out.append(buffer[--n]);
}

bool isLatin1Printable(char16_t c)
{
    return c >= 0x20 && c != 0x7f && !(c >= 0x80 && c < 0xa0) && c <= 0xff;
}

} // namespace

QByteArray amount(Cents cents)
{
    // The magnitude as unsigned, so that the most negative value has one too.
    const quint64 magnitude = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
    QByteArray out;
    // Width 1 keeps a zero before the comma. The sign is not written, so −5 also gives "0,05".
    appendDigits(out, magnitude / 100, 1);
    out.append(',');
    appendDigits(out, magnitude % 100, 2);
    return out;
}

QByteArray date(const QDate &day)
{
    QByteArray out;
    if (!day.isValid())
        return out;
    appendDigits(out, quint64(day.day()), 2);
    appendDigits(out, quint64(day.month()), 2);
    appendDigits(out, quint64(day.year()), 4);
    return out;
}

bool isDigits(QByteArrayView field)
{
    if (field.isEmpty())
        return false;
    for (char c : field)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::optional<Cents> parseAmount(QByteArrayView field)
{
    const qsizetype comma = field.indexOf(',');
    const QByteArrayView whole = comma < 0 ? field : field.first(comma);
    const QByteArrayView decimals = comma < 0 ? QByteArrayView() : field.sliced(comma + 1);
    if (!isDigits(whole) ||
        (comma >= 0 && (decimals.isEmpty() || decimals.size() > 2 || !isDigits(decimals))))
        return std::nullopt;
    constexpr Cents limit = std::numeric_limits<Cents>::max();
    Cents units = 0;
    for (char c : whole) {
        // Tested before multiplying, because signed overflow is undefined behaviour.
        if (units > (limit - (c - '0')) / 10)
            return std::nullopt;
        units = units * 10 + (c - '0');
    }
    Cents fraction = 0;
    if (!decimals.isEmpty())
        fraction =
            decimals.size() == 1 ? (decimals[0] - '0') * 10 : (decimals[0] - '0') * 10 + (decimals[1] - '0');
    // The step to cents needs its own test: the largest amount accepted is 92233720368547758,07.
    if (units > (limit - fraction) / 100)
        return std::nullopt;
    return units * 100 + fraction;
}

std::optional<QDate> parseDate(QByteArrayView field)
{
    if (field.size() != 8 || !isDigits(field))
        return std::nullopt;
    auto number = [&](int from, int n) {
        int v = 0;
        for (int i = from; i < from + n; ++i)
            v = v * 10 + (field[i] - '0');
        return v;
    };
    const QDate day(number(4, 4), number(2, 2), number(0, 2));
    if (!day.isValid())
        return std::nullopt;
    return day;
}

QByteArray field(const QString &value, bool *altered)
{
    QByteArray out;
    out.reserve(value.size());
    bool changed = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value.at(i).unicode();
        if (c == u'|' || (c <= 0xff && !isLatin1Printable(c))) {
            out.append(' ');
            changed = true;
        } else if (c <= 0xff) {
            out.append(char(c));
        } else {
            changed = true;
            // The base letters of the decomposition that lie in Latin-1 ("ŝ" → "s", "ﬁ" → "fi").
            QByteArray base;
            for (QChar d : QString(value.at(i)).normalized(QString::NormalizationForm_KD))
                if (d.unicode() < 0x80 && isLatin1Printable(d.unicode()) && d != u'|')
                    base.append(char(d.unicode()));
            // Dashes and the minus sign ("(−) Custos") keep their meaning as a hyphen.
            const bool dash = (c >= 0x2010 && c <= 0x2015) || c == 0x2212;
            out.append(dash ? QByteArray("-") : base.isEmpty() ? QByteArray("?") : base);
            // A surrogate pair is one character in two units; skipping the second gives one "?"
            // instead of two.
            if (value.at(i).isHighSurrogate() && i + 1 < value.size())
                ++i;
        }
    }
    if (altered)
        *altered = changed;
    return out;
}

} // namespace ecd::text
