#pragma once

#include "platform/output/DocumentProperties.h"
#include "platform/output/ReplacedFile.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace platform::output {

/// How a cell looks: a number format (spreadsheet syntax), bold, indent steps.
struct CellStyle
{
    QString numberFormat;
    bool bold = false;
    int indent = 0;
};

class Workbook;

/// One worksheet of a Workbook; rows and columns count from 0. Every call throws
/// platform::Error when the writer refuses it (a row out of range).
class Worksheet
{
public:
    /// The most characters a cell holds.
    static constexpr int kCellCharacters = 32767;
    /// A text longer than a cell holds is cut, ending in "…".
    void writeText(int row, int column, const QString &text, const CellStyle &style = {});
    void writeNumber(int row, int column, double value, const CellStyle &style = {});
    /// A date-time value; dates before 1900 (which spreadsheets cannot hold) are refused.
    void writeDateTime(int row, int column, const QDateTime &value, const CellStyle &style = {});
    /// A formula with the result it computes now (readers that do not calculate show it).
    void writeFormula(int row, int column, const QString &formula, double result,
                      const CellStyle &style = {});
    void writeFormula(int row, int column, const QString &formula, const QString &result,
                      const CellStyle &style = {});
    /// A link to a file named relative to the workbook's folder, shown as `text`.
    void writeFileLink(int row, int column, const QString &file, const QString &text,
                       const CellStyle &style = {});
    /// Column width in characters.
    void setColumnWidth(int column, double width);
    /// The row's outline level (0 to 7; higher levels are taken as 7).
    void setRowLevel(int row, int level);
    /// Outline buttons on the row above each group (a chart prints its totals first).
    void setSummaryRowsAbove();
    void freezeRows(int rows);
    void setAutoFilter(int firstRow, int firstColumn, int lastRow, int lastColumn);

    /// True when a date-time can be written as a date value.
    static bool holdsDateTime(const QDateTime &value);

private:
    friend class Workbook;
    Worksheet(Workbook &book, lxw_worksheet *sheet) : m_book(&book), m_sheet(sheet) {}
    lxw_format *format(const CellStyle &style);
    /// Reports a row begun to the write's progress (WriteProgress); throws WriteCancelled.
    void advance(int row);

    Workbook *m_book;
    lxw_worksheet *m_sheet;
};

/// An Office Open XML workbook written to `path` whole or not at all (through ReplacedFile):
/// build the sheets, then save(). Dropped without save(), it leaves nothing behind. The writer
/// library builds the package in memory; only whole content reaches the file. Each row begun is
/// reported to the thread's ProgressScope, whose stop leaves the target untouched.
class Workbook
{
public:
    /// Checks the path and prepares the temporary file; throws WriteError.
    explicit Workbook(const QString &path);
    /// A workbook kept in memory (see content()); `name` is what messages call it.
    explicit Workbook(const QString &name, std::nullptr_t);
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    /// Adds a worksheet at the end; an empty name takes the writer's default ("Sheet2", ...).
    Worksheet addWorksheet(const QString &name = {});
    void setProperties(const DocumentProperties &properties) { m_properties = properties; }
    /// Writes the file and puts it in place; throws WriteError.
    void save();
    /// Ends the workbook and returns the file's bytes; throws WriteError. Nothing more can be added.
    QByteArray content();

    QString path() const { return m_file ? m_file->targetPath() : m_name; }

private:
    friend class Worksheet;
    lxw_format *format(const CellStyle &style);

    std::optional<ReplacedFile> m_file;
    QString m_name;
    int m_package = -1; ///< where the writer library puts the package
    lxw_workbook *m_book = nullptr;
    QHash<QString, lxw_format *> m_formats;
    DocumentProperties m_properties;
    // The rows begun so far, for the write's progress.
    lxw_worksheet *m_lastSheet = nullptr;
    int m_lastRow = -1;
    qint64 m_rowsBegun = 0;

    void open();
};

} // namespace platform::output
