#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QKeyEvent;
class QMenu;
class QWidget;

namespace lookup {

/// Context menus and their shortcut keys, dispatched the way the lookups expect: a key is
/// offered first to the menu of the control that receives it, then to the menus of its enclosing
/// controls, then to the window's. The first enabled item whose shortcut matches runs, and the
/// key goes no further. Enter and the keypad's Enter are one key. Right-click shows the nearest menu.
class MenuKeyDispatcher : public QObject
{
    Q_OBJECT
public:
    explicit MenuKeyDispatcher(QWidget *window);

    /// Gives `control` (the window itself or one of its descendants) its context menu.
    void setMenu(QWidget *control, QMenu *menu);
    /// Watches the keys of the window and of every descendant it has now.
    void watchChildren();
    /// Called with keys no menu took, before the control handles them; return true to consume.
    using KeyHandler = std::function<bool(QWidget *target, QKeyEvent *event)>;
    void setFallback(KeyHandler handler) { m_fallback = std::move(handler); }

    /// The item the key would run when it reaches `target`; nullptr when none.
    QAction *actionFor(QWidget *target, const QKeyEvent &event) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QHash<QWidget *, QPointer<QMenu>> m_menus;
    KeyHandler m_fallback;
};

} // namespace lookup
