#pragma once

#include "platform/db/Query.h"
#include "platform/report/RowSource.h"

#include <QPointer>

namespace platform::db {

/// A query's buffered rows as a report's rows. It moves the query's own current row, so handlers
/// that read the query during generation see the row being printed. A closed or deleted query
/// has no rows.
class QueryRowSource final : public platform::report::RowSource
{
public:
    explicit QueryRowSource(Query *query) : m_query(query) {}

    Query *query() const { return m_query; }

    QStringList fieldNames() const override;
    bool first() override;
    bool next() override;
    int row() const override;
    void setRow(int row) override;
    QVariant value(int column) const override;
    platform::report::FieldKind kind(int column) const override;
    /// Dates kept as the server's text are read as the query's typed field reads them.
    QDateTime dateTime(int column) const override;

private:
    bool isOpen() const { return m_query && m_query->isActive(); }

    QPointer<Query> m_query;
};

} // namespace platform::db
