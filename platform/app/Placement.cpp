/*
 * Works out where dialogs and context menus open. placeOnAnchor picks the window to cover, through
 * anchorWindow when the caller names none, centres the dialog on it, clamps the result to the
 * screen's free area and links the two native windows. Both menuPosition overloads return global
 * points and fall back to the widget's centre.
 */
#include "platform/app/Placement.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace platform::app {

QWidget *anchorWindow(const QWidget *self)
{
    for (QWidget *candidate : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
        if (candidate)
            candidate = candidate->window();
        if (candidate && candidate != self && candidate->isVisible())
            return candidate;
    }
    return nullptr;
}

void placeOnAnchor(QWidget *window, QWidget *anchor)
{
    window = window->window();
    QWidget *over = anchor ? anchor->window() : anchorWindow(window);
    if (over == window || (over && !over->isVisible()))
        over = nullptr;
    QScreen *screen = over ? over->screen() : QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    const QRect target = over ? over->frameGeometry() : free;
    // WA_Resized marks a size set explicitly, which is kept. Otherwise the size hint is applied
    // now, because the centring below needs the final size.
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    // The frame is known once the window has been shown; before that only its inside is.
    const QSize size = window->isVisible() ? window->frameGeometry().size() : window->size();
    QPoint topLeft = target.center() - QPoint(size.width() / 2, size.height() / 2);
    // With a free area from 0 to 1919 and a window 400 wide, the largest x is 1919 + 1 - 400 =
    // 1520, so 1700 becomes 1520. A window 2000 wide would give -80; qMax raises that to 0, which
    // keeps the bounds in order and the left edge visible.
    topLeft.setX(qBound(free.left(), topLeft.x(), qMax(free.left(), free.right() + 1 - size.width())));
    topLeft.setY(qBound(free.top(), topLeft.y(), qMax(free.top(), free.bottom() + 1 - size.height())));
    window->move(topLeft);
    if (over && over->windowHandle() && !window->parentWidget()) {
        // A shared dialog has no parent widget: without a transient parent a window manager may
        // place it anywhere and let it fall behind the form.
        window->winId();
        // The winId() call forces the native window into being; a window never shown may have no
        // handle before it.
        if (QWindow *handle = window->windowHandle())
            handle->setTransientParent(over->windowHandle());
    }
}

QPoint menuPosition(const QPoint &pos, const QWidget *widget)
{
    const QPoint global = widget->mapToGlobal(pos);
    if (widget->rect().contains(pos))
        return global;
    return widget->mapToGlobal(widget->rect().center());
}

QPoint menuPosition(const QContextMenuEvent &event, const QWidget *widget)
{
    if (event.reason() == QContextMenuEvent::Mouse &&
        widget->window()->frameGeometry().contains(event.globalPos()))
        return event.globalPos();
    return widget->mapToGlobal(widget->rect().center());
}

} // namespace platform::app
