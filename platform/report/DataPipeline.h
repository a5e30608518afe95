#pragma once

#include "platform/db/Query.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace platform::report {

/// Feeds a report from a query's buffered rows, in the query's order. It moves the query's own
/// current row, so handlers that read the query during generation see the row being printed.
class DataPipeline
{
public:
    void setQuery(platform::db::Query *query);
    platform::db::Query *query() const { return m_query; }

    /// Goes to the first row; false when there is none. A missing or closed query has no rows.
    bool first();
    /// Goes to the next row; false past the last one.
    bool next();
    bool atRow() const;
    /// The current row (0-based, -1 when none); setRow() returns to one.
    int row() const;
    void setRow(int row);

    /// The current row's value of `field`, found without regard to case. Null for an unknown
    /// field or when there is no current row: a text bound to it prints nothing.
    QVariant value(const QString &field) const;
    bool hasField(const QString &field) const;

private:
    int columnOf(const QString &field) const;

    QPointer<platform::db::Query> m_query;
    mutable QHash<QString, int> m_columns;   ///< lower-case name -> column, filled on first()
    mutable QHash<QString, int> m_spellings; ///< name as asked -> column (-1: none)
};

} // namespace platform::report
