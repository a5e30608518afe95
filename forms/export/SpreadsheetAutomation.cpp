/*
 * Keeps one worksheet in memory and writes it to disk only when it is saved. Widths and cells
 * collect in two maps keyed from 1, and saveAs replays them into a new workbook that counts from
 * 0. addWorkbook empties both maps, so it has to come before the filling. Callers get their
 * application object from a factory that can be swapped at run time.
 */
#include "forms/export/SpreadsheetAutomation.h"

#include "platform/format/Format.h"
#include "platform/output/Workbook.h"

#include <QDateTime>

namespace {

SpreadsheetApplicationFactory shippedFactory()
{
    return [] { return std::make_unique<XlsxSpreadsheetApplication>(); };
}

SpreadsheetApplicationFactory &factoryHolder()
{
    // Built on first use, so it is ready even for a call made during static initialisation. It is
    // returned by reference so that the setter can replace it in place.
    static SpreadsheetApplicationFactory factory = shippedFactory();
    return factory;
}

} // namespace

std::unique_ptr<SpreadsheetApplication> createSpreadsheetApplication()
{
    return factoryHolder()();
}

SpreadsheetApplicationFactory setSpreadsheetApplicationFactory(SpreadsheetApplicationFactory factory)
{
    // A copy, taken before the holder is overwritten, so the caller can put it back later.
    auto previous = factoryHolder();
    factoryHolder() = factory ? std::move(factory) : shippedFactory();
    return previous;
}

int XlsxSpreadsheetApplication::workbookCount()
{
    return m_workbooks;
}

void XlsxSpreadsheetApplication::addWorkbook(int)
{
    ++m_workbooks;
    m_widths.clear();
    m_cells.clear();
}

void XlsxSpreadsheetApplication::selectWorksheet(int) {}

double XlsxSpreadsheetApplication::columnWidth(int column)
{
    // A width that was never set reads as the default without being stored, so saveAs writes only
    // the widths that were set.
    return m_widths.value(column, defaultColumnWidth);
}

void XlsxSpreadsheetApplication::setColumnWidth(int column, double width)
{
    m_widths[column] = width;
}

void XlsxSpreadsheetApplication::putCell(int row, int column, const QVariant &value)
{
    m_cells[{row, column}] = value;
}

void XlsxSpreadsheetApplication::saveAs(int, const QString &path)
{
    platform::output::Workbook book(path);
    platform::output::Worksheet sheet = book.addWorksheet(QStringLiteral("Plan1"));
    for (auto it = m_widths.cbegin(); it != m_widths.cend(); ++it)
        sheet.setColumnWidth(it.key() - 1, it.value());
    const platform::output::CellStyle date{QStringLiteral("dd/mm/yyyy")};
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        // Keys count from 1 and the sheet from 0: the cell put at (1, 1) is written at (0, 0).
        const int row = it.key().first - 1;
        const int column = it.key().second - 1;
        const QVariant &value = it.value();
        // The stored type decides, not the content: a QString "12" stays text, and only a double
        // becomes a number.
        if (value.typeId() == QMetaType::Double)
            sheet.writeNumber(row, column, value.toDouble());
        else if (value.typeId() == QMetaType::QDateTime &&
                 platform::output::Worksheet::holdsDateTime(value.toDateTime()))
            sheet.writeDateTime(row, column, value.toDateTime(), date);
        else if (value.typeId() == QMetaType::QDateTime) // a date no spreadsheet holds: its text
            sheet.writeText(row, column, platform::format::dateTimeToStr(value.toDateTime()));
        else
            sheet.writeText(row, column, value.toString());
    }
    book.save();
}

void XlsxSpreadsheetApplication::quit() {}
