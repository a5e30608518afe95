/*
 * Converts dates and numbers to and from text by Oracle-style format models. Reading and writing
 * dates share one tokenizer, so a model means the same fields in both directions. The session
 * reading tries ISO text first, then the session's format with and without a time. Text that does
 * not fit gives nullopt rather than an exception, so callers can try one reading after another.
 */
#include "server/sqlite/OracleText.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace server::sqlite::oracle_text {

namespace {

struct Token
{
    enum Kind { Day, Month, Year4, Year2, Hour, Minute, Second, Literal } kind;
    QChar literal;
};

// Splits a format into fields and single literal characters: "DD/MM/YYYY" gives Day, '/', Month,
// '/', Year4.
QList<Token> tokenize(const QString &format)
{
    // The first match wins, so longer models must precede their prefixes: with "YY" ahead of
    // "YYYY", a four-digit year would become two Year2 tokens.
    static const struct
    {
        const char *text;
        Token::Kind kind;
    } models[] = {{"HH24", Token::Hour},  {"HH12", Token::Hour}, {"YYYY", Token::Year4},
                  {"RRRR", Token::Year4}, {"HH", Token::Hour},   {"MI", Token::Minute},
                  {"SS", Token::Second},  {"DD", Token::Day},    {"MM", Token::Month},
                  {"YY", Token::Year2},   {"RR", Token::Year2}};
    QList<Token> tokens;
    int i = 0;
    while (i < format.size()) {
        bool matched = false;
        for (const auto &model : models) {
            const QLatin1String text(model.text);
            if (format.mid(i, text.size()).compare(text, Qt::CaseInsensitive) == 0) {
                tokens.append(Token{model.kind, {}});
                i += text.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            tokens.append(Token{Token::Literal, format.at(i++)});
    }
    return tokens;
}

// An upper bound, not a required width: parseDate also takes "5/3/2024" for DD/MM/YYYY.
int maxDigits(Token::Kind kind)
{
    return kind == Token::Year4 ? 4 : 2;
}

} // namespace

QString isoText(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<QDateTime> parseIso(const QString &text)
{
    static const QRegularExpression iso(
        QStringLiteral(R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?)?\s*$)"));
    const auto m = iso.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Groups that did not take part in the match convert to 0, so a date alone means midnight.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern checks only the shape; "2024-02-30" gets this far and is refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

std::optional<double> parseNumber(const QString &text, QChar decimalSeparator)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (decimalSeparator != QLatin1Char('.')) {
        if (t.contains(decimalSeparator)) {
            // With ',' as separator, "1,5" becomes "1.5" and "1.5" stays as it is, but "1.234,5"
            // is refused: no grouping is accepted.
            if (t.contains(QLatin1Char('.')))
                return std::nullopt;
            t.replace(decimalSeparator, QLatin1Char('.'));
        }
    }
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)$)"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<QDateTime> parseDate(const QString &text, const QString &format)
{
    const QString t = text.trimmed();
    int pos = 0;
    // Fields the format lacks keep these values: "03/2024" read as MM/YYYY is 1 March 2024,
    // 00:00:00.
    int day = 1, month = 1, year = 1900, hour = 0, minute = 0, second = 0;
    for (const Token &token : tokenize(format)) {
        if (token.kind == Token::Literal) {
            if (pos >= t.size() || t.at(pos) != token.literal)
                return std::nullopt;
            ++pos;
            continue;
        }
        const int start = pos;
        // Stopping at the field's width lets adjoining fields split: "05032024" as DDMMYYYY reads
        // 05, 03, 2024.
        while (pos < t.size() && pos - start < maxDigits(token.kind) && t.at(pos).isDigit())
            ++pos;
        if (pos == start)
            return std::nullopt;
        const int value = t.mid(start, pos - start).toInt();
        switch (token.kind) {
        case Token::Day:
            day = value;
            break;
        case Token::Month:
            month = value;
            break;
        case Token::Year4:
            year = value;
            break;
        case Token::Year2:
            // The century turns at 50: 49 is 2049, 50 is 1950.
            year = value < 50 ? 2000 + value : 1900 + value;
            break;
        case Token::Hour:
            hour = value;
            break;
        case Token::Minute:
            minute = value;
            break;
        case Token::Second:
            second = value;
            break;
        case Token::Literal:
            break;
        }
    }
    // Leftover text is a failure, which parseSessionDate relies on: a time after the date must not
    // be dropped silently.
    if (pos != t.size())
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

QString formatDate(const QDateTime &dateTime, const QString &format)
{
    QString out;
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    for (const Token &token : tokenize(format)) {
        switch (token.kind) {
        case Token::Day:
            out += two(d.day());
            break;
        case Token::Month:
            out += two(d.month());
            break;
        case Token::Year4:
            out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            break;
        case Token::Year2:
            out += two(d.year() % 100);
            break;
        case Token::Hour:
            out += two(t.hour());
            break;
        case Token::Minute:
            out += two(t.minute());
            break;
        case Token::Second:
            out += two(t.second());
            break;
        case Token::Literal:
            out += token.literal;
            break;
        }
    }
    return out;
}

std::optional<QDateTime> parseSessionDate(const QString &text, const QString &sessionFormat)
{
    if (auto iso = parseIso(text))
        return iso;
    // "05/03/2024 10:30" under DD/MM/YYYY fails the bare format on the leftover time, then the one
    // with seconds, and matches the last.
    for (const QString &suffix : {QString(), QStringLiteral(" HH24:MI:SS"), QStringLiteral(" HH24:MI")}) {
        if (auto parsed = parseDate(text, sessionFormat + suffix))
            return parsed;
    }
    return std::nullopt;
}

QString formatNumber(double value, const QString &format)
{
    QString model = format.trimmed();
    if (model.startsWith(QLatin1String("FM"), Qt::CaseInsensitive))
        model = model.mid(2);
    static const QRegularExpression digits(QStringLiteral("^[09]+$"));
    // Digit models apply to whole values only; a fraction or another model falls through to the
    // plain text below.
    if (!model.isEmpty() && digits.match(model).hasMatch() && std::floor(value) == value) {
        const int zeros = model.size() - model.indexOf(QLatin1Char('0'));
        // The width runs from the first '0' to the end: 7 gives "007" with "FM000" and "07" with
        // "FM9900". It is a minimum, so longer numbers are not cut.
        const int width = model.contains(QLatin1Char('0')) ? zeros : 1;
        // Padding the magnitude puts the sign before the zeros: -7 with "000" is "-007".
        const QString magnitude = QStringLiteral("%1").arg(std::fabs(value), width, 'f', 0, QLatin1Char('0'));
        return value < 0 ? QLatin1Char('-') + magnitude : magnitude;
    }
    // The bound keeps the cast within long long's range; infinity fails it too.
    if (std::floor(value) == value && std::fabs(value) < 1e15)
        return QString::number(static_cast<long long>(value));
    return QString::number(value, 'g', 15);
}

} // namespace server::sqlite::oracle_text
