// FormatDateTime, DateTimeToStr and TryStrToDateTime.
#include "platform/format/Format.h"

#include <algorithm>

namespace platform::format {

namespace {

QString pad(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

/// Length of the run of `c` (case-insensitive) starting at `i`.
qsizetype runLength(const QString &s, qsizetype i, QChar c)
{
    // Only the pattern's side is lowered, so `c` must already be lower case or the run is empty.
    qsizetype n = 0;
    while (i + n < s.size() && s.at(i + n).toLower() == c)
        ++n;
    return n;
}

bool startsWithAt(const QString &s, qsizetype i, QLatin1StringView token)
{
    // mid() stops at the end of the text, so a tail shorter than the token simply compares
    // unequal.
    return s.mid(i, token.size()).compare(token, Qt::CaseInsensitive) == 0;
}

bool uses12Hours(const QString &pattern)
{
    return pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
           pattern.contains(QLatin1String("a/p"), Qt::CaseInsensitive) ||
           pattern.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
}

/// AM/PM text following the case of the token's first letter.
QString meridiem(const QString &token, bool pm, const QString &am, const QString &pmText)
{
    const QString text = pm ? pmText : am;
    return token.at(0).isUpper() ? text.toUpper() : text.toLower();
}

// Walks the pattern once, turning each token into text. The tokens c, ddddd and t stand for other
// patterns and are expanded by a recursive call with depth 1. At that depth c and t are copied as
// plain letters and ddddd prints nothing, so a settings pattern that contains them can't recurse
// without end.
QString formatText(const QString &pattern, const QDateTime &value, const FormatSettings &fs, int depth)
{
    const QDate date = value.date();
    const QTime time = value.time();
    // Decided from the whole pattern beforehand, because the AM/PM token usually comes after the
    // hour it affects: "h:nn am/pm" at 15:04 gives "3:04 pm". A nested pattern decides for itself.
    const bool twelve = uses12Hours(pattern);
    QString out;
    bool afterHour = false;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        const QChar lc = c.toLower();
        bool hour = false;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype close = pattern.indexOf(c, i + 1);
            // A quote that is never closed takes the rest of the pattern as literal text.
            const qsizetype end = close < 0 ? pattern.size() : close;
            out += pattern.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        // The AM/PM tokens must be tested before the single letters, or the 'm' inside them would
        // be read as a month.
        if (startsWithAt(pattern, i, QLatin1String("am/pm"))) {
            out += meridiem(pattern.mid(i, 2), time.hour() >= 12, QStringLiteral("am"), QStringLiteral("pm"));
            i += 5;
            continue;
        }
        if (startsWithAt(pattern, i, QLatin1String("a/p"))) {
            out += meridiem(pattern.mid(i, 1), time.hour() >= 12, QStringLiteral("a"), QStringLiteral("p"));
            i += 3;
            continue;
        }
        if (startsWithAt(pattern, i, QLatin1String("ampm"))) {
            out += time.hour() >= 12 ? fs.locale.pmText() : fs.locale.amText();
            i += 4;
            continue;
        }
        const qsizetype n = runLength(pattern, i, lc);
        if (lc == QLatin1Char('c') && depth == 0) {
            out += formatText(fs.shortDateFormat, value, fs, depth + 1);
            // At midnight the time is left out, so a pure date prints without "00:00:00".
            if (time != QTime(0, 0))
                out += QLatin1Char(' ') + formatText(fs.longTimeFormat, value, fs, depth + 1);
            i += 1;
            continue;
        }
        if (lc == QLatin1Char('d')) {
            // Runs longer than six count as six, and the whole run is consumed at the end of the
            // loop.
            switch (std::min<qsizetype>(n, 6)) {
            case 1:
                out += QString::number(date.day());
                break;
            case 2:
                out += pad(date.day(), 2);
                break;
            case 3:
                out += fs.locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
                break;
            case 4:
                out += fs.locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
                break;
            case 5:
                out += depth == 0 ? formatText(fs.shortDateFormat, value, fs, 1) : QString();
                break;
            default:
                out += fs.locale.toString(date, QLocale::LongFormat);
                break;
            }
        } else if (lc == QLatin1Char('m')) {
            // Right after an hour, m and mm are minutes; mmm and longer are still month names. In
            // "hh:mm dd/mm" the first mm prints minutes and the second the month, because the
            // fields in between have cleared the flag.
            if (afterHour && n <= 2) {
                out += n == 1 ? QString::number(time.minute()) : pad(time.minute(), 2);
            } else {
                switch (std::min<qsizetype>(n, 4)) {
                case 1:
                    out += QString::number(date.month());
                    break;
                case 2:
                    out += pad(date.month(), 2);
                    break;
                case 3:
                    out += fs.locale.monthName(date.month(), QLocale::ShortFormat);
                    break;
                default:
                    out += fs.locale.monthName(date.month(), QLocale::LongFormat);
                    break;
                }
            }
        } else if (lc == QLatin1Char('y')) {
            // A run of three prints four digits, like yyyy.
            out += n <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4);
        } else if (lc == QLatin1Char('h')) {
            int h = time.hour();
            if (twelve) {
                // Maps 0 to 12, 12 to 12 and 15 to 3.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += n == 1 ? QString::number(h) : pad(h, 2);
            hour = true;
        } else if (lc == QLatin1Char('n')) {
            out += n == 1 ? QString::number(time.minute()) : pad(time.minute(), 2);
        } else if (lc == QLatin1Char('s')) {
            out += n == 1 ? QString::number(time.second()) : pad(time.second(), 2);
        } else if (lc == QLatin1Char('z')) {
            // One or two letters print the milliseconds unpadded: 7 gives "7", and "007" with zzz.
            out += n < 3 ? QString::number(time.msec()) : pad(time.msec(), 3);
        } else if (lc == QLatin1Char('t') && depth == 0) {
            out += formatText(n == 1 ? QStringLiteral("hh:nn") : fs.longTimeFormat, value, fs, 1);
        } else {
            // Separators and literals do not end an hour-minute pair ("hh:mm").
            if (c == QLatin1Char('/'))
                out += fs.dateSeparator;
            else if (c == QLatin1Char(':'))
                out += fs.timeSeparator;
            else
                out += c;
            i += 1;
            continue;
        }
        // Only field tokens get here; separators, literals, quoted text and AM/PM tokens continue
        // earlier and leave the flag as it was. An hour sets it and any other field clears it.
        afterHour = hour;
        i += n;
    }
    return out;
}

/// Reads an unsigned number at `i`; returns the digit count (0 when none).
int readNumber(const QString &s, qsizetype &i, int &value)
{
    int digits = 0;
    value = 0;
    // Nine digits at most keep the value within an int. A tenth digit stays unread at `i`, where
    // the caller finds it in place of a separator or the end and fails.
    while (i < s.size() && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('9') && digits < 9) {
        value = value * 10 + (s.at(i).unicode() - '0');
        ++i;
        ++digits;
    }
    return digits;
}

void skipBlanks(const QString &s, qsizetype &i)
{
    while (i < s.size() && s.at(i).isSpace())
        ++i;
}

} // namespace

QString formatDateTime(const QString &pattern, const QDateTime &value, const FormatSettings &fs)
{
    if (!value.isValid())
        return {};
    // An empty pattern means "c": short date, then the time unless it is midnight.
    return formatText(pattern.isEmpty() ? QStringLiteral("c") : pattern, value, fs, 0);
}

QString dateTimeToStr(const QDateTime &value, const FormatSettings &fs)
{
    return formatDateTime(QStringLiteral("c"), value, fs);
}

std::optional<QDateTime> tryStrToDateTime(const QString &text, const FormatSettings &fs)
{
    // Order of day, month and year as the short date format has them.
    QString order;
    // Takes the first appearance of each letter, so "dd/mm/yyyy" gives "dmy" and "yyyy-mm-dd"
    // gives "ymd". A format that lacks one of the three falls back to "dmy".
    for (QChar c : fs.shortDateFormat) {
        const QChar lc = c.toLower();
        if ((lc == QLatin1Char('d') || lc == QLatin1Char('m') || lc == QLatin1Char('y')) &&
            !order.contains(lc))
            order += lc;
    }
    if (order.size() != 3)
        order = QStringLiteral("dmy");

    qsizetype i = 0;
    skipBlanks(text, i);
    int parts[3] = {0, 0, 0};
    int partDigits[3] = {0, 0, 0};
    int count = 0;
    // Reads two or three numbers, going on only after a date separator. A separator with no number
    // behind it, as in "12/05/", fails. The digit counts are kept because the year's meaning
    // depends on them.
    while (count < 3) {
        partDigits[count] = readNumber(text, i, parts[count]);
        if (partDigits[count] == 0)
            return std::nullopt;
        ++count;
        if (count < 3 && i < text.size() && text.at(i) == fs.dateSeparator)
            ++i;
        else
            break;
    }
    if (count < 2)
        return std::nullopt;

    int day = 0, month = 0, year = QDate::currentDate().year();
    bool yearGiven = false;
    int yearDigits = 4;
    int part = 0;
    // Hands the numbers out in the format's order. With only two of them the year's place is
    // skipped without using one up: under "ymd", "05/12" is month 5, day 12.
    for (QChar field : order) {
        if (field == QLatin1Char('y')) {
            if (count == 3) {
                year = parts[part];
                yearDigits = partDigits[part];
                yearGiven = true;
                ++part;
            }
        } else {
            (field == QLatin1Char('d') ? day : month) = parts[part++];
        }
    }
    if (yearGiven && yearDigits <= 2) {
        // Picks the century that puts the year in the hundred years starting 50 years ago. If the
        // current year is 2024, base is 1974: "80" becomes 1980, while "30" becomes 1930, which is
        // below base, and so 2030. Years typed with three or more digits are taken as they are.
        const int base = QDate::currentDate().year() - 50;
        year += base / 100 * 100;
        if (year < base)
            year += 100;
    }
    // Dates span years 1 to 9999, as the printed four-digit year does; a larger year would also
    // overflow the date-time's millisecond count.
    if (year < 1 || year > 9999)
        return std::nullopt;
    const QDate date(year, month, day);
    // QDate refuses impossible combinations such as 31/02, and a day or month of 0.
    if (!date.isValid())
        return std::nullopt;

    QTime time(0, 0);
    const qsizetype afterDate = i;
    skipBlanks(text, i);
    if (i < text.size()) {
        // Something other than a blank directly follows the date, as in "12/05/2024x". Trailing
        // blanks alone are fine and leave the time at midnight.
        if (i == afterDate)
            return std::nullopt;
        int h = 0, n = 0, s = 0, ms = 0;
        // An hour on its own is not a time: the separator and the minutes are required, the
        // seconds are optional.
        if (readNumber(text, i, h) == 0 || i >= text.size() || text.at(i) != fs.timeSeparator)
            return std::nullopt;
        ++i;
        if (readNumber(text, i, n) == 0)
            return std::nullopt;
        if (i < text.size() && text.at(i) == fs.timeSeparator) {
            ++i;
            if (readNumber(text, i, s) == 0)
                return std::nullopt;
            if (i < text.size() && (text.at(i) == QLatin1Char('.') || text.at(i) == fs.decimalSeparator)) {
                ++i;
                const int digits = readNumber(text, i, ms);
                // The fraction is scaled to milliseconds by its digit count: ".5" is 500 and ".05"
                // is 50. More than three digits are refused rather than cut.
                if (digits == 0 || digits > 3)
                    return std::nullopt;
                for (int k = digits; k < 3; ++k)
                    ms *= 10;
            }
        }
        skipBlanks(text, i);
        const QString rest = text.mid(i).trimmed();
        if (!rest.isEmpty()) {
            const bool am = rest.compare(QLatin1String("am"), Qt::CaseInsensitive) == 0;
            const bool pm = rest.compare(QLatin1String("pm"), Qt::CaseInsensitive) == 0;
            // What remains must be exactly AM or PM, and then the hour must be 1 to 12, so "15:00
            // pm" fails. 12 am becomes 0, 12 pm stays 12 and 3 pm becomes 15.
            if ((!am && !pm) || h < 1 || h > 12)
                return std::nullopt;
            h = h % 12 + (pm ? 12 : 0);
        }
        time = QTime(h, n, s, ms);
        // The numbers were read without range checks; an hour of 25 or a minute of 75 is caught
        // here.
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(date, time);
}

} // namespace platform::format
