/*
 * Polls every 5 ms, since a timer still fires inside the event loop of a modal dialog.
 */
#include "ModalWatcher.h"

#include <QApplication>
#include <QDialog>

ModalWatcher::ModalWatcher(Action action) : m_action(std::move(action))
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalWatcher::poll);
    m_timer.start();
}

void ModalWatcher::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || m_seen.contains(modal))
        return;
    m_seen << modal;
    shown << QString::fromLatin1(modal->metaObject()->className());
    // The action may destroy the widget; the guarded pointer then reads null and nothing is
    // rejected.
    QPointer<QWidget> guard(modal);
    if (m_action)
        m_action(modal);
    if (auto *dialog = qobject_cast<QDialog *>(guard.data()); dialog && dialog->isVisible())
        dialog->reject();
}
