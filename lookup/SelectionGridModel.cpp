/*
 * Adapts a query's rows to a grid with tick boxes and per-row colours. Ticks live in the query
 * itself as the marker column's value, so painting reads them from there and a click writes them
 * back there. What concerns neither the marker column nor the colours goes to the base model. The
 * query's current-row signal drives the repainting of the focused row.
 */
#include "lookup/SelectionGridModel.h"

namespace lookup {

SelectionGridModel::SelectionGridModel(platform::db::Query *query, QObject *parent)
    : QueryModel(query, parent)
{
    // The focused row is drawn in its own colours: both rows it leaves and enters repaint.
    connect(query, &platform::db::Query::currentChanged, this, [this, previous = -1](int row) mutable {
        // `previous` starts at -1 and may point past the end once the query holds fewer rows,
        // hence the range check before an index is made.
        for (const int r : {previous, row})
            if (r >= 0 && r < rowCount())
                emit dataChanged(index(r, 0), index(r, columnCount() - 1));
        previous = row;
    });
}

QVariant SelectionGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !query())
        return {};
    // With no marker column m_marker is -1, which no valid index equals, so the columns all behave
    // as plain ones.
    const bool marker = index.column() == m_marker;
    switch (role) {
    case Qt::DisplayRole:
        return marker ? QVariant() : QueryModel::data(index, role);
    case Qt::CheckStateRole:
        if (!marker)
            return {};
        // Compared as text, so a number 1 and a string "1" both count as ticked; null and other
        // values show unticked.
        return query()->valueAt(index.row(), index.column()).toString() == QLatin1String("1") ? Qt::Checked
                                                                                              : Qt::Unchecked;
    case Qt::EditRole:
        return query()->valueAt(index.row(), index.column());
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        if (!m_colours)
            return {};
        // Asked again for each cell and each of the two roles, so the function given to setColours
        // should be cheap.
        const CellColours colours = m_colours(index.row());
        const QColor &colour = role == Qt::ForegroundRole ? colours.text : colours.background;
        // An empty variant, unlike an invalid colour, lets the view use its own.
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return marker ? QVariant(int(Qt::AlignCenter)) : QueryModel::data(index, role);
    default:
        return QueryModel::data(index, role);
    }
}

bool SelectionGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != m_marker || role != Qt::CheckStateRole || !query())
        return false;
    // Only a full Qt::Checked stores 1; a partial state stores 0, so the column holds just the two
    // values that data() tells apart.
    query()->setValueAt(index.row(), index.column(), value.toInt() == Qt::Checked ? 1 : 0);
    return true;
}

Qt::ItemFlags SelectionGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QueryModel::flags(index);
    if (index.isValid() && index.column() == m_marker)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant SelectionGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    // The heading is blanked here so that the field name does not show above the boxes.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == m_marker)
        return QString();
    return QueryModel::headerData(section, orientation, role);
}

} // namespace lookup
