#pragma once

#include <QObject>
#include <QTemporaryDir>

/// The statement as a workbook: from the batch front end on the demo database, checked against
/// the report's own figures, and from the preview's context menu; texts longer than a cell, the
/// empty statement, and the documents' title, author and application; the horizontal and vertical
/// analysis of the demo, printed and in the workbook, against the statement's own lines.
class StatementWorkbookTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void demoWorkbookMatchesTheReport();
    void demoAnalysisMatchesTheStatement_data();
    void demoAnalysisMatchesTheStatement();
    void batchAnalysisBase_data();
    void batchAnalysisBase();
    void batchXlsxAlone();
    void batchBadXlsxPath();
    void longTextsCutToACell_data();
    void longTextsCutToACell();
    void emptyStatementHasNoResultLine();
    void filesSayWhatTheyAre();
    void previewMenuEntry();
    void previewOpensTheAnalysis();
    void previewWritesTheStatementOnScreen();

private:
    QTemporaryDir m_demo;
};
