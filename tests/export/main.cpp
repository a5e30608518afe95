/*
 * Runs four export test classes in turn under one QApplication, which must exist before them and
 * outlive them.
 */
#include "export/ExportDialogTest.h"
#include "export/FileOutputTest.h"
#include "export/SpreadsheetExportTest.h"
#include "export/StatementWorkbookTest.h"

#include <QApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int failures = 0;
    {
        FileOutputTest files;
        failures += QTest::qExec(&files, argc, argv);
        SpreadsheetExportTest spreadsheets;
        failures += QTest::qExec(&spreadsheets, argc, argv);
        ExportDialogTest dialog;
        failures += QTest::qExec(&dialog, argc, argv);
        StatementWorkbookTest statement;
        failures += QTest::qExec(&statement, argc, argv);
    }
    // An exit status keeps only eight bits, so a raw sum of 256 failures would read as success.
    return failures ? 1 : 0;
}
