/*
 * Remembers per user the folder of the last chosen file and opens the next save dialog there.
 * askSaveFileName fills in the request's folder, runs the installed SaveDialogs and stores the
 * folder of the answer.
 */
#include "platform/app/SaveLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace platform::app {

namespace {

const QString kLastFolder = QStringLiteral("arquivos/ultimaPasta");

/// The user's own settings of the module, whichever program loaded it.
QSettings settings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("Korva"), QStringLiteral("DemonstrativoResultadoAnual"));
}

} // namespace

QString lastSaveFolder()
{
    const QString folder = settings().value(kLastFolder).toString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void rememberSaveFolder(const QString &path)
{
    // A cancelled dialog yields an empty path, which must leave the remembered folder as it is.
    if (path.isEmpty())
        return;
    settings().setValue(kLastFolder, QFileInfo(path).absolutePath());
}

QString askSaveFileName(SaveDialogs::Request request, QWidget *parent)
{
    // A proposed name with a slash carries its own folder, so only a bare name gets the remembered
    // one.
    if (request.directory.isEmpty() && !request.fileName.contains(QLatin1Char('/')))
        request.directory = lastSaveFolder();
    const QString chosen = saveDialogs().getSaveFileName(request, parent);
    rememberSaveFolder(chosen);
    return chosen;
}

} // namespace platform::app
