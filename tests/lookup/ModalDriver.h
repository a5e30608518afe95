#pragma once

#include <QDialog>

#include <functional>

/// Drives a dialog's modal run: `body` runs inside the run once the dialog shows. Whatever the
/// body leaves open is cancelled afterwards (and reported through `leftOpen`), so a failing
/// check never hangs the test.
class ModalDriver
{
public:
    explicit ModalDriver(QDialog *dialog) : m_dialog(dialog) {}
    void whenShown(std::function<void()> body);
    bool shown() const { return m_shown; }
    bool leftOpen() const { return m_leftOpen; }

private:
    QDialog *m_dialog;
    bool m_shown = false;
    bool m_leftOpen = false;
};
