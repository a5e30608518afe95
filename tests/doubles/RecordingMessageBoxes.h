#pragma once

#include "platform/app/Seams.h"

namespace platform::app {

/// Message boxes for tests: records every box and answers from a script, never shows a window.
class RecordingMessageBoxes : public MessageBoxes
{
public:
    struct Shown
    {
        Kind kind;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
    };
    QList<Shown> shown;
    QList<QMessageBox::StandardButton> answers; ///< popped in order; default: first button offered

    QMessageBox::StandardButton show(Kind kind, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons, QWidget *parent) override;
};

} // namespace platform::app
