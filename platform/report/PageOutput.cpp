#include "platform/report/PageOutput.h"

#include "platform/Error.h"
#include "platform/report/Printer.h"
#include "platform/report/Units.h"

#include <QPainter>
#include <QPdfWriter>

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
    // A picture records state changes only, so it must start from the state it was recorded in
    // (a widget's painter starts with its palette's colours).
    painter.setPen(QPen());
    painter.setBrush(Qt::NoBrush);
    painter.setFont(QFont());
    painter.drawPicture(0, 0, page.picture);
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

void writePdf(const std::vector<Page> &pages, const PageSetup &setup, const QString &path,
              const QString &title)
{
    QPdfWriter writer(path);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Korva"));
    writer.setResolution(displayListDpi());
    writer.setPageLayout(setup.deviceLayout());
    QPainter painter;
    if (!painter.begin(&writer))
        throw platform::Error(QStringLiteral("Não foi possível criar o arquivo \"%1\".").arg(path));
    const qreal pixelsPerMm = writer.resolution() / 25.4;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        paintPage(painter, pages[i], pixelsPerMm);
    }
    painter.end();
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
    for (int number = from; number <= to; ++number) {
        if (number > from)
            printer.newPage();
        paintPage(*painter, pages[size_t(number - 1)], pixelsPerMm);
        if (printer.pagePrinted(number, number - from + 1, to - from + 1)) {
            cancelled = number < to;
            break;
        }
    }
    printer.end(cancelled);
    return !cancelled;
}

} // namespace platform::report
