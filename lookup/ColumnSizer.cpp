/*
 * Fits a grid's columns to their content after each model reset and remembers the widths a user
 * drags, keyed by column title. The header's resize signal and a mouse filter on the titles feed
 * that store; fit() reads it back and measures only the visible columns without an entry.
 */
#include "lookup/ColumnSizer.h"

#include <QHeaderView>
#include <QEvent>
#include <QTableView>

namespace lookup {

namespace {

QString titleOf(const QTableView *grid, int column)
{
    return grid->model()->headerData(column, Qt::Horizontal).toString();
}

} // namespace

ColumnSizer::ColumnSizer(QTableView *grid) : QObject(grid), m_grid(grid)
{
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // Only what the user drags; the stretched last column follows the grid, not the user.
        QHeaderView *header = m_grid->horizontalHeader();
        if (m_fitting || !m_grid->model() || header->sectionResizeMode(column) != QHeaderView::Interactive)
            return;
        if (header->stretchLastSection() && header->logicalIndex(header->count() - 1) == column)
            return;
        if (!m_dragging)
            return;
        m_userWidths.insert(titleOf(m_grid, column), size);
    });
    grid->horizontalHeader()->viewport()->installEventFilter(this);
    connect(grid->model(), &QAbstractItemModel::modelReset, this, &ColumnSizer::fit);
}

bool ColumnSizer::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        m_dragging = true;
    else if (event->type() == QEvent::MouseButtonRelease)
        m_dragging = false;
    // The event is only observed; returning true would keep the press from the header and stop the
    // drag.
    return false;
}

void ColumnSizer::fit()
{
    QAbstractItemModel *model = m_grid->model();
    if (!model)
        return;
    // resizeSection emits sectionResized, so this flag keeps fit() from recording its own widths
    // as the user's.
    m_fitting = true;
    QHeaderView *header = m_grid->horizontalHeader();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (m_grid->isColumnHidden(c))
            continue;
        const auto kept = m_userWidths.constFind(titleOf(m_grid, c));
        if (kept != m_userWidths.constEnd()) {
            header->resizeSection(c, *kept);
            continue;
        }
        // The cast reaches the public sizeHintForColumn, which QTableView redeclares as protected.
        // Content of 520 under a title of 90 gives 400; content of 30 gives 90.
        const int content = qMax(static_cast<const QAbstractItemView *>(m_grid)->sizeHintForColumn(c),
                                 header->sectionSizeHint(c));
        header->resizeSection(c, qMin(content, widest));
    }
    m_fitting = false;
}

} // namespace lookup
