#pragma once

#include <QObject>

/// The export dialog driven by key and mouse events, and exportar_pdf.
class ExportDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void opensWithExcelAndEmptyPath();
    void emptyPathMessageAndFocus();
    void pdfAddsItsExtension();
    void excelKeepsThePath();
    void savingTwice_data();
    void savingTwice();
    void browse_data();
    void browse();
    void badPdfPathKeepsTheDialogUsable();
    void exportarRelatorioShowsAndReleases();
};
