#pragma once

#include <QObject>

/// A file replaced in one step and the workbook writer: bad paths, leftovers, replacement.
class FileOutputTest : public QObject
{
    Q_OBJECT
private slots:
    void badTarget_data();
    void badTarget();
    void protectedTarget();
    void unsavedWorkbookLeavesNothing();
    void replacementKeepsTheOldFileUntilCommit();
    void fileThatAppearsIsKept_data();
    void fileThatAppearsIsKept();
    void sameFileThroughAnotherFolderRefused();
    void abandonedHeldNamesRemoved();
};
