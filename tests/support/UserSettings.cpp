#include "support/UserSettings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace testsettings {

void fresh()
{
    static std::unique_ptr<QTemporaryDir> folder;
    folder = std::make_unique<QTemporaryDir>();
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, folder->path());
}

} // namespace testsettings

namespace {

// No test program reads or writes the settings of the user who runs it.
void startFresh()
{
    testsettings::fresh();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startFresh)
