#pragma once

#include <QPoint>

class QContextMenuEvent;
class QWidget;

namespace platform::app {

/// The window a new dialog belongs over: the active modal window, else the active window, leaving
/// `self` out; nullptr when there is none.
QWidget *anchorWindow(const QWidget *self = nullptr);

/// Centres the top-level `window` on `anchor`'s window (anchorWindow() when null), or on the
/// screen when there is none, kept inside that screen's free area, and makes it a transient of
/// that window. Call it before showing the window: the position is explicit, so no window manager
/// places it elsewhere.
void placeOnAnchor(QWidget *window, QWidget *anchor = nullptr);

/// Where a context menu asked for on `widget` opens: at the pointer when the mouse asked for it
/// inside the widget's window, else in the middle of `widget`.
QPoint menuPosition(const QContextMenuEvent &event, const QWidget *widget);
/// The same for a widget's customContextMenuRequested position (widget coordinates).
QPoint menuPosition(const QPoint &pos, const QWidget *widget);

} // namespace platform::app
