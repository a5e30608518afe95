#include "platform/output/Workbook.h"

#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>

namespace platform::output {

namespace {

QString cellName(int row, int column)
{
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

void check(lxw_error error, int row, int column)
{
    if (error != LXW_NO_ERROR)
        throw platform::Error(QStringLiteral("Não foi possível escrever a célula %1 da planilha: %2.")
                                  .arg(cellName(row, column), QString::fromUtf8(lxw_strerror(error))));
}

} // namespace

bool Worksheet::holdsDateTime(const QDateTime &value)
{
    return value.isValid() && value.date().year() >= 1900 && value.date().year() <= 9999;
}

lxw_format *Worksheet::format(const CellStyle &style)
{
    return m_book->format(style);
}

void Worksheet::writeText(int row, int column, const QString &text, const CellStyle &style)
{
    check(worksheet_write_string(m_sheet, row, column, text.toUtf8().constData(), format(style)), row,
          column);
}

void Worksheet::writeNumber(int row, int column, double value, const CellStyle &style)
{
    if (!std::isfinite(value)) // no number a spreadsheet holds
        throw platform::Error(
            QStringLiteral("Não foi possível escrever a célula %1 da planilha: valor inválido.")
                .arg(cellName(row, column)));
    check(worksheet_write_number(m_sheet, row, column, value, format(style)), row, column);
}

void Worksheet::writeDateTime(int row, int column, const QDateTime &value, const CellStyle &style)
{
    if (!holdsDateTime(value))
        throw platform::Error(
            QStringLiteral("Não foi possível escrever a célula %1 da planilha: data inválida.")
                .arg(cellName(row, column)));
    const QTime t = value.time();
    lxw_datetime at{value.date().year(), value.date().month(),          value.date().day(), t.hour(),
                    t.minute(),          t.second() + t.msec() / 1000.0};
    check(worksheet_write_datetime(m_sheet, row, column, &at, format(style)), row, column);
}

void Worksheet::writeFormula(int row, int column, const QString &formula, double result,
                             const CellStyle &style)
{
    check(worksheet_write_formula_num(m_sheet, row, column, formula.toUtf8().constData(), format(style),
                                      result),
          row, column);
}

void Worksheet::writeFormula(int row, int column, const QString &formula, const QString &result,
                             const CellStyle &style)
{
    check(worksheet_write_formula_str(m_sheet, row, column, formula.toUtf8().constData(), format(style),
                                      result.toUtf8().constData()),
          row, column);
}

void Worksheet::setColumnWidth(int column, double width)
{
    check(worksheet_set_column(m_sheet, column, column, width, nullptr), 0, column);
}

void Worksheet::setRowLevel(int row, int level)
{
    lxw_row_col_options options{};
    options.level = uint8_t(std::clamp(level, 0, 7));
    check(worksheet_set_row_opt(m_sheet, row, LXW_DEF_ROW_HEIGHT, nullptr, &options), row, 0);
}

void Worksheet::setSummaryRowsAbove()
{
    worksheet_outline_settings(m_sheet, LXW_TRUE, LXW_FALSE, LXW_TRUE, LXW_FALSE);
}

void Worksheet::freezeRows(int rows)
{
    worksheet_freeze_panes(m_sheet, rows, 0);
}

void Worksheet::setAutoFilter(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    check(worksheet_autofilter(m_sheet, firstRow, firstColumn, lastRow, lastColumn), firstRow, firstColumn);
}

Workbook::Workbook(const QString &path) : m_file(path)
{
    lxw_workbook_options options{};
    m_book = workbook_new_opt(QFile::encodeName(m_file.temporaryPath()).constData(), &options);
    if (!m_book)
        throw WriteError(writeFailure(m_file.targetPath(), ENOMEM));
}

Workbook::~Workbook()
{
    if (m_book)
        lxw_workbook_free(m_book);
}

Worksheet Workbook::addWorksheet(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(m_book, name.isEmpty() ? nullptr : utf8.constData());
    if (!sheet)
        throw platform::Error(QStringLiteral("Nome de planilha inválido: \"%1\".").arg(name));
    return Worksheet(*this, sheet);
}

lxw_format *Workbook::format(const CellStyle &style)
{
    if (style.numberFormat.isEmpty() && !style.bold && style.indent == 0)
        return nullptr;
    const QString key = QStringLiteral("%1|%2|%3").arg(style.numberFormat).arg(style.bold).arg(style.indent);
    if (lxw_format *known = m_formats.value(key))
        return known;
    lxw_format *f = workbook_add_format(m_book);
    if (!style.numberFormat.isEmpty())
        format_set_num_format(f, style.numberFormat.toUtf8().constData());
    if (style.bold)
        format_set_bold(f);
    if (style.indent > 0)
        format_set_indent(f, uint8_t(std::min(style.indent, 15)));
    m_formats.insert(key, f);
    return f;
}

void Workbook::save()
{
    lxw_workbook *book = std::exchange(m_book, nullptr); // closing frees it, whatever the outcome
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR)
        throw WriteError(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.")
                .arg(QDir::toNativeSeparators(m_file.targetPath()), QString::fromUtf8(lxw_strerror(error))));
    m_file.commit();
}

} // namespace platform::output
