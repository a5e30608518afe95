// Word-search statement builder: whatever the column name and the typed word, the word stays
// inside string literals and the column inside quoted identifiers. Checked on the output: it is
// lexed, every quoted identifier must be the column, and the text outside quotes may hold only
// the builder's own keywords and operators.
#include "lookup/SearchStatement.h"

#include <QSet>

#include <cstdint>
#include <cstdlib>

using lookup::CaseMode;
using platform::db::Dialect;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

/// Splits `sql` into the text outside quotes (quoted parts replaced by a blank) and the inner
/// texts of its quoted identifiers and literals; aborts on an unterminated quote.
QString outside(const QString &sql, QStringList &identifiers, QStringList &literals)
{
    QString rest;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        if (c != QLatin1Char('\'') && c != QLatin1Char('"')) {
            rest += c;
            ++i;
            continue;
        }
        QString inner;
        qsizetype j = i + 1;
        for (;;) {
            check(j < sql.size());
            if (sql[j] == c) {
                if (j + 1 < sql.size() && sql[j + 1] == c) {
                    inner += c;
                    j += 2;
                    continue;
                }
                break;
            }
            inner += sql[j++];
        }
        (c == QLatin1Char('"') ? identifiers : literals) << inner;
        rest += QLatin1Char(' ');
        i = j + 1;
    }
    return rest;
}

void checkOutside(const QString &rest)
{
    static const QSet<QString> allowed{
        QStringLiteral("WHERE"), QStringLiteral("Upper"), QStringLiteral("Lower"), QStringLiteral("LIKE"),
        QStringLiteral("GLOB"),  QStringLiteral("AND"),   QStringLiteral("ORDER"), QStringLiteral("BY"),
        QStringLiteral("CAST"),  QStringLiteral("AS"),    QStringLiteral("TEXT"),
        QStringLiteral("("),     QStringLiteral(")"),     QStringLiteral("="),     QStringLiteral("<>"),
        QStringLiteral("<"),     QStringLiteral(">"),     QStringLiteral("<="),    QStringLiteral(">=")};
    QString spaced = rest;
    spaced.replace(QLatin1Char('('), QLatin1String(" ( ")).replace(QLatin1Char(')'), QLatin1String(" ) "));
    for (const QString &token : spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        check(allowed.contains(token));
}

QString withoutNul(QString text)
{
    return text.remove(QChar(0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4 || size > 4096)
        return 0;
    static const char *const operators[] = {"Contendo", "Iniciado", "Finalizado", "=", "<>",
                                            "<",        ">",        "<=",         ">="};
    const CaseMode mode = CaseMode(data[0] % 3);
    const QString operador = QString::fromLatin1(operators[data[1] % 9]);
    const Dialect dialect = Dialect(data[2] % 3);
    const QString both = QString::fromUtf8(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));
    const qsizetype split = both.indexOf(QChar(0xFFFD)) >= 0 ? both.indexOf(QChar(0xFFFD)) : both.size() / 2;
    const QString column = both.left(split);
    const QString word = both.mid(split + 1);

    QStringList identifiers, literals;
    const QString condition = lookup::searchCondition(mode, column, operador, word, dialect);
    checkOutside(outside(condition, identifiers, literals));
    check(!identifiers.isEmpty());
    for (const QString &identifier : std::as_const(identifiers))
        check(identifier == withoutNul(column));
    // Every literal comes from the word as compared (with the pattern's wildcards around it).
    const QString compared = withoutNul(lookup::trimControl(lookup::caseWord(mode, word)));
    for (const QString &literal : std::as_const(literals))
        check(literal.size() >= compared.size());

    identifiers.clear();
    literals.clear();
    checkOutside(outside(lookup::orderByLine(column), identifiers, literals));
    check(identifiers == QStringList{withoutNul(column)} && literals.isEmpty());
    return 0;
}
