/*
 * Lets a report walk a query's buffered rows, with the query's own position as the shared state.
 * row() turns that position into -1 when the query is closed or at its end, and first, next and
 * value build on it.
 */
#include "platform/db/QueryRowSource.h"

#include "platform/Error.h"
#include "platform/db/FieldTypes.h"

namespace platform::db {

using platform::report::FieldKind;

QStringList QueryRowSource::fieldNames() const
{
    return isOpen() ? m_query->fieldNames() : QStringList();
}

bool QueryRowSource::first()
{
    if (!isOpen())
        return false;
    m_query->first();
    return row() >= 0;
}

bool QueryRowSource::next()
{
    if (row() < 0)
        return false;
    m_query->next();
    return row() >= 0;
}

int QueryRowSource::row() const
{
    // At its end the query still has the last row current, so eof has to be tested before recNo.
    return isOpen() && !m_query->eof() ? m_query->recNo() : -1;
}

void QueryRowSource::setRow(int row)
{
    // setRecNo clears the end flag, so a report can return to a row after running off the end.
    if (isOpen() && row >= 0)
        m_query->setRecNo(row);
}

QVariant QueryRowSource::value(int column) const
{
    const int current = row();
    return current < 0 ? QVariant() : m_query->valueAt(current, column);
}

FieldKind QueryRowSource::kind(int column) const
{
    if (!isOpen() || column < 0 || column >= m_query->fieldCount())
        return FieldKind::Other;
    switch (m_query->field(column).dataType()) {
    case FieldType::Date:
        return FieldKind::Date;
    case FieldType::DateTime:
        return FieldKind::DateTime;
    default:
        return FieldKind::Other;
    }
}

QDateTime QueryRowSource::dateTime(int column) const
{
    try {
        return valueAsDateTime(value(column));
    } catch (const platform::Error &) {
        // Text that can't be read as a date gives an invalid date-time instead of ending the
        // report.
        return {};
    }
}

} // namespace platform::db
