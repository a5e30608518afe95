/*
 * Resolves field names to columns on top of a RowSource, which holds the current row itself.
 * first() builds the name map and has to run before fields can be found; the lookups by name then
 * go through columnOf().
 */
#include "platform/report/DataPipeline.h"

namespace platform::report {

void DataPipeline::setSource(std::unique_ptr<RowSource> source)
{
    m_source = std::move(source);
    m_columns.clear();
    m_spellings.clear();
}

bool DataPipeline::first()
{
    // The fields may have changed since the last run, and a -1 remembered from an earlier lookup
    // would hide a field that exists now.
    m_columns.clear();
    m_spellings.clear();
    if (!m_source)
        return false;
    const QStringList names = m_source->fieldNames();
    if (names.isEmpty())
        return false;
    // Of names that differ only in case, the later column replaces the earlier one.
    for (int i = 0; i < names.size(); ++i)
        m_columns.insert(names.at(i).toLower(), i);
    return m_source->first() && atRow();
}

bool DataPipeline::next()
{
    // Once past the last row, further calls return false without moving the source.
    if (!atRow())
        return false;
    return m_source->next() && atRow();
}

bool DataPipeline::atRow() const
{
    return m_source && m_source->row() >= 0;
}

int DataPipeline::row() const
{
    return m_source ? m_source->row() : -1;
}

void DataPipeline::setRow(int row)
{
    if (m_source && row >= 0)
        m_source->setRow(row);
}

int DataPipeline::columnOf(const QString &field) const
{
    // Elements ask by the same few names on every row: each spelling is lowered once.
    if (const auto known = m_spellings.constFind(field); known != m_spellings.cend())
        return *known;
    const int column = m_columns.value(field.toLower(), -1);
    // Misses are remembered too, as -1, until first() or setSource() clears them.
    m_spellings.insert(field, column);
    return column;
}

QVariant DataPipeline::value(const QString &field) const
{
    const int column = columnOf(field);
    if (column < 0 || !atRow())
        return {};
    return m_source->value(column);
}

bool DataPipeline::hasField(const QString &field) const
{
    return columnOf(field) >= 0;
}

FieldKind DataPipeline::kind(const QString &field) const
{
    const int column = columnOf(field);
    // A column of 0 or more implies a source: only first() fills the map, and setSource() empties
    // it.
    return column < 0 ? FieldKind::Other : m_source->kind(column);
}

QDateTime DataPipeline::dateTime(const QString &field) const
{
    const int column = columnOf(field);
    if (column < 0 || !atRow())
        return {};
    return m_source->dateTime(column);
}

} // namespace platform::report
