/*
 * Replaces a spreadsheet program with a log: each call adds a line of text before it acts, so a
 * test can compare the whole sequence as strings. Workbooks, widths and cells are kept only as far
 * as later calls or checks need them.
 */
#include "doubles/RecordingSpreadsheetApplication.h"

#include <QDateTime>

namespace {

// Puts the value's type in front, so a number and the same digits as text differ: 7.0 gives
// "double:7", the string gives "text:7".
QString describe(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double)
        return QStringLiteral("double:") + QString::number(value.toDouble(), 'g', 15);
    if (value.typeId() == QMetaType::QDateTime)
        return QStringLiteral("date:") + value.toDateTime().toString(Qt::ISODate);
    return QStringLiteral("text:") + value.toString();
}

} // namespace

int RecordingSpreadsheetApplication::workbookCount()
{
    calls << QStringLiteral("workbookCount");
    return m_workbooks;
}

void RecordingSpreadsheetApplication::addWorkbook(int templateKind)
{
    calls << QStringLiteral("addWorkbook %1").arg(templateKind);
    // Seen by the next workbookCount().
    ++m_workbooks;
}

void RecordingSpreadsheetApplication::selectWorksheet(int index)
{
    calls << QStringLiteral("selectWorksheet %1").arg(index);
}

double RecordingSpreadsheetApplication::columnWidth(int column)
{
    calls << QStringLiteral("columnWidth %1").arg(column);
    // A width set earlier is returned; other columns give the default.
    return widths.value(column, defaultColumnWidth);
}

void RecordingSpreadsheetApplication::setColumnWidth(int column, double width)
{
    calls << QStringLiteral("setColumnWidth %1 %2").arg(column).arg(width);
    widths[column] = width;
}

void RecordingSpreadsheetApplication::putCell(int row, int column, const QVariant &value)
{
    calls << QStringLiteral("putCell %1 %2 %3").arg(row).arg(column).arg(describe(value));
    cells[{row, column}] = value;
}

void RecordingSpreadsheetApplication::saveAs(int workbook, const QString &path)
{
    calls << QStringLiteral("saveAs %1 %2").arg(workbook).arg(path);
}

void RecordingSpreadsheetApplication::quit()
{
    calls << QStringLiteral("quit");
}
