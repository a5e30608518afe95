// Named-parameter parser: never a crash, and never a parameter found inside a literal, a quoted
// identifier or a comment. Half the inputs are raw text; the other half is a statement assembled
// from the fuzzer's bytes out of known pieces, so the expected parameters are known.
#include "platform/db/ParamParser.h"

#include <QSet>

#include <cstdint>
#include <cstring>
#include <cstdlib>

using platform::db::Dialect;

namespace {

// Reads the fuzzer's input one byte at a time without copying it, so the data must outlive the
// object. Past the end next() returns 0, which lets a piece begun on the last byte finish with
// zeros instead of reading beyond the buffer.
class Bytes
{
public:
    Bytes(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_pos >= m_size; }
    uint8_t next() { return m_pos < m_size ? m_data[m_pos++] : 0; }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Characters that matter to the lexers, and a few that do not.
const char alphabet[] = "'\":$[]\\/*-\n(){}<>!qQeE a1_`?;.";

/// Up to 15 characters from the alphabet, without the ones in `banned`.
QString content(Bytes &in, const char *banned)
{
    QString text;
    // The length counts draws, not characters kept: a banned character is dropped and not drawn
    // again, so a length byte of 18 means 2 draws and a text of 0 to 2 characters.
    const int length = in.next() % 16;
    for (int k = 0; k < length; ++k) {
        const char c = alphabet[in.next() % (sizeof alphabet - 1)];
        if (!std::strchr(banned, c))
            text += QLatin1Char(c);
    }
    return text;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Builds a statement piece by piece and notes, in order and with repeats, the names that a correct
// parser must report. The blank before each piece keeps it from joining the one before, for
// instance a letter becoming the prefix of a literal.
void structured(Bytes &in, Dialect dialect)
{
    QString sql;
    QStringList expected;
    while (!in.atEnd()) {
        sql += QLatin1Char(' ');
        switch (in.next() % 9) {
        case 0: {
            const QString name = QStringLiteral("p%1").arg(in.next() % 8);
            sql += QLatin1Char(':') + name;
            expected << name;
            break;
        }
        case 1:
            // Doubling the inner quotes means that the literal ends at the quote appended last:
            // the content a':q is written 'a'':q', and :q must not be reported.
            sql += QLatin1Char('\'') + content(in, "").replace(QLatin1Char('\''), QLatin1String("''")) +
                   QLatin1Char('\'');
            break;
        case 2:
            sql += QLatin1Char('"') + content(in, "").replace(QLatin1Char('"'), QLatin1String("\"\"")) +
                   QLatin1Char('"');
            break;
        case 3:
            sql += QLatin1String("--") + content(in, "\n") + QLatin1Char('\n');
            break;
        case 4:
            // Both characters are banned, not just the pair, so the content can neither close the
            // comment early nor open a nested one.
            sql += QLatin1String("/*") + content(in, "*/") + QLatin1String("*/");
            break;
        case 5:
        case 6: {
            const bool first = in.next() % 2;
            switch (dialect) {
            case Dialect::SQLite:
                // The bracket form has no escape here, so the closing bracket is banned; the
                // backtick form allows its own mark by doubling it.
                sql += first ? QLatin1Char('[') + content(in, "]") + QLatin1Char(']')
                             : QLatin1Char('`') +
                                   content(in, "").replace(QLatin1Char('`'), QLatin1String("``")) +
                                   QLatin1Char('`');
                break;
            case Dialect::PostgreSQL:
                if (first) {
                    // With $ banned from the body, the closing tag cannot appear early, whichever
                    // of the two tags was drawn.
                    const QString tag = (in.next() % 2) ? QStringLiteral("$$") : QStringLiteral("$t_1$");
                    sql += tag + content(in, "$") + tag;
                } else {
                    QString escaped;
                    for (const QChar c : content(in, "")) {
                        // In an E string the backslash escapes, so the quote and the backslash
                        // each get one in front and the last quote alone ends the literal.
                        if (c == QLatin1Char('\'') || c == QLatin1Char('\\'))
                            escaped += QLatin1Char('\\');
                        escaped += c;
                    }
                    sql += QLatin1String("E'") + escaped + QLatin1Char('\'');
                }
                break;
            case Dialect::Oracle:
                sql += first ? QLatin1String("q'[") + content(in, "]") + QLatin1String("]'")
                             : QLatin1String("nQ'!") + content(in, "!") + QLatin1String("!'");
                break;
            }
            break;
        }
        case 7:
            if (dialect == Dialect::PostgreSQL) {
                const QString name = QStringLiteral("p%1").arg(in.next() % 8);
                // Array slices hold colons that are not parameters, even the [:2] with no lower
                // bound, while the colon inside ARRAY[ does start one. One name is therefore
                // expected from the whole piece.
                sql += QStringLiteral("a[1:2] b[lo : hi] c[:2] ARRAY[:%1, 1][1:1]").arg(name);
                expected << name;
            } else {
                sql += QStringLiteral("a.b");
            }
            break;
        default: {
            static const char *const filler[] = {"select", "::int", ",", "(", ")", "1", "x := 2", "?"};
            // A cast, an assignment and a bare question mark look close to parameters but add
            // nothing to the expected names.
            sql += QLatin1String(filler[in.next() % 8]);
            break;
        }
        }
    }
    const platform::db::ParsedStatement p = parseParameters(sql, dialect);
    check(p.occurrences == expected);
}

// Arbitrary text has no known answer, so what is checked is that the parts of the result agree
// with one another.
void raw(const uint8_t *data, size_t size, Dialect dialect)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const platform::db::ParsedStatement p = parseParameters(sql, dialect);
    // Each parameter becomes one question mark and those already in the text stay: for a = :x AND
    // b = '?' the counts are 2 and 1, and the difference is the one occurrence.
    check(p.positional.count(QLatin1Char('?')) - sql.count(QLatin1Char('?')) == p.occurrences.size());
    check(p.nameIndex.size() == p.occurrences.size());
    QSet<QString> distinct;
    for (const QString &name : p.names)
        distinct.insert(name.toCaseFolded());
    // Names that differ only in case must share one entry, so folding them may not make the list
    // shorter.
    check(distinct.size() == p.names.size());
    for (qsizetype k = 0; k < p.occurrences.size(); ++k) {
        check(!p.occurrences[k].isEmpty());
        check(p.nameIndex[k] >= 0 && p.nameIndex[k] < p.names.size());
        check(p.names[p.nameIndex[k]].compare(p.occurrences[k], Qt::CaseInsensitive) == 0 ||
              p.names[p.nameIndex[k]].toCaseFolded() == p.occurrences[k].toCaseFolded());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte sets both choices: 0x85 is 133, which gives dialect 133 % 3 = 1, and its high
    // bit selects raw text.
    const Dialect dialect = Dialect(data[0] % 3);
    if (data[0] & 0x80) {
        raw(data + 1, size - 1, dialect);
    } else {
        Bytes in(data + 1, size - 1);
        structured(in, dialect);
    }
    return 0;
}
