#include "platform/db/ParamParser.h"

#include <QHash>

namespace platform::db {

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

/// Characters that continue an identifier or a number: a prefix letter (E, q) or a dollar
/// after one of them belongs to a longer word.
bool isWordChar(QChar c)
{
    return isNameChar(c) || c == QLatin1Char('$');
}

class Scanner
{
public:
    Scanner(const QString &sql, Dialect dialect) : m_sql(sql), m_n(sql.size()), m_dialect(dialect) {}

    ParsedStatement run()
    {
        m_out.positional.reserve(m_n);
        while (m_i < m_n) {
            const qsizetype from = m_i;
            const qsizetype end = skipQuoted(m_i);
            if (end > from) {
                copyUntil(end);
                continue;
            }
            const QChar c = m_sql[m_i];
            if (c == QLatin1Char(':')) {
                parameterOrColon();
                continue;
            }
            if (m_dialect == Dialect::PostgreSQL) {
                if (c == QLatin1Char('['))
                    ++m_bracketDepth;
                else if (c == QLatin1Char(']') && m_bracketDepth > 0)
                    --m_bracketDepth;
            }
            m_out.positional += c;
            ++m_i;
        }
        return std::move(m_out);
    }

private:
    QChar at(qsizetype i) const { return i < m_n ? m_sql[i] : QChar(); }
    bool startsWord(qsizetype i) const { return i == 0 || !isWordChar(m_sql[i - 1]); }

    void copyUntil(qsizetype end)
    {
        m_out.positional += QStringView(m_sql).mid(m_i, end - m_i);
        m_i = end;
    }

