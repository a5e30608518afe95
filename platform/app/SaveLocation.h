#pragma once

#include "platform/app/Seams.h"

#include <QString>

class QWidget;

namespace platform::app {

/// The folder the save dialogs open in: the one a file was last saved to, remembered per user;
/// the documents folder when none was or that folder no longer exists (the home folder when there
/// is no documents folder).
QString lastSaveFolder();
/// Remembers the folder of `path` (a file chosen in a save dialog) for the next dialog.
void rememberSaveFolder(const QString &path);
/// Asks with the save dialog for a file: it opens in lastSaveFolder() (unless the request names
/// its own folder) proposing `request.fileName`; the folder chosen is remembered. Empty when the
/// user cancelled.
QString askSaveFileName(SaveDialogs::Request request, QWidget *parent);

} // namespace platform::app
