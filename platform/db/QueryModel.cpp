/*
 * Shows a query's buffer in Qt item views without copying it: each cell and title is read from the
 * query on request. The query's signals drive the refresh, with a full reset on opened and closed
 * and a single-cell update on valueChanged. DataSource bundles a query with such a model.
 */
#include "platform/db/QueryModel.h"

#include "platform/db/FieldTypes.h"

namespace platform::db {

QueryModel::QueryModel(Query *query, QObject *parent) : QAbstractTableModel(parent), m_query(query)
{
    connect(query, &Query::opened, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(query, &Query::closed, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(query, &Query::valueChanged, this, [this](int row, int column) {
        const QModelIndex i = index(row, column);
        emit dataChanged(i, i);
    });
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, hence 0 under a valid parent. Testing isActive also hides the
    // fields that readForward leaves behind on a closed query.
    return parent.isValid() || !m_query || !m_query->isActive() ? 0 : m_query->recordCount();
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_query || !m_query->isActive() ? 0 : m_query->fieldCount();
}

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_query)
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        const FieldType type = m_query->field(index.column()).dataType();
        return valueAsString(m_query->valueAt(index.row(), index.column()), type);
    }
    if (role == Qt::TextAlignmentRole) {
        const FieldType type = m_query->field(index.column()).dataType();
        if (type == FieldType::Float || type == FieldType::Integer)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && m_query && section < m_query->fieldCount())
        return m_query->field(section).displayLabel();
    // Row headers end up here and get Qt's default numbering from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

// The model is a child of this object and is deleted with it; the query is merely watched through
// a QPointer.
DataSource::DataSource(Query *query, QObject *parent)
    : QObject(parent), m_query(query), m_model(new QueryModel(query, this))
{
}

} // namespace platform::db
