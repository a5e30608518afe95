#include "lookup/OrdenarPorColuna.h"

#include "lookup/SearchStatement.h"
#include "platform/format/AsciiCase.h"

namespace {

// Characters [from, to) of `text`, empty when the range is empty or reversed.
QString slice(const QString &text, qsizetype from, qsizetype to)
{
    from = qBound(qsizetype(0), from, text.size());
    to = qBound(qsizetype(0), to, text.size());
    return to > from ? text.mid(from, to - from) : QString();
}

} // namespace

QString OrdenarPorColuna(const QString &statement, const QString &column)
{
    const QString lower = platform::format::asciiLower(statement);
    const qsizetype length = statement.size();
    const qsizetype end = length - 2; // the final line break is dropped
    qsizetype where = lower.indexOf(QLatin1String("where"));
    const qsizetype orderBy = lower.indexOf(QLatin1String("order by"));
    // A "where" after the first "order by" lies inside the order (a column name holding the word,
    // written there by an earlier click): cutting there would split that quoted name.
    if (where >= 0 && orderBy >= 0 && where > orderBy)
        where = -1;

    QString head = statement;
    QString condition;
    QString order;
    if (where >= 0) {
        head = slice(statement, 0, where);
        condition = slice(statement, where + 6, orderBy >= 0 ? orderBy : end);
    }
    if (orderBy >= 0) {
        if (where < 0)
            head = slice(statement, 0, orderBy);
        order = slice(statement, orderBy + 9, end);
    }

    QString text = head;
    const QString trimmed = lookup::trimControl(condition);
    if (!trimmed.isEmpty())
        text += QStringLiteral(" where ") + trimmed;

    const QString quoted = lookup::quoteIdentifier(column);
    const bool ascending =
        statement.contains(QStringLiteral(" order by ") + quoted + QLatin1String(lookup::orderAscending));
    // An order by this column alone (no direction) is ascending already: the click turns it.
    const QString direction =
        QLatin1String(ascending || order == quoted ? lookup::orderDescending : lookup::orderAscending);
    text += QStringLiteral(" order by ") + quoted + direction;
    return text;
}
