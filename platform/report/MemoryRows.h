#pragma once

#include "platform/report/RowSource.h"

#include <QList>

namespace platform::report {

/// Rows held in memory: a few named columns, each of one kind. For reports whose rows are computed
/// rather than read from a query.
class MemoryRows : public RowSource
{
public:
    struct Column
    {
        QString name;
        FieldKind kind = FieldKind::Other;
    };

    MemoryRows(QList<Column> columns, QList<QVariantList> rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows))
    {}

    /// The rows go away, as a query's do when it closes.
    void close()
    {
        m_rows.clear();
        m_row = -1;
    }

    QStringList fieldNames() const override
    {
        QStringList names;
        for (const Column &column : m_columns)
            names.append(column.name);
        return names;
    }
    bool first() override
    {
        m_row = m_rows.isEmpty() ? -1 : 0;
        return m_row >= 0;
    }
    bool next() override
    {
        if (m_row < 0)
            return false;
        m_row = m_row + 1 < m_rows.size() ? m_row + 1 : -1;
        return m_row >= 0;
    }
    int row() const override { return m_row; }
    void setRow(int row) override { m_row = row >= 0 && row < m_rows.size() ? row : -1; }
    QVariant value(int column) const override { return m_row < 0 ? QVariant() : m_rows[m_row].value(column); }
    FieldKind kind(int column) const override { return m_columns.value(column).kind; }

    /// The current row's value of the column `name` (exact spelling), as a handler reads it.
    QVariant valueOf(const QString &name) const { return value(int(fieldNames().indexOf(name))); }

private:
    QList<Column> m_columns;
    QList<QVariantList> m_rows;
    int m_row = -1;
};

} // namespace platform::report
