#pragma once

#include "platform/app/Seams.h"

namespace platform::app {

/// Opening files for tests: records what would have been started or handed to the desktop.
class RecordingUserOpener : public UserOpener
{
public:
    QStringList installed;      ///< program names found (as "/usr/bin/<name>")
    bool starts = true;         ///< startDetached's answer
    bool desktopOpens = true;   ///< openWithDesktop's answer
    QList<QStringList> started; ///< program, then its arguments
    QStringList desktopOpened;

    QString findProgram(const QString &name) override;
    bool startDetached(const QString &program, const QStringList &arguments) override;
    bool openWithDesktop(const QString &path) override;
};

} // namespace platform::app
