#pragma once

#include <QObject>

/// PDF output that cannot be written (a full or refusing device, a missing folder, a folder),
/// an output path naming a database file, and a printer failing in the middle of a job.
class OutputFaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void pdfWriteFails_data();
    void pdfWriteFails();
    void pdfReplacesAnEarlierFileWhole();
    void batchReportsPdfFailure_data();
    void batchReportsPdfFailure();
    void batchRefusesDatabaseFileAsOutput_data();
    void batchRefusesDatabaseFileAsOutput();
    void printerFailingMidJobIsDroppedAndTheNextPrintWorks();
};
