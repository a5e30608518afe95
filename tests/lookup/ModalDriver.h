#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <functional>

/// Drives a dialog's modal run: `body` runs inside the run once the dialog shows. Whatever the
/// body leaves open is cancelled afterwards (and reported through `leftOpen`), so a failing
/// check never hangs the test. A body that never ran checked nothing: when the driver goes out
/// of scope and its dialog did not show for every whenShown(), the running test fails.
class ModalDriver
{
public:
    explicit ModalDriver(QDialog *dialog) : m_dialog(dialog) {}
    ~ModalDriver();
    ModalDriver(const ModalDriver &) = delete;
    ModalDriver &operator=(const ModalDriver &) = delete;

    void whenShown(std::function<void()> body);
    /// Whether the dialog showed for the last whenShown().
    bool shown() const { return m_shown; }
    bool leftOpen() const { return m_leftOpen; }

private:
    QPointer<QDialog> m_dialog;
    QObject m_context; ///< what the posted bodies run in: they go with the driver
    int m_armed = 0;
    int m_showings = 0;
    bool m_shown = false;
    bool m_leftOpen = false;
};
