#pragma once

#include "platform/app/Seams.h"

namespace platform::app {

/// A save dialog for tests: records each request and answers from a script.
class RecordingSaveDialogs : public SaveDialogs
{
public:
    QList<Request> asked;
    QStringList answers; ///< popped in order; none left: the user cancels

    QString getSaveFileName(const Request &request, QWidget *parent) override;
};

} // namespace platform::app
