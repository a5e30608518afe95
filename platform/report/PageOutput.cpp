#include "platform/report/PageOutput.h"

#include "platform/Error.h"
#include "platform/output/ReplacedFile.h"
#include "platform/output/WriteProgress.h"
#include "platform/report/PdfOutline.h"
#include "platform/report/PdfPageStream.h"
#include "platform/report/Printer.h"
#include "platform/report/Units.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QPainter>
#include <QPicture>
#include <QBuffer>

namespace platform::report {

int displayListDpi()
{
    static const int dpi = QPicture().logicalDpiY();
    return dpi;
}

void paintPage(QPainter &painter, const Page &page, qreal pixelsPerMm)
{
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    painter.scale(pixelsPerMm / kUnitsPerMm, pixelsPerMm / kUnitsPerMm);
    // The commands set what they draw with; a widget's painter starts with its palette's colours.
    painter.setPen(QPen());
    painter.setBrush(Qt::NoBrush);
    for (const auto &[offset, items] : page.bands)
        items.paint(painter, offset);
    // Texts naming the page count, known once the layout has ended.
    if (page.pageCount && *page.pageCount > 0)
        for (const PageCountText &late : page.countTexts) {
            const QString text = late.text(*page.pageCount);
            painter.setFont(late.font);
            painter.setPen(late.color);
            painter.drawText(late.box(text), late.flags | (late.autoSize ? Qt::TextDontClip : 0), text);
        }
    painter.restore();
}

namespace {

[[noreturn]] void pdfFailure(const QString &path, const QString &reason)
{
    throw platform::Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, reason));
}

/// Draws `pages` into `stream` and finishes it, telling the write's progress after each page.
void addPages(PdfPageStream &stream, const std::vector<Page> &pages)
{
    for (size_t i = 0; i < pages.size(); ++i) {
        stream.add(pages[i]);
        // A stop asked for here leaves nothing written (WriteCancelled).
        platform::output::reportProgress(qint64(i) + 1, qint64(pages.size()));
    }
    stream.finish();
}

} // namespace

QByteArray pdfDocument(const std::vector<Page> &pages, const PageSetup &setup,
                       const platform::output::DocumentProperties &properties, const OutlineRule &outline)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    PdfPageStream stream(buffer, setup, properties, outline);
    addPages(stream, pages);
    return buffer.data();
}

void writePdf(const std::vector<Page> &pages, const PageSetup &setup, const QString &path,
              const platform::output::DocumentProperties &properties, const OutlineRule &outline)
{
    writePdfFile(path, [&](QFileDevice &file) {
        PdfPageStream stream(file, setup, properties, outline);
        addPages(stream, pages);
    });
}

void writePdfFile(const QString &path, const std::function<void(QFileDevice &)> &draw)
{
    const QFileInfo target(path);
    if (target.isDir())
        pdfFailure(path, QStringLiteral("o caminho é uma pasta."));
    if (target.exists() && !target.isFile())
        pdfFailure(path, QStringLiteral("não é um arquivo comum."));
    if (!QFileInfo(target.absolutePath()).isDir())
        pdfFailure(path, QStringLiteral("a pasta não existe."));
    // The pages go to a temporary file beside the target, renamed over it only once everything
    // is written and on disk: a failed write leaves neither a partial file nor a damaged earlier one.
    platform::output::ReplacedFile file(path);
    file.write(draw);
    file.commit();
}

bool printPages(Printer &printer, const std::vector<Page> &pages, const PrintJob &job)
{
    const int count = int(pages.size());
    const int from = job.fromPage > 0 ? job.fromPage : 1;
    const int to = job.toPage > 0 ? qMin(job.toPage, count) : count;
    if (from > to)
        return false;
    // The device's own errors come through as printer errors.
    const auto device = [](auto &&call) {
        try {
            return call();
        } catch (const PrinterError &) {
            throw;
        } catch (const platform::Error &error) {
            throw PrinterError(error.message());
        }
    };
    QPainter *painter = device([&] { return printer.begin(job); });
    if (!painter)
        throw PrinterError(QStringLiteral("Não foi possível iniciar a impressão."));
    const qreal pixelsPerMm = printer.dotsPerMm();
    bool cancelled = false;
    try {
        for (int number = from; number <= to; ++number) {
            if (number > from)
                device([&] { printer.newPage(); });
            paintPage(*painter, pages[size_t(number - 1)], pixelsPerMm);
            if (device([&] { return printer.pagePrinted(number, number - from + 1, to - from + 1); })) {
                cancelled = number < to;
                break;
            }
        }
    } catch (...) {
        // A printer failing mid-job: the job is abandoned, so the next one starts clean.
        printer.end(true);
        throw;
    }
    device([&] { printer.end(cancelled); });
    return !cancelled;
}

} // namespace platform::report
