#pragma once

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

/// The office automation that the older spreadsheet export drives, as an interface of ours:
/// an application holding workbooks, the worksheet worked on, column widths, cells, save, quit.
/// Rows and columns count from 1, as the automation addresses cells.
class SpreadsheetApplication
{
public:
    /// The template of a new workbook made of one worksheet.
    static constexpr int xlWBATWorksheet = -4167;
    /// A new column's width, in characters.
    static constexpr double defaultColumnWidth = 8.43;

    virtual ~SpreadsheetApplication() = default;
    /// Workbooks.Count
    virtual int workbookCount() = 0;
    /// Workbooks.Add(template)
    virtual void addWorkbook(int templateKind) = 0;
    /// WorkSheets item `index` of the last workbook becomes the one worked on.
    virtual void selectWorksheet(int index) = 0;
    /// Columns item `column`, ColumnWidth (get)
    virtual double columnWidth(int column) = 0;
    /// Columns item `column`, ColumnWidth (put)
    virtual void setColumnWidth(int column, double width) = 0;
    /// Cells(row, column) := value: a double, a QDateTime (a date) or a QString.
    virtual void putCell(int row, int column, const QVariant &value) = 0;
    /// WorkBooks item `workbook`, SaveAs(path); throws platform::Error when it cannot be saved.
    virtual void saveAs(int workbook, const QString &path) = 0;
    /// Quit
    virtual void quit() = 0;
};

/// The shipped application: keeps the worksheet in memory and writes it as an Office Open XML
/// workbook at SaveAs (one sheet "Plan1", the widths as set, dates in the short date format).
class XlsxSpreadsheetApplication : public SpreadsheetApplication
{
public:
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
    QMap<int, double> m_widths;
    QMap<QPair<int, int>, QVariant> m_cells;
};

using SpreadsheetApplicationFactory = std::function<std::unique_ptr<SpreadsheetApplication>()>;
/// A new application object ("Excel.Application"): a new instance on every call.
std::unique_ptr<SpreadsheetApplication> createSpreadsheetApplication();
/// Installs another factory (tests); returns the previous one. An empty one restores the shipped.
SpreadsheetApplicationFactory setSpreadsheetApplicationFactory(SpreadsheetApplicationFactory factory);
