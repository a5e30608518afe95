#pragma once

#include <QObject>
#include <QTemporaryDir>

/// The statement as a workbook: from the batch front end on the demo database, checked against
/// the report's own figures, and from the preview's context menu.
class StatementWorkbookTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void demoWorkbookMatchesTheReport();
    void batchXlsxAlone();
    void batchBadXlsxPath();
    void previewMenuEntry();
    void previewWritesTheStatementOnScreen();

private:
    QTemporaryDir m_demo;
};
