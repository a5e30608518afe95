#include "platform/report/PageOutput.h"

#include "platform/Error.h"
#include "platform/report/Printer.h"
#include "platform/report/Units.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QSaveFile>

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

} // namespace

void writePdf(const std::vector<Page> &pages, const PageSetup &setup, const QString &path,
              const QString &title)
{
    // The pages go to a temporary file beside the target, renamed over it only once everything
    // is written: a failed write leaves neither a partial file nor a damaged earlier one.
    const QFileInfo target(path);
    if (target.isDir())
        pdfFailure(path, QStringLiteral("o caminho é uma pasta."));
    if (target.exists() && !target.isFile())
        pdfFailure(path, QStringLiteral("não é um arquivo comum."));
    if (!QFileInfo(target.absolutePath()).isDir())
        pdfFailure(path, QStringLiteral("a pasta não existe."));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        pdfFailure(path, QStringLiteral("sem permissão para criar o arquivo na pasta."));
    bool written = false;
    {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Korva"));
        writer.setResolution(displayListDpi());
        writer.setPageLayout(setup.deviceLayout());
        QPainter painter;
        if (painter.begin(&writer)) {
            const qreal pixelsPerMm = writer.resolution() / 25.4;
            written = true;
            for (size_t i = 0; written && i < pages.size(); ++i) {
                if (i > 0)
                    written = writer.newPage();
                paintPage(painter, pages[i], pixelsPerMm);
            }
            written = painter.end() && written;
        }
    }
    // A write that stops short (a size limit, a full disk) is not always an error of the device:
    // the bytes on disk must be all the bytes written. An uncommitted save file removes its
    // temporary file when it goes.
    if (!written || !file.flush() || file.error() != QFileDevice::NoError || file.size() != file.pos() ||
        !file.commit())
        pdfFailure(path, QStringLiteral("falha ao gravar (disco cheio ou gravação recusada)."));
}

bool printPages(Printer &printer, const std::vector<Page> &pages, const PrintJob &job)
{
    const int count = int(pages.size());
    const int from = job.fromPage > 0 ? job.fromPage : 1;
    const int to = job.toPage > 0 ? qMin(job.toPage, count) : count;
    if (from > to)
        return false;
    QPainter *painter = printer.begin(job);
    if (!painter)
        throw platform::Error(QStringLiteral("Não foi possível iniciar a impressão."));
    const qreal pixelsPerMm = printer.dotsPerMm();
    bool cancelled = false;
    try {
        for (int number = from; number <= to; ++number) {
            if (number > from)
                printer.newPage();
            paintPage(*painter, pages[size_t(number - 1)], pixelsPerMm);
            if (printer.pagePrinted(number, number - from + 1, to - from + 1)) {
                cancelled = number < to;
                break;
            }
        }
    } catch (...) {
        // A printer failing mid-job: the job is abandoned, so the next one starts clean.
        printer.end(true);
        throw;
    }
    printer.end(cancelled);
    return !cancelled;
}

} // namespace platform::report
