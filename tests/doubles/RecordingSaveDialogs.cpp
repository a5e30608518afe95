/*
 * Files the request, then returns the next scripted name, or an empty one.
 */
#include "doubles/RecordingSaveDialogs.h"

namespace platform::app {

QString RecordingSaveDialogs::getSaveFileName(const Request &request, QWidget *)
{
    asked.append(request);
    return answers.isEmpty() ? QString() : answers.takeFirst();
}

} // namespace platform::app
