#pragma once

#include "platform/db/QueryModel.h"

#include <QColor>

#include <functional>

namespace lookup {

/// Colours of one row of the multi-select grid; an invalid colour leaves the grid's own.
struct CellColours
{
    QColor text;
    QColor background;
};

/// The multi-select lookup's grid model over a query's buffered rows: the marker column is a
/// check box whose ticks are cached edits of the query (never sent to the server), the flag
/// column and the columns beyond the grid's nine data columns are hidden by the view, and each
/// row takes the colours the dialog gives it. Raw values serve as the sort key.
class SelectionGridModel : public platform::db::QueryModel
{
    Q_OBJECT
public:
    explicit SelectionGridModel(platform::db::Query *query, QObject *parent = nullptr);

    /// The marker column (-1: none, single mode) and the colours of a row.
    void setMarkerColumn(int column) { m_marker = column; }
    int markerColumn() const { return m_marker; }
    void setColours(std::function<CellColours(int row)> colours) { m_colours = std::move(colours); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    int m_marker = -1;
    std::function<CellColours(int row)> m_colours;
};

} // namespace lookup
