#pragma once

class QAbstractItemView;

namespace platform::db {
class DataSource;
}

namespace platform::views {

/// Shows a data source in a view: the view's current row and the query's current row follow
/// each other, both ways. Columns of invisible fields are hidden in a table view.
void bindView(platform::db::DataSource &source, QAbstractItemView *view);

} // namespace platform::views
