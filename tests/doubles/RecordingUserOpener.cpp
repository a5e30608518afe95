/*
 * Records what would be opened and starts nothing; the answers come from the public fields.
 */
#include "doubles/RecordingUserOpener.h"

namespace platform::app {

QString RecordingUserOpener::findProgram(const QString &name)
{
    // An empty path means the program was not found.
    return installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
}

bool RecordingUserOpener::startDetached(const QString &program, const QStringList &arguments)
{
    started.append(QStringList{program} + arguments);
    return starts;
}

bool RecordingUserOpener::openWithDesktop(const QString &path)
{
    desktopOpened.append(path);
    return desktopOpens;
}

} // namespace platform::app
