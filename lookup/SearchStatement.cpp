/*
 * Builds and edits the SQL of a lookup as a list of lines, so a new search or sort swaps whole
 * lines and needs no parsing of SQL. A fresh statement gets its two markers first; the replace
 * functions then find them again and each leaves the other's part alone, which lets a search keep
 * the order and a sort keep the condition. The condition line is composed by the case, pattern and
 * quoting helpers, in that order. No state is held here: the caller keeps the lines between calls.
 */
#include "lookup/SearchStatement.h"

namespace lookup {

namespace {

// Entries that need a pattern. Any other text counts as a relational operator and enters the SQL
// as it stands, so it must come from a fixed list and not from typing.
bool isLikeOperator(const QString &operador)
{
    return operador == QLatin1String("Contendo") || operador == QLatin1String("Iniciado") ||
           operador == QLatin1String("Finalizado");
}

// The LIKE pattern of an operator entry, before quoting.
QString likePattern(const QString &operador, const QString &word)
{
    if (operador == QLatin1String("Contendo"))
        return QLatin1Char('%') + word + QLatin1Char('%');
    if (operador == QLatin1String("Iniciado"))
        return word + QLatin1Char('%');
    // Whatever is not one of the two entries above ends here, so callers test isLikeOperator
    // first.
    return QLatin1Char('%') + word;
}

// A LIKE pattern as a GLOB pattern: '%' and '_' keep their meaning, GLOB's own wildcards are literal.
QString globFromLike(const QString &like)
{
    QString glob;
    glob.reserve(like.size() + 8);
    // A one-character set in brackets is how GLOB takes its own wildcard literally: "a*b%" becomes
    // "a[*]b*".
    for (const QChar c : like) {
        if (c == QLatin1Char('%'))
            glob += QLatin1Char('*');
        else if (c == QLatin1Char('_'))
            glob += QLatin1Char('?');
        else if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
            glob += QLatin1Char('[') + c + QLatin1Char(']');
        else
            glob += c;
    }
    return glob;
}

// `expression` as the case mode compares it.
QString underCaseMode(CaseMode mode, const QString &expression)
{
    switch (mode) {
    case CaseMode::Maiusculas:
        return QStringLiteral("Upper(") + expression + QLatin1Char(')');
    case CaseMode::Minusculas:
        return QStringLiteral("Lower(") + expression + QLatin1Char(')');
    case CaseMode::Identico:
        break;
    }
    return expression;
}

} // namespace

QStringList wrapStatement(const QString &open, const QString &sql, const QString &close)
{
    return {open, sql, close, QString::fromLatin1(whereMarker), QString::fromLatin1(orderByMarker)};
}

QStringList buildStatement(const QString &sql, const QString &orderField)
{
    QStringList lines = wrapStatement(QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(") pesquisa"));
    // The field is quoted whole, so it must be a single column name: "NOME DESC" would be taken as
    // one name. A blank one adds no line after the marker.
    const QString order = orderField.trimmed();
    if (!order.isEmpty())
        lines << orderByLine(order);
    return lines;
}

int markerLine(const QStringList &lines, const QString &marker)
{
    // Runs from the end because the markers follow the caller's statement, which is an entry of
    // the same list.
    for (int i = int(lines.size()) - 1; i >= 0; --i)
        if (lines[i] == marker)
            return i;
    return -1;
}

void replaceCondition(QStringList &lines, const QString &conditionLine)
{
    const QString where = QString::fromLatin1(whereMarker);
    int w = markerLine(lines, where);
    int o = markerLine(lines, QString::fromLatin1(orderByMarker));
    if (o < 0) {
        lines << QString::fromLatin1(orderByMarker);
        o = int(lines.size()) - 1;
    }
    if (w < 0 || w > o)
        w = o; // no WHERE part yet: it goes just before the ORDER BY part
    // In a fresh statement the markers are at 3 and 4: one line goes, two come in, and the ORDER
    // BY marker moves to 5. The next search finds 3 and 5, removes the marker with its old
    // condition and ends in the same layout, so conditions never pile up.
    lines.remove(w, o - w);
    lines.insert(w, where);
    lines.insert(w + 1, conditionLine);
}

void replaceOrder(QStringList &lines, const QString &orderLine)
{
    // Cutting at the marker drops the old order with it; without a marker the new part is simply
    // appended.
    const int o = markerLine(lines, QString::fromLatin1(orderByMarker));
    if (o >= 0)
        lines.resize(o);
    lines << QString::fromLatin1(orderByMarker) << orderLine;
}

QString orderByLine(const QString &column)
{
    return QStringLiteral("ORDER BY ") + quoteIdentifier(column);
}

QString quoteIdentifier(const QString &name)
{
    QString inner = name;
    inner.remove(QChar(0));
    // A"B becomes "A""B", so a quote in the name cannot end the identifier early.
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString quoteLiteral(const QString &text)
{
    QString inner = text;
    inner.remove(QChar(0));
    inner.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QString trimControl(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // The second scan stops at `begin`, so a text of blanks alone gives an empty result.
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QString Predicado(const QString &operador, const QString &valor)
{
    // Trimmed before the wildcards go on, or typed blanks would become part of the pattern: " ana
    // " with "Contendo" gives LIKE '%ana%'. An empty word gives '%%'.
    const QString word = trimControl(valor);
    if (isLikeOperator(operador))
        return QStringLiteral("LIKE ") + quoteLiteral(likePattern(operador, word)) + QLatin1Char(' ');
    return operador + QLatin1Char(' ') + quoteLiteral(word) + QLatin1Char(' ');
}

QString columnExpression(CaseMode mode, const QString &column)
{
    return underCaseMode(mode, quoteIdentifier(column));
}

QString caseWord(CaseMode mode, const QString &word)
{
    // Full Unicode case mapping, the same the server applies to the column, so that accented
    // letters match whatever their case ("ação" finds "AÇÃO").
    switch (mode) {
    case CaseMode::Maiusculas:
        return word.toUpper();
    case CaseMode::Minusculas:
        return word.toLower();
    case CaseMode::Identico:
        break;
    }
    return word;
}

QString searchCondition(CaseMode mode, const QString &column, const QString &operador, const QString &word,
                        platform::db::Dialect dialect)
{
    const bool postgres = dialect == platform::db::Dialect::PostgreSQL;
    const bool like = isLikeOperator(operador);
    QString compared = caseWord(mode, word);
    // On PostgreSQL this bare column stays for a relational operator in the identical mode: the
    // quoted literal then takes the column's type, so a numeric 9 is less than '10'.
    QString subject = columnExpression(mode, column);
    if (postgres) {
        // PostgreSQL turns no number or date into text by itself, as Upper, Lower and LIKE need.
        if (mode != CaseMode::Identico || like)
            subject = underCaseMode(mode, QStringLiteral("CAST(") + quoteIdentifier(column) +
                                              QStringLiteral(" AS TEXT)"));
        // Its LIKE takes a backslash as an escape character; on the other servers it is a letter.
        if (like)
            compared.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    }
    // For example, "ana" with "Contendo" on NOME in upper case gives WHERE Upper("NOME") LIKE
    // '%ANA%' and a closing blank, which the GLOB part below relies on as its separator.
    QString line = QStringLiteral("WHERE ") + subject + QLatin1Char(' ') + Predicado(operador, compared);
    // The pattern is rebuilt from the word trimmed as Predicado trims it, so both tests describe
    // the same match: "Ana" with "Iniciado" adds GLOB 'Ana*', which rejects the "ANA" that LIKE
    // lets through.
    if (mode == CaseMode::Identico && dialect == platform::db::Dialect::SQLite && like)
        line += QStringLiteral("AND ") + quoteIdentifier(column) + QStringLiteral(" GLOB ") +
                quoteLiteral(globFromLike(likePattern(operador, trimControl(compared)))) + QLatin1Char(' ');
    return line;
}

} // namespace lookup
