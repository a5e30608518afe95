/*
 * Replaces real message boxes: show() files the request, then returns the next scripted answer or
 * a default.
 */
#include "doubles/RecordingMessageBoxes.h"

namespace platform::app {

QMessageBox::StandardButton RecordingMessageBoxes::show(Kind kind, const QString &title, const QString &text,
                                                        QMessageBox::StandardButtons buttons, QWidget *)
{
    shown.append({kind, title, text, buttons});
    if (!answers.isEmpty())
        return answers.takeFirst();
    // The lowest bit wins: of Ok (0x400) and Cancel (0x400000), Ok.
    for (int bit = 0; bit < 32; ++bit) {
        const auto b = QMessageBox::StandardButton(1u << bit);
        if (buttons.testFlag(b))
            return b;
    }
    return QMessageBox::NoButton;
}

} // namespace platform::app
