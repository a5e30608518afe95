#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QWidget;

/// Runs `write` on this thread; once it has taken longer than progressDelayMs(), a progress bar
/// with "Cancelar" shows over `parent` (modal to it) and follows the steps the write reports
/// (platform/output/WriteProgress.h). Returns false when the user cancelled: the write stopped and
/// nothing was put in place. The write's own errors go on to the caller. `expected`: the steps a
/// write that does not give its total is expected to take (a workbook's rows; 0: a bar that only
/// moves).
bool writeWithProgress(const QString &label, QWidget *parent, const std::function<void()> &write,
                       qint64 expected = 0);

/// How long a write runs before its progress shows: half a second (tests lower it).
int progressDelayMs();
void setProgressDelayMs(int milliseconds);
