/*
 * Turns key presses and context menu requests inside one window into actions of the menu
 * registered for the control concerned. setMenu fills the map and watchChildren installs the event
 * filter, which looks for a menu from the target widget up through its parents to the window. A
 * key that matches no item goes to the optional fallback.
 */
#include "lookup/MenuKeyDispatcher.h"

#include "platform/app/Placement.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

namespace lookup {

namespace {

// Makes both Enter keys equal and drops the keypad flag, keeping other modifiers: Ctrl with keypad
// Enter becomes Ctrl+Return.
QKeyCombination normalized(QKeyCombination key)
{
    if (key.key() == Qt::Key_Enter)
        return QKeyCombination(key.keyboardModifiers() & ~Qt::KeypadModifier, Qt::Key_Return);
    return QKeyCombination(key.keyboardModifiers() & ~Qt::KeypadModifier, key.key());
}

} // namespace

MenuKeyDispatcher::MenuKeyDispatcher(QWidget *window) : QObject(window), m_window(window) {}

void MenuKeyDispatcher::setMenu(QWidget *control, QMenu *menu)
{
    m_menus.insert(control, menu);
}

// Covers the widgets that exist at the time of the call; one added later is not watched, so call
// it after the dialog is built.
void MenuKeyDispatcher::watchChildren()
{
    m_window->installEventFilter(this);
    const auto children = m_window->findChildren<QWidget *>();
    // Children that are windows of their own, such as popup menus, are left out and keep their own
    // key handling.
    for (QWidget *child : children)
        if (child->window() == m_window)
            child->installEventFilter(this);
}

QAction *MenuKeyDispatcher::actionFor(QWidget *target, const QKeyEvent &event) const
{
    const QKeyCombination key = normalized(event.keyCombination());
    // The nearest menu wins, but one without a matching item does not end the search: F3 in a
    // panel whose menu has only Enter can still match a parent's menu.
    for (QWidget *w = target; w; w = (w == m_window ? nullptr : w->parentWidget())) {
        const QMenu *menu = m_menus.value(w);
        if (!menu)
            continue;
        const auto actions = menu->actions();
        for (QAction *action : actions) {
            if (action->isSeparator() || !action->isEnabled() || action->shortcut().isEmpty())
                continue;
            // Only the first key of a shortcut is compared, so a multi-key sequence would fire on
            // its first stroke.
            if (normalized(action->shortcut()[0]) == key)
                return action;
        }
    }
    return nullptr;
}

bool MenuKeyDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target || target->window() != m_window)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (QAction *action = actionFor(target, *key)) {
            action->trigger();
            // Consuming the key keeps it from the control and from QDialog, whose own Enter and
            // Esc handling would otherwise act as well.
            return true;
        }
        return m_fallback && m_fallback(target, key);
    }
    if (event->type() == QEvent::ContextMenu) {
        auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        for (QWidget *w = target; w; w = (w == m_window ? nullptr : w->parentWidget()))
            if (QMenu *menu = m_menus.value(w)) {
                menu->popup(platform::app::menuPosition(*menuEvent, target));
                return true;
            }
    }
    return false;
}

} // namespace lookup
