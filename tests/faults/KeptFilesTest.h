#pragma once

#include <QObject>

/// The batch front end's two outputs written by one routine: targets that are no regular file,
/// --out and --xlsx naming one file, links, both files kept or replaced together (a real full
/// file system, a size limit), a real signal (SIGTERM, SIGINT, SIGKILL) in the middle of
/// a run, and two runs at once to one file.
class KeptFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void oddTargetRefused_data();
    void oddTargetRefused();
    void sameFileTwiceRefused_data();
    void sameFileTwiceRefused();
    void linksWrittenThrough();
    void failedWorkbookKeepsBothEarlierFiles_data();
    void failedWorkbookKeepsBothEarlierFiles();
    void signalRemovesTemporaryFiles_data();
    void signalRemovesTemporaryFiles();
    void killLeavesNoTemporaryFiles_data();
    void killLeavesNoTemporaryFiles();
    void secondRunToTheSameFileRefused();
};
