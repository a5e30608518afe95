// Module-wide settings and the variant-to-text conversion.
#include "platform/format/Format.h"
#include "platform/format/LocalePatterns.h"

namespace platform::format {

namespace detail {

// Walks the pattern in runs of one repeated character, n long, and translates each run as a unit.
// Minutes have to become 'n' because 'm' stands for the month in the output: "HH:mm:ss t" gives
// "hh:nn:ss " and, once trimmed, "hh:nn:ss".
QString dateTimePatternFromQt(const QString &qt)
{
    QString out;
    bool meridiemDone = false;
    qsizetype i = 0;
    while (i < qt.size()) {
        const QChar c = qt.at(i);
        if (c == QLatin1Char('\'')) {
            // 'text', with '' standing for one quote
            QString literal;
            ++i;
            // A quote that is never closed takes the rest of the pattern as literal text.
            while (i < qt.size()) {
                if (qt.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < qt.size() && qt.at(i + 1) == QLatin1Char('\'')) {
                        literal += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += qt.at(i++);
            }
            // The quotes were stripped while reading, so they are put back here; a text that
            // itself holds a double quote goes into single ones.
            out += literal.contains(QLatin1Char('"')) ? QLatin1Char('\'') + literal + QLatin1Char('\'')
                                                      : QLatin1Char('"') + literal + QLatin1Char('"');
            continue;
        }
        qsizetype n = 1;
        while (i + n < qt.size() && qt.at(i + n) == c)
            ++n;
        switch (c.unicode()) {
        case 'd':
        case 'y':
        case 's':
        case 'z':
            out += QString(n, c);
            break;
        case 'M':
            out += QString(n, QLatin1Char('m'));
            break;
        case 'm':
            out += QString(n, QLatin1Char('n'));
            break;
        // Both hour letters become 'h', so the am/pm token is the only trace left of a 12-hour
        // clock.
        case 'h':
        case 'H':
            out += QString(n, QLatin1Char('h'));
            break;
        case 'A':
        case 'a':
            // "AP", "ap", "A", "a"
            if (i + n < qt.size() && qt.at(i + n).toLower() == QLatin1Char('p'))
                ++n;
            // For "AP" the run is one character long and the check above stretches it over the
            // 'P'. A second marker is consumed without output, so am/pm appears at most once.
            if (!meridiemDone)
                out += QStringLiteral("am/pm");
            meridiemDone = true;
            break;
        case 't':
            break;
        default:
            // Any other letter is quoted so that formatDateTime shows it instead of reading it as
            // a token.
            if (c.isLetter())
                out += QLatin1Char('"') + QString(n, c) + QLatin1Char('"');
            else
                out += QString(n, c);
        }
        i += n;
    }
    return out.trimmed();
}

// Only the mark that opened a quotation closes it, so Qt's 'text' and the converted "text" are
// both skipped. Blanks are passed over too: "d. M. yyyy" gives '.'.
QChar separatorOf(const QString &pattern, QChar fallback)
{
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (!c.isLetter() && !c.isSpace()) {
            return c;
        }
    }
    return fallback;
}

} // namespace detail

FormatSettings &settings()
{
    // Built on the first call and then shared, so a change made through the returned reference is
    // seen by later callers.
    static FormatSettings instance;
    return instance;
}

void initFromSystemLocale()
{
    const QLocale system = QLocale::system();
    FormatSettings &fs = settings();
    const QString point = system.decimalPoint();
    const QString group = system.groupSeparator();
    // The locale supplies strings while the settings take one character, so the first is kept; the
    // test for empty must come before at(0).
    fs.decimalSeparator = point.isEmpty() ? QLatin1Char('.') : point.at(0);
    fs.thousandSeparator = group.isEmpty() ? QLatin1Char(',') : group.at(0);
    const QString date = system.dateFormat(QLocale::ShortFormat);
    const QString time = system.timeFormat(QLocale::LongFormat);
    fs.shortDateFormat = detail::dateTimePatternFromQt(date);
    fs.longTimeFormat = detail::dateTimePatternFromQt(time);
    fs.dateSeparator = detail::separatorOf(date, QLatin1Char('/'));
    fs.timeSeparator = detail::separatorOf(time, QLatin1Char(':'));
    fs.locale = system;
}

QString variantToText(const QVariant &value, const FormatSettings &fs)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    // Read as unsigned, because a value above 2^63 - 1 would turn negative through toLongLong.
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return floatToStr(value.toDouble(), fs);
    case QMetaType::QDateTime:
        return dateTimeToStr(value.toDateTime(), fs);
    case QMetaType::QDate:
        return formatDateTime(fs.shortDateFormat, QDateTime(value.toDate(), QTime(0, 0)), fs);
    case QMetaType::QTime:
        // formatDateTime needs a full QDateTime, so a bare time is given a fixed date, just as a
        // bare date above is given midnight.
        return formatDateTime(fs.longTimeFormat, QDateTime(QDate(1899, 12, 30), value.toTime()), fs);
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

} // namespace platform::format
