#include "ModalDriver.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

ModalDriver::~ModalDriver()
{
    // Reported once: a test that has already failed needs no second message.
    if (m_showings < m_armed && !QTest::currentTestFailed())
        QTest::qFail("the dialog never showed: the driver's checks did not run", __FILE__, __LINE__);
}

void ModalDriver::whenShown(std::function<void()> body)
{
    ++m_armed;
    m_shown = false;
    // Posted again once the modal run has begun, so that it follows what the dialog itself
    // queued while showing (a first search).
    QTimer::singleShot(0, &m_context, [this, body = std::move(body)]() mutable {
        QTimer::singleShot(0, &m_context, [this, body = std::move(body)] {
            m_shown = m_dialog && m_dialog->isVisible() && QApplication::activeModalWidget() == m_dialog;
            if (m_shown) {
                ++m_showings;
                body();
            }
            if (m_dialog && m_dialog->isVisible()) {
                m_leftOpen = true;
                m_dialog->reject();
            }
        });
    });
}
