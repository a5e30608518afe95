#pragma once

#include <QDateTime>
#include <QStringList>
#include <QVariant>

namespace platform::report {

/// What the engine needs to know of a field's type: dates and times print through date formats.
enum class FieldKind { Other, Date, DateTime };

/// The rows a report prints, in their order, with a current row that the engine moves. The engine
/// reads rows only through this interface; the query layer provides one implementation.
class RowSource
{
public:
    virtual ~RowSource() = default;

    /// The field names in column order; empty while the source has no rows to give (a closed
    /// query). The engine finds them without regard to case.
    virtual QStringList fieldNames() const = 0;
    /// Goes to the first row; false when there is none.
    virtual bool first() = 0;
    /// Goes to the next row; false past the last one.
    virtual bool next() = 0;
    /// The current row, 0-based; -1 past the last row or when there is none.
    virtual int row() const = 0;
    /// Returns to a row that first() or next() reached before.
    virtual void setRow(int row) = 0;
    /// The current row's value in `column`; null when there is no current row.
    virtual QVariant value(int column) const = 0;
    virtual FieldKind kind(int column) const = 0;
    /// The current row's value in a date or time column as a date and time; invalid when it
    /// cannot be read as one (it then prints as it is).
    virtual QDateTime dateTime(int column) const { return value(column).toDateTime(); }
};

} // namespace platform::report
