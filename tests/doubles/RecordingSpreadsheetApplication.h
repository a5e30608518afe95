#pragma once

#include "forms/export/SpreadsheetAutomation.h"

#include <QMap>
#include <QPair>
#include <QStringList>
#include <QVariant>

/// Records every call as a line ("putCell 2 1 double:7"); widths and cells are kept as set.
class RecordingSpreadsheetApplication : public SpreadsheetApplication
{
public:
    QStringList calls;
    QMap<int, double> widths;
    QMap<QPair<int, int>, QVariant> cells;

    int workbookCount() override;
    void addWorkbook(int templateKind) override;
    void selectWorksheet(int index) override;
    double columnWidth(int column) override;
    void setColumnWidth(int column, double width) override;
    void putCell(int row, int column, const QVariant &value) override;
    void saveAs(int workbook, const QString &path) override;
    void quit() override;

private:
    int m_workbooks = 0;
};
