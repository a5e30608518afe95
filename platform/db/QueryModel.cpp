#include "platform/db/QueryModel.h"

#include "platform/db/FieldTypes.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>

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
    return QAbstractTableModel::headerData(section, orientation, role);
}

DataSource::DataSource(Query *query, QObject *parent)
    : QObject(parent), m_query(query), m_model(new QueryModel(query, this))
{
}

void DataSource::bindView(QAbstractItemView *view)
{
    view->setModel(m_model);
    auto syncColumns = [this, view] {
        if (auto *table = qobject_cast<QTableView *>(view))
            for (int c = 0; c < m_model->columnCount(); ++c)
                table->setColumnHidden(c, !m_query->field(c).isVisible());
    };
    auto selectCurrent = [this, view](int row) {
        if (row < 0)
            return;
        const QModelIndex current = view->currentIndex();
        if (current.row() == row)
            return;
        view->setCurrentIndex(m_model->index(row, current.isValid() ? current.column() : 0));
    };
    connect(m_model, &QAbstractItemModel::modelReset, view, [this, syncColumns, selectCurrent] {
        syncColumns();
        selectCurrent(m_query->recNo());
    });
    connect(m_query, &Query::currentChanged, view, selectCurrent);
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid() && m_query && current.row() != m_query->recNo())
                    m_query->setRecNo(current.row());
            });
    syncColumns();
    selectCurrent(m_query->recNo());
}

} // namespace platform::db
