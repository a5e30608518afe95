// FormatFloat: a number by a pattern of up to three sections (positive;negative;zero).
#include "platform/format/DecimalDigits.h"
#include "platform/format/Format.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace platform::format {

using detail::DecimalDigits;

namespace {

// One piece of a parsed section, in pattern order. Digit placeholders hold no text; render decides
// which digits go into them.
struct Element
{
    enum Kind { IntDigit, DecDigit, Point, Literal, Exponent } kind;
    QString text;      ///< Literal: the text; Exponent: the letter as written
    bool zero = false; ///< digit placeholder '0' (else '#')
    bool plus = false; ///< Exponent: "E+" (sign always) rather than "E-"
    int expDigits = 0; ///< Exponent: minimum digits
};

// A parsed section: its elements plus the counts that rounding and padding need before anything is
// printed.
struct Section
{
    QList<Element> elements;
    int intCount = 0;
    int firstIntZero = -1;
    int decCount = 0;
    int lastDecZero = -1;
    bool thousands = false;
    bool scientific = false;

    // Every placeholder from the first '0' up to the point must show a digit: "###0" has four
    // places with the first zero at index 3, so the minimum is 1, while "0###" gives 4.
    int minInt() const { return firstIntZero < 0 ? 0 : intCount - firstIntZero; }
    // Every place up to the last '0' must show: "0.0#" gives 1.
    int minDec() const { return lastDecZero + 1; }
};

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// Splits on semicolons outside quotes. The quotes stay in the text because parse needs them to
// tell literals from placeholders. There is at least one section, even for an empty pattern.
QStringList splitSections(const QString &pattern)
{
    QStringList sections{QString()};
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections.append(QString());
            continue;
        }
        sections.last().append(c);
    }
    return sections;
}

Section parse(const QString &s)
{
    Section sec;
    bool point = false;
    // Joins neighbouring literal text into one element.
    auto literal = [&](const QString &text) {
        if (!sec.elements.isEmpty() && sec.elements.last().kind == Element::Literal)
            sec.elements.last().text += text;
        else
            sec.elements.append(Element{Element::Literal, text});
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (isQuote(c)) {
            const qsizetype close = s.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? s.size() : close;
            literal(s.mid(i + 1, end - i - 1));
            // Stops on the closing quote; the loop's own increment moves past it.
            i = end;
        } else if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && !sec.scientific) {
            const bool zero = c == QLatin1Char('0');
            if (!point) {
                if (zero && sec.firstIntZero < 0)
                    sec.firstIntZero = sec.intCount;
                ++sec.intCount;
                sec.elements.append(Element{Element::IntDigit, {}, zero});
            } else {
                if (zero)
                    sec.lastDecZero = sec.decCount;
                ++sec.decCount;
                sec.elements.append(Element{Element::DecDigit, {}, zero});
            }
        } else if (c == QLatin1Char('.') && !sec.scientific) {
            // Only the first point counts; later ones are dropped, and the digits after them are
            // still decimals.
            if (!point)
                sec.elements.append(Element{Element::Point, {}});
            point = true;
        } else if (c == QLatin1Char(',')) {
            // The comma's position doesn't matter: it leaves no element behind, only the flag.
            sec.thousands = true;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && !sec.scientific && i + 1 < s.size() &&
                   (s.at(i + 1) == QLatin1Char('+') || s.at(i + 1) == QLatin1Char('-'))) {
            Element e{Element::Exponent, QString(c)};
            e.plus = s.at(i + 1) == QLatin1Char('+');
            i += 2;
            while (i < s.size() && s.at(i) == QLatin1Char('0')) {
                ++e.expDigits;
                ++i;
            }
            // The scan stopped one past the last zero; stepping back lets the loop's increment
            // land on the next unread character.
            --i;
            e.expDigits = std::min(e.expDigits, 4);
            sec.elements.append(e);
            sec.scientific = true;
        } else {
            literal(QString(c));
        }
    }
    return sec;
}

/// Rounds a magnitude the way the section prints it; returns the exponent for scientific sections.
int roundFor(const Section &sec, DecimalDigits &d)
{
    if (!sec.scientific) {
        detail::roundDecimals(d, sec.decCount);
        return 0;
    }
    detail::roundSignificant(d, std::max(sec.intCount + sec.decCount, 1));
    // Read after rounding, so a carry is included. With "0.00E+00", 1234.5 keeps the digits 123
    // and gets 4 - 1 = 3, printing "1,23E+03"; 9999 rounds up to exponent 5 and prints "1,00E+04".
    return d.isZero() ? 0 : d.exponent - sec.intCount;
}

