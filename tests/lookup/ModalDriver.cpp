#include "ModalDriver.h"

#include <QApplication>
#include <QTimer>

void ModalDriver::whenShown(std::function<void()> body)
{
    // Posted again once the modal run has begun, so that it follows what the dialog itself
    // queued while showing (a first search).
    QTimer::singleShot(0, m_dialog, [this, body = std::move(body)]() mutable {
        QTimer::singleShot(0, m_dialog, [this, body = std::move(body)] {
            m_shown = m_dialog->isVisible() && QApplication::activeModalWidget() == m_dialog;
            if (m_shown)
                body();
            if (m_dialog->isVisible()) {
                m_leftOpen = true;
                m_dialog->reject();
            }
        });
    });
}
