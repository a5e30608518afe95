#pragma once

#include "export/XlsxReader.h"

#include <QObject>
#include <QTemporaryDir>

#include <memory>

/// exportar_excel2 (the self-written workbook), exportar_excel (through the automation
/// interface) and opening the saved file for the user.
class SpreadsheetExportTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void excel2AsksToShowTheWorkbook();
    void excel2Cells_data();
    void excel2Cells();
    void excel2EmptyDataset();
    void excel2ReplacesWithoutAsking();
    void excel2BadPath_data();
    void excel2BadPath();
    void openSavedFile_data();
    void openSavedFile();
    void automationCallOrder();
    void automationValues_data();
    void automationValues();
    void automationOverwriteAnswer_data();
    void automationOverwriteAnswer();
    void automationErrorRestoresCursor();
    void automationWorkbookOnDisk();

private:
    QTemporaryDir m_scratch;
    std::unique_ptr<XlsxReader> m_excel2; ///< the fixture's dataset as exportar_excel2 wrote it
};
