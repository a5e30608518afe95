/*
 * Ties an item view to a data source's query so that the current row follows in both directions.
 * Each direction compares rows before it moves anything, which stops the two from triggering each
 * other endlessly. The source must already have its data set when it is bound, as the query is
 * connected and read at once.
 */
#include "platform/views/DataSourceView.h"

#include "platform/db/QueryModel.h"

#include <QAbstractItemView>
#include <QTableView>

namespace platform::views {

using platform::db::DataSource;
using platform::db::Query;
using platform::db::QueryModel;

void bindView(DataSource &source, QAbstractItemView *view)
{
    QueryModel *model = source.model();
    view->setModel(model);
    auto syncColumns = [&source, model, view] {
        if (auto *table = qobject_cast<QTableView *>(view))
            for (int c = 0; c < model->columnCount(); ++c)
                table->setColumnHidden(c, !source.dataSet()->field(c).isVisible());
    };
    // Keeps the column the user was on and changes only the row; a negative row leaves the view
    // alone.
    auto selectCurrent = [model, view](int row) {
        if (row < 0)
            return;
        const QModelIndex current = view->currentIndex();
        if (current.row() == row)
            return;
        view->setCurrentIndex(model->index(row, current.isValid() ? current.column() : 0));
    };
    // A reset clears the view's current index and may bring other fields, so both are applied
    // again.
    QObject::connect(model, &QAbstractItemModel::modelReset, view, [&source, syncColumns, selectCurrent] {
        syncColumns();
        selectCurrent(source.dataSet()->recNo());
    });
    QObject::connect(source.dataSet(), &Query::currentChanged, view, selectCurrent);
    // Must follow setModel(), which gives the view a new selection model.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, &source,
                     [&source](const QModelIndex &current) {
                         Query *query = source.dataSet();
                         if (current.isValid() && query && current.row() != query->recNo())
                             query->setRecNo(current.row());
                     });
    syncColumns();
    selectCurrent(source.dataSet()->recNo());
}

} // namespace platform::views
