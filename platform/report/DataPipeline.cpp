#include "platform/report/DataPipeline.h"

#include "platform/db/Query.h"

namespace platform::report {

void DataPipeline::setQuery(platform::db::Query *query)
{
    m_query = query;
    m_columns.clear();
    m_spellings.clear();
}

bool DataPipeline::first()
{
    m_columns.clear();
    m_spellings.clear();
    if (!m_query || !m_query->isActive())
        return false;
    const QStringList names = m_query->fieldNames();
    for (int i = 0; i < names.size(); ++i)
        m_columns.insert(names.at(i).toLower(), i);
    m_query->first();
    return atRow();
}

bool DataPipeline::next()
{
    if (!atRow())
        return false;
    m_query->next();
    return atRow();
}

bool DataPipeline::atRow() const
{
    return m_query && m_query->isActive() && !m_query->eof() && m_query->recNo() >= 0;
}

int DataPipeline::row() const
{
    return atRow() ? m_query->recNo() : -1;
}

void DataPipeline::setRow(int row)
{
    if (m_query && m_query->isActive() && row >= 0)
        m_query->setRecNo(row);
}

int DataPipeline::columnOf(const QString &field) const
{
    // Elements ask by the same few names on every row: each spelling is lowered once.
    if (const auto known = m_spellings.constFind(field); known != m_spellings.cend())
        return *known;
    const int column = m_columns.value(field.toLower(), -1);
    m_spellings.insert(field, column);
    return column;
}

QVariant DataPipeline::value(const QString &field) const
{
    const int column = columnOf(field);
    if (column < 0 || !atRow())
        return {};
    return m_query->valueAt(m_query->recNo(), column);
}

bool DataPipeline::hasField(const QString &field) const
{
    return columnOf(field) >= 0;
}

} // namespace platform::report
