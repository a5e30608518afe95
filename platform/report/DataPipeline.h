#pragma once

#include "platform/report/RowSource.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

namespace platform::report {

/// Feeds a report from a row source, in the source's order. It moves the source's own current
/// row, so handlers that read the source during generation see the row being printed.
class DataPipeline
{
public:
    /// Takes the rows to print; null for none.
    void setSource(std::unique_ptr<RowSource> source);
    RowSource *source() const { return m_source.get(); }

    /// Goes to the first row; false when there is none. A missing source has no rows.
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
    /// The kind of `field` (Other when unknown).
    FieldKind kind(const QString &field) const;
    /// The current row's value of a date or time field; invalid when it is not readable as one.
    QDateTime dateTime(const QString &field) const;

private:
    int columnOf(const QString &field) const;

    std::unique_ptr<RowSource> m_source;
    mutable QHash<QString, int> m_columns;   ///< lower-case name -> column, filled on first()
    mutable QHash<QString, int> m_spellings; ///< name as asked -> column (-1: none)
};

} // namespace platform::report