    /// End of the literal, quoted identifier or comment starting at i; i when none starts there.
    qsizetype skipQuoted(qsizetype i) const
    {
        const QChar c = m_sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            return doubledQuoteEnd(i + 1, c);
        if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) {
            const qsizetype j = m_sql.indexOf(QLatin1Char('\n'), i);
            return j < 0 ? m_n : j;
        }
        if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*'))
            return blockCommentEnd(i + 2);
        switch (m_dialect) {
        case Dialect::SQLite:
            if (c == QLatin1Char('['))
                return closingEnd(i + 1, QLatin1Char(']'));
            if (c == QLatin1Char('`'))
                return doubledQuoteEnd(i + 1, c);
            break;
        case Dialect::PostgreSQL:
            if (c == QLatin1Char('$') && startsWord(i))
                return dollarQuoteEnd(i);
            if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && at(i + 1) == QLatin1Char('\'') &&
                startsWord(i))
                return escapedStringEnd(i + 2);
            break;
        case Dialect::Oracle:
            if (startsWord(i)) {
                qsizetype q = i;
                if ((c == QLatin1Char('N') || c == QLatin1Char('n')))
                    ++q;
                if ((at(q) == QLatin1Char('q') || at(q) == QLatin1Char('Q')) &&
                    at(q + 1) == QLatin1Char('\''))
                    return alternativeQuoteEnd(q + 2);
            }
            break;
        }
        return i;
    }

    /// After an opening quote: up to and including the closing one; a doubled quote stays inside.
    qsizetype doubledQuoteEnd(qsizetype j, QChar quote) const
    {
        while (j < m_n) {
            if (m_sql[j] == quote) {
                if (at(j + 1) == quote) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return m_n;
    }

    qsizetype closingEnd(qsizetype j, QChar close) const
    {
        const qsizetype k = m_sql.indexOf(close, j);
        return k < 0 ? m_n : k + 1;
    }

    qsizetype blockCommentEnd(qsizetype j) const
    {
        if (m_dialect != Dialect::PostgreSQL) {
            const qsizetype k = m_sql.indexOf(QLatin1String("*/"), j);
            return k < 0 ? m_n : k + 2;
        }
        // PostgreSQL's block comments nest.
        int depth = 1;
        while (j < m_n) {
            if (m_sql[j] == QLatin1Char('/') && at(j + 1) == QLatin1Char('*')) {
                ++depth;
                j += 2;
            } else if (m_sql[j] == QLatin1Char('*') && at(j + 1) == QLatin1Char('/')) {
                j += 2;
                if (--depth == 0)
                    return j;
            } else {
                ++j;
            }
        }
        return m_n;
    }

    /// "$tag$ … $tag$": the tag is empty or an identifier without dollars, not starting with a
    /// digit ("$1" is a positional parameter of the server, no quote).
    qsizetype dollarQuoteEnd(qsizetype i) const
    {
        qsizetype j = i + 1;
        if (j < m_n && m_sql[j].isDigit())
            return i;
        while (j < m_n && isNameChar(m_sql[j]))
            ++j;
        if (at(j) != QLatin1Char('$'))
            return i;
        const QStringView tag = QStringView(m_sql).mid(i, j - i + 1);
        const qsizetype k = m_sql.indexOf(tag, j + 1);
        return k < 0 ? m_n : k + tag.size();
    }

    /// E'…': a backslash escapes the next character, a doubled quote stays inside.
    qsizetype escapedStringEnd(qsizetype j) const
    {
        while (j < m_n) {
            const QChar c = m_sql[j];
            if (c == QLatin1Char('\\')) {
                j += 2;
            } else if (c == QLatin1Char('\'')) {
                if (at(j + 1) != QLatin1Char('\''))
                    return j + 1;
                j += 2;
            } else {
                ++j;
            }
        }
        return m_n;
    }

    /// After q': the delimiter, the text, the closing delimiter and a quote.
    qsizetype alternativeQuoteEnd(qsizetype j) const
    {
        if (j >= m_n)
            return m_n;
        QChar close = m_sql[j];
        switch (close.unicode()) {
        case '[':
            close = QLatin1Char(']');
            break;
        case '{':
            close = QLatin1Char('}');
            break;
        case '(':
            close = QLatin1Char(')');
            break;
        case '<':
            close = QLatin1Char('>');
            break;
        default:
            break;
        }
        for (qsizetype k = j + 1; k + 1 < m_n; ++k)
            if (m_sql[k] == close && m_sql[k + 1] == QLatin1Char('\''))
                return k + 2;
        return m_n;
    }

    /// Inside PostgreSQL's brackets a colon after a bound is the slice's (a[1:2], a[lo:hi]); one
    /// right after '[' or ',' starts a parameter (ARRAY[:a, :b]) unless a digit follows (a[:2]).
    bool isSliceColon(qsizetype i) const
    {
        if (m_bracketDepth == 0)
            return false;
        qsizetype k = i - 1;
        while (k >= 0 && m_sql[k].isSpace())
            --k;
        const bool afterOpening = k >= 0 && (m_sql[k] == QLatin1Char('[') || m_sql[k] == QLatin1Char(','));
        return !afterOpening || at(i + 1).isDigit();
    }

    void parameterOrColon()
    {
        const qsizetype i = m_i;
        const bool nextColon = at(i + 1) == QLatin1Char(':');
        const bool prevColon = i > 0 && m_sql[i - 1] == QLatin1Char(':');
        qsizetype j = i + 1;
        while (j < m_n && isNameChar(m_sql[j]))
            ++j;
        // "::" casts, ":=" assignments, a lone colon and an array slice's colon stay as written.
        if (prevColon || nextColon || j == i + 1 || isSliceColon(i)) {
            copyUntil(nextColon ? i + 2 : i + 1);
            return;
        }
        const QString name = m_sql.mid(i + 1, j - i - 1);
        const QString key = name.toCaseFolded();
        auto known = m_index.constFind(key);
        if (known == m_index.cend()) {
            known = m_index.insert(key, m_out.names.size());
            m_out.names << name;
        }
        m_out.occurrences << name;
        m_out.nameIndex << known.value();
        m_out.positional += QLatin1Char('?');
        m_i = j;
    }

    const QString &m_sql;
    const qsizetype m_n;
    const Dialect m_dialect;
    qsizetype m_i = 0;
    int m_bracketDepth = 0;
    QHash<QString, qsizetype> m_index;
    ParsedStatement m_out;
};

} // namespace

ParsedStatement parseParameters(const QString &sql, Dialect dialect)
{
    return Scanner(sql, dialect).run();
}

} // namespace platform::db
