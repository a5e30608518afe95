/*
 * Shares the handling of Enter and the key preview among forms. KeyPreview filters the
 * application's events, reduces a key press for its form's focused control to one character and
 * passes it to the form's handler. That handler can ask enterMovesOn() whether Enter should
 * advance the focus; clearing the character then stops the press before the control sees it.
 */
#include "forms/base/EnterKeyNavigation.h"

#include "platform/app/Application.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

namespace forms {

namespace {

bool isMemo(const QWidget *w)
{
    return qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

/// The grid-control data area (a view marked "cxGridSite") keeps Enter to itself.
bool isGridSite(const QWidget *w)
{
    // A view without this property yields an invalid QVariant, which reads as false.
    return w->property("cxGridSite").toBool();
}

/// An editor open in an item view handles Enter itself.
bool isInsideItemView(const QWidget *widget)
{
    // The search begins at the parent, so the item view itself does not count as being inside one.
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(w))
            return true;
    return false;
}

// The first loop looks to the right of the current column, the second wraps round from column 0.
// If the current column is the only visible one, the wrap finds it again and the selection stays.
void selectNextColumn(QAbstractItemView *grid)
{
    const QAbstractItemModel *model = grid->model();
    if (!model || model->columnCount() == 0)
        return;
    const QModelIndex current = grid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    if (row >= model->rowCount())
        return;
    auto *table = qobject_cast<QTableView *>(grid);
    auto visible = [&](int c) { return !table || !table->isColumnHidden(c); };
    int next = -1;
    for (int c = current.isValid() ? current.column() + 1 : 0; c < model->columnCount() && next < 0; ++c)
        if (visible(c))
            next = c;
    for (int c = 0; c < model->columnCount() && next < 0; ++c)
        if (visible(c))
            next = c;
    if (next >= 0)
        grid->setCurrentIndex(model->index(row, next));
}

} // namespace

// More than a question: for an item view the call itself moves the current cell. The grid-site
// test comes first, so a marked view keeps its current cell.
bool enterMovesOn(QWidget *focused)
{
    if (!focused || isMemo(focused) || isGridSite(focused) || isInsideItemView(focused))
        return false;
    if (auto *grid = qobject_cast<QAbstractItemView *>(focused)) {
        selectNextColumn(grid); // the grid receives Enter as well
        return false;
    }
    return true;
}

// The form is the QObject parent, so the filter is destroyed with it, and QObject's destructor
// removes it from the application.
KeyPreview::KeyPreview(QWidget *form, Handler handler)
    : QObject(form), m_form(form), m_handler(std::move(handler))
{
    qApp->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // Only the first delivery (to the focused control, or the form without one), not its propagation.
    QWidget *target = m_form->focusWidget() ? m_form->focusWidget() : m_form;
    // The window test rules out a focused widget that belongs to another top-level window.
    if (watched != target || static_cast<QWidget *>(watched)->window() != m_form)
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    QChar key;
    if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter)
        key = QChar(enterKey);
    else if (!keyEvent->text().isEmpty())
        key = keyEvent->text().at(0);
    if (key.isNull())
        return false;
    // Set only after the handler returns normally; an exception leaves it false and the key goes
    // on to the control.
    bool consumed = false;
    platform::app::runHandler([&] {
        m_handler(key);
        consumed = key.isNull();
    });
    return consumed;
}

} // namespace forms