// Prepares the integer and fraction digits in full first, then walks the elements and places them.
// `d` must already be rounded by roundFor, because nothing is rounded here.
QString render(const Section &sec, const DecimalDigits &d, int exponent, const FormatSettings &fs)
{
    // Integer digits: all of them for plain sections, the first intCount for scientific ones.
    QString integer;
    QString fraction;
    if (sec.scientific) {
        integer = d.digits.left(sec.intCount);
        // Restores stripped zeros: 100 under "00.0E+0" is held as "1" and needs "10" before the
        // point.
        while (!d.isZero() && integer.size() < sec.intCount)
            integer.append(QLatin1Char('0'));
        fraction = d.digits.mid(sec.intCount, sec.decCount);
    } else {
        // Below 1 the integer part stays empty instead of "0", so "#.00" prints 0.5 as ",50". A
        // '0' placeholder brings the zero back through minInt().
        if (!d.isZero() && d.exponent > 0)
            integer = detail::integerDigits(d);
        fraction = detail::decimalDigits(d, sec.decCount);
    }
    while (integer.size() < sec.minInt())
        integer.prepend(QLatin1Char('0'));
    while (fraction.size() < sec.decCount)
        fraction.append(QLatin1Char('0'));
    int shownDecimals = sec.decCount;
    // Drops trailing zeros that only '#' places would show: 1.5 under "0.0##" has the fraction
    // "500" and shows one decimal, "1,5".
    while (shownDecimals > sec.minDec() && fraction.at(shownDecimals - 1) == QLatin1Char('0'))
        --shownDecimals;

    QString out;
    const qsizetype n = integer.size();
    auto emitDigits = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = std::max<qsizetype>(from, 0); i < to; ++i) {
            out.append(integer.at(i));
            // Groups are counted from the right end of the whole integer, so separators fall
            // correctly even when the digits are emitted in several calls.
            const qsizetype left = n - 1 - i;
            if (sec.thousands && left > 0 && left % 3 == 0)
                out.append(fs.thousandSeparator);
        }
    };
    // Without integer placeholders, the integer digits are printed in front of the first point or
    // decimal place: ".00" gives "12,50" for 12.5.
    bool integerDone = sec.intCount > 0;
    int intIndex = 0;
    int decIndex = 0;
    for (const Element &e : sec.elements) {
        switch (e.kind) {
        case Element::IntDigit: {
            // Right-aligned on the placeholders; the first one takes any excess digits.
            const qsizetype pos = n - sec.intCount + intIndex;
            emitDigits(intIndex == 0 ? 0 : pos, pos + 1);
            ++intIndex;
            break;
        }
        case Element::Point:
        case Element::DecDigit:
            if (!integerDone) {
                emitDigits(0, n);
                integerDone = true;
            }
            if (e.kind == Element::Point) {
                // With no decimals left to show, the separator goes too: 3 under "0.##" prints
                // "3".
                if (shownDecimals > 0)
                    out.append(fs.decimalSeparator);
            } else {
                if (decIndex < shownDecimals)
                    out.append(fraction.at(decIndex));
                ++decIndex;
            }
            break;
        case Element::Literal:
            out.append(e.text);
            break;
        case Element::Exponent: {
            QString digits = QString::number(std::abs(exponent));
            while (digits.size() < e.expDigits)
                digits.prepend(QLatin1Char('0'));
            out.append(e.text);
            if (exponent < 0)
                out.append(QLatin1Char('-'));
            else if (e.plus)
                out.append(QLatin1Char('+'));
            out.append(digits);
            break;
        }
        }
    }
    return out;
}

} // namespace

QString formatFloat(const QString &pattern, double value, const FormatSettings &fs)
{
    if (!std::isfinite(value))
        return floatToStr(value, fs);
    const QStringList sections = splitSections(pattern);
    // The sign picks the section before rounding, since the section's places decide how to round.
    int index = value < 0 && sections.size() > 1 && !sections.at(1).isEmpty() ? 1 : 0;
    if (sections.at(index).isEmpty())
        return floatToStr(value, fs);

    Section sec = parse(sections.at(index));
    // Fixed-point sections keep every place they print, up to what a double holds.
    DecimalDigits d = sec.scientific ? detail::toDigits(std::fabs(value))
                                     : detail::toFixedDigits(std::fabs(value), sec.decCount);
    int exponent = roundFor(sec, d);
    // Only now is it known that the value rounds to zero, so the section is chosen again: -0.001
    // under "0.00;(0.00)" leaves the negative section and prints "0,00". The digits need no second
    // rounding, because zero is zero in any section.
    if (d.isZero() && index != 2) {
        index = sections.size() > 2 && !sections.at(2).isEmpty() ? 2 : 0;
        if (sections.at(index).isEmpty())
            return floatToStr(0.0, fs);
        sec = parse(sections.at(index));
        exponent = 0;
    }
    // The minus is added only when the first section stands in for a missing negative one; a
    // negative section gets the bare magnitude.
    const bool minus = value < 0 && index == 0 && !d.isZero();
    return (minus ? QStringLiteral("-") : QString()) + render(sec, d, exponent, fs);
}

} // namespace platform::format
