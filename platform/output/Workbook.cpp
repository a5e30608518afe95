/*
 * Builds a spreadsheet with libxlsxwriter and hands over the finished package as bytes or as a
 * file. Where the library returns an error code, Worksheet throws an error naming the cell, and
 * the cell writers first report their row to the write's progress. The library puts its package in
 * a memory file; content() closes the library's workbook, reads that file back and passes the
 * bytes through the package rewrites. save() sends the result to the ReplacedFile and commits it.
 * Cells have to be written before content() or save(), since both end the library's workbook.
 */
#include "platform/output/Workbook.h"

#include "platform/output/WorkbookPackage.h"
#include "platform/output/WriteProgress.h"

#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::output {

namespace {

QString cellName(int row, int column)
{
    // Letters come out last one first, hence the prepend, and there is no zero digit, hence c - 1.
    // Column 27: c = 28 gives "B", then c = 1 gives "A", so row 0 reads "AB1".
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

/// The text as a cell holds it: at most kCellCharacters characters (code points, as the writer
/// counts them), a longer one cut and ended with "…".
QString cellText(const QString &text)
{
    // size() counts UTF-16 units, never fewer than the characters, so a text this short surely
    // fits.
    if (text.size() <= Worksheet::kCellCharacters)
        return text;
    qsizetype at = 0;
    // A surrogate pair moves two units but counts as one character, so the cut never falls inside
    // a pair. Stopping one short of the limit leaves room for the "…".
    for (int kept = 0; at < text.size() && kept < Worksheet::kCellCharacters - 1; ++kept)
        at += text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    // Many units need not mean many characters: 20000 emoji take 40000 units, yet the loop reaches
    // the end and the text stays whole.
    if (at >= text.size())
        return text;
    return text.left(at) + QChar(0x2026);
}

void Worksheet::advance(int row)
{
    // Each row begun is a step of the write, counted across the sheets.
    if (m_sheet == m_book->m_lastSheet && row == m_book->m_lastRow)
        return;
    // The state sits in the Workbook because its sheets share one count. Only the last row is
    // remembered, so going back counts again: rows 0, 0, 1, 0 of one sheet report 1, 2, 3.
    m_book->m_lastSheet = m_sheet;
    m_book->m_lastRow = row;
    reportProgress(++m_book->m_rowsBegun, 0);
}

void Worksheet::writeText(int row, int column, const QString &text, const CellStyle &style)
{
    // Comes before the cell is written, so a stop asked for by the callback throws with this cell
    // still unwritten.
    advance(row);
    check(worksheet_write_string(m_sheet, row, column, cellText(text).toUtf8().constData(), format(style)),
          row, column);
}

void Worksheet::writeFileLink(int row, int column, const QString &file, const QString &text,
                              const CellStyle &style)
{
    advance(row);
    // The "external:" prefix makes the library store a link to a file instead of a web address.
    const QByteArray url = "external:" + file.toUtf8();
    const QByteArray shown = cellText(text).toUtf8();
    check(worksheet_write_url_opt(m_sheet, row, column, url.constData(), format(style), shown.constData(), nullptr),
          row, column);
    // The writer shows its own form of the path (with backslashes); the link stays beneath the text.
    check(worksheet_write_string(m_sheet, row, column, shown.constData(), format(style)), row, column);
}

void Worksheet::writeNumber(int row, int column, double value, const CellStyle &style)
{
    advance(row);
    if (!std::isfinite(value)) // no number a spreadsheet holds
        throw platform::Error(
            QStringLiteral("Não foi possível escrever a célula %1 da planilha: valor inválido.")
                .arg(cellName(row, column)));
    check(worksheet_write_number(m_sheet, row, column, value, format(style)), row, column);
}

void Worksheet::writeDateTime(int row, int column, const QDateTime &value, const CellStyle &style)
{
    advance(row);
    if (!holdsDateTime(value))
        throw platform::Error(
            QStringLiteral("Não foi possível escrever a célula %1 da planilha: data inválida.")
                .arg(cellName(row, column)));
    const QTime t = value.time();
    // The date's own clock fields are taken, with no change of time zone. Milliseconds become part
    // of the seconds: 5 s and 250 ms give 5.25.
    lxw_datetime at{value.date().year(), value.date().month(),          value.date().day(), t.hour(),
                    t.minute(),          t.second() + t.msec() / 1000.0};
    check(worksheet_write_datetime(m_sheet, row, column, &at, format(style)), row, column);
}

void Worksheet::writeFormula(int row, int column, const QString &formula, double result,
                             const CellStyle &style)
{
    advance(row);
    check(worksheet_write_formula_num(m_sheet, row, column, formula.toUtf8().constData(), format(style),
                                      result),
          row, column);
}

void Worksheet::writeFormula(int row, int column, const QString &formula, const QString &result,
                             const CellStyle &style)
{
    advance(row);
    check(worksheet_write_formula_str(m_sheet, row, column, formula.toUtf8().constData(), format(style),
                                      result.toUtf8().constData()),
          row, column);
}

void Worksheet::setColumnWidth(int column, double width)
{
    // A column has no row of its own, so an error names its first cell: column 2 is reported as
    // "C1".
    check(worksheet_set_column(m_sheet, column, column, width, nullptr), 0, column);
}

void Worksheet::setRowLevel(int row, int level)
{
    lxw_row_col_options options{};
    // Clamped before narrowing: 300 becomes 7, where a bare cast to eight bits would give 44.
    options.level = uint8_t(std::clamp(level, 0, 7));
    check(worksheet_set_row_opt(m_sheet, row, LXW_DEF_ROW_HEIGHT, nullptr, &options), row, 0);
}

void Worksheet::setSummaryRowsAbove()
{
    // In order: outline shown, buttons not below the group, buttons to the right for columns, no
    // automatic styles.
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

Workbook::Workbook(const QString &path) : m_file(std::in_place, path)
{
    open();
}

// Leaves m_file empty, so path() falls back to the name and the result is fetched with content(),
// not save().
Workbook::Workbook(const QString &name, std::nullptr_t) : m_name(name)
{
    open();
}

void Workbook::open()
{
    // The library writes the package to a file it names: a file in memory, so that its own
    // failures cannot be a full disk, and the one write to disk is ours.
    m_package = ::memfd_create("korva-planilha", MFD_CLOEXEC);
    if (m_package < 0)
        throw WriteError(writeFailure(path(), errno));
    lxw_workbook_options options{};
    // Opening this name reaches the same memory file, so the library can work by file name while
    // m_package stays open for reading the package back.
    m_book =
        workbook_new_opt(QStringLiteral("/proc/self/fd/%1").arg(m_package).toLatin1().constData(), &options);
    if (!m_book)
        throw WriteError(writeFailure(path(), ENOMEM));
}

Workbook::~Workbook()
{
    // Still set only when content() has not closed the workbook; closing frees it and content()
    // clears the pointer first, so it is not freed twice.
    if (m_book)
        lxw_workbook_free(m_book);
    if (m_package >= 0)
        ::close(m_package);
}

Worksheet Workbook::addWorksheet(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    // A null name asks the library for its default one.
    lxw_worksheet *sheet = workbook_add_worksheet(m_book, name.isEmpty() ? nullptr : utf8.constData());
    if (!sheet)
        throw platform::Error(QStringLiteral("Nome de planilha inválido: \"%1\".").arg(name));
    // The Worksheet keeps a pointer to this Workbook and must not outlive it.
    return Worksheet(*this, sheet);
}

// Equal styles share one format, since each format added stays in the library's workbook until
// that ends. The cached pointers belong to that workbook.
lxw_format *Workbook::format(const CellStyle &style)
{
    // Null stands for the library's default format, so plain cells add none.
    if (style.numberFormat.isEmpty() && !style.bold && style.indent == 0)
        return nullptr;
    // "0.00" in bold with indent 2 gives the key "0.00|1|2".
    const QString key = QStringLiteral("%1|%2|%3").arg(style.numberFormat).arg(style.bold).arg(style.indent);
    if (lxw_format *known = m_formats.value(key))
        return known;
    lxw_format *f = workbook_add_format(m_book);
    if (!style.numberFormat.isEmpty())
        format_set_num_format(f, style.numberFormat.toUtf8().constData());
    if (style.bold)
        format_set_bold(f);
    // Indents above 15 are taken as 15; a negative one leaves the format without indent.
    if (style.indent > 0)
        format_set_indent(f, uint8_t(std::min(style.indent, 15)));
    m_formats.insert(key, f);
    return f;
}

namespace {

/// Standard error silenced while alive: the writer library prints its failures there, in English,
/// beside the message the user gets.
class QuietStandardError
{
public:
    QuietStandardError()
    {
        // Text buffered earlier still belongs on the real standard error, so it goes out before
        // the switch.
        std::fflush(stderr);
        m_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Without both descriptors the switch is skipped and standard error stays as it was,
        // because it could not be restored later.
        if (m_saved >= 0 && null >= 0)
            ::dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~QuietStandardError()
    {
        // Flushed before the restore, so that what the library left in the buffer goes to
        // /dev/null too.
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
    }
    QuietStandardError(const QuietStandardError &) = delete;
    QuietStandardError &operator=(const QuietStandardError &) = delete;

private:
    int m_saved = -1;
};

QByteArray readWhole(int fd)
{
    QByteArray bytes;
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return bytes;
    bytes.resize(qsizetype(st.st_size));
    qsizetype at = 0;
    while (at < bytes.size()) {
        // pread takes its own offset, so the position of the descriptor does not matter. A short
        // read just goes round the loop again.
        const ssize_t n = ::pread(fd, bytes.data() + at, size_t(bytes.size() - at), off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        // An error or an early end gives an empty result, which content() reports as a failure
        // instead of passing on a truncated package.
        if (n <= 0)
            return {};
        at += n;
    }
    return bytes;
}

} // namespace

QByteArray Workbook::content()
{
    if (!m_book)
        throw WriteError(
            QStringLiteral("A planilha \"%1\" já foi gravada.").arg(QDir::toNativeSeparators(path())));
    // Named locals keep the UTF-8 bytes alive while the properties struct points into them.
    const QByteArray title = m_properties.title.toUtf8();
    const QByteArray author = m_properties.author.toUtf8();
    lxw_doc_properties properties{};
    properties.title = m_properties.title.isEmpty() ? nullptr : const_cast<char *>(title.constData());
    properties.author = m_properties.author.isEmpty() ? nullptr : const_cast<char *>(author.constData());
    workbook_set_properties(m_book, &properties);

    lxw_workbook *book = std::exchange(m_book, nullptr); // closing frees it, whatever the outcome
    lxw_error error;
    int cause;
    {
        QuietStandardError quiet;
        // Cleared so that an older error is not taken for the cause of a failed close.
        errno = 0;
        error = workbook_close(book);
        // Copied before the scope ends, as the calls that restore standard error may change errno.
        cause = errno;
    }
    if (error != LXW_NO_ERROR)
        // Only the library's scratch files touch a disk here (the system's temporary folder).
        throw WriteError(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": falha ao montar a planilha "
                           "(%2).")
                .arg(QDir::toNativeSeparators(path()),
                     cause == ENOSPC || cause == EDQUOT ? QStringLiteral("não há espaço na pasta temporária")
                     : cause == EFBIG  ? QStringLiteral("a planilha passa do tamanho permitido")
                     : cause == ENOMEM ? QStringLiteral("falta memória")
                                       : QStringLiteral("erro %1 do sistema").arg(cause)));
    QByteArray bytes = readWhole(m_package);
    if (bytes.isEmpty())
        throw WriteError(writeFailure(path(), errno ? errno : EIO));
    if (!m_properties.application.isEmpty())
        bytes = withApplication(bytes, m_properties.application);
    // Works on the bytes left by the step above, so both rewrites end up in the result.
    return withSlashedFileLinks(bytes);
}

void Workbook::save()
{
    if (!m_file)
        throw WriteError(
            QStringLiteral("A planilha \"%1\" já foi gravada.").arg(QDir::toNativeSeparators(path())));
    // content() throws before anything is written, and commit() is reached only after a full
    // write. A second save() fails in content(), the library's workbook being gone.
    m_file->write(content());
    m_file->commit();
}

} // namespace platform::output
