#include "platform/report/PageOutput.h"

#include "platform/Error.h"
#include "platform/output/ReplacedFile.h"
#include "platform/report/Printer.h"
#include "platform/report/Units.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QBuffer>
#include <QDateTime>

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

/// A PDF text string: UTF-16BE with its byte order mark, in hex.
QByteArray pdfText(const QString &text)
{
    QByteArray utf16("\xfe\xff", 2);
    for (const QChar c : text) {
        utf16 += char(c.unicode() >> 8);
        utf16 += char(c.unicode() & 0xff);
    }
    return '<' + utf16.toHex() + '>';
}

/// The document's information dictionary given again, with the author the writer cannot set, as
/// an incremental update (the standard way to change a written PDF: the original bytes stay).
/// A document whose end this cannot read comes back unchanged.
QByteArray withInformation(const QByteArray &pdf, const platform::output::DocumentProperties &properties)
{
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    const qsizetype trailer = pdf.lastIndexOf("trailer");
    if (startxref < 0 || trailer < 0 || trailer > startxref)
        return pdf;
    bool ok = false;
    const qlonglong previous =
        pdf.mid(startxref + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    const QByteArray dictionary = pdf.mid(trailer, startxref - trailer);
    const qsizetype size = dictionary.indexOf("/Size");
    const qsizetype root = dictionary.indexOf("/Root");
    if (!ok || size < 0 || root < 0)
        return pdf;
    bool sizeOk = false;
    const int objects = dictionary.mid(size + 5, 16).simplified().split(' ').value(0).toInt(&sizeOk);
    const QList<QByteArray> rootRef = dictionary.mid(root + 5, 32).simplified().split(' ');
    if (!sizeOk || objects <= 0 || rootRef.size() < 3)
        return pdf;

    QByteArray update = pdf.endsWith('\n') ? QByteArray() : QByteArray("\n");
    const qsizetype objectAt = pdf.size() + update.size();
    update += QByteArray::number(objects) + " 0 obj\n<<";
    if (!properties.title.isEmpty())
        update += " /Title " + pdfText(properties.title);
    if (!properties.author.isEmpty())
        update += " /Author " + pdfText(properties.author);
    if (!properties.application.isEmpty())
        update += " /Creator " + pdfText(properties.application);
    update += " /Producer " + pdfText(QStringLiteral("Qt ") + QString::fromLatin1(qVersion()));
    update += " /CreationDate (D:" +
              QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)";
    update += " >>\nendobj\n";
    const qsizetype xrefAt = pdf.size() + update.size();
    update += "xref\n" + QByteArray::number(objects) + " 1\n" +
              QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n \n";
    update += "trailer\n<< /Size " + QByteArray::number(objects + 1) + " /Root " + rootRef.at(0) + ' ' +
              rootRef.at(1) + " R /Info " + QByteArray::number(objects) + " 0 R /Prev " +
              QByteArray::number(previous) + " >>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return pdf + update;
}

} // namespace

QByteArray pdfDocument(const std::vector<Page> &pages, const PageSetup &setup,
                       const platform::output::DocumentProperties &properties)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bool drawn = false;
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(properties.title);
        writer.setCreator(properties.application);
        writer.setResolution(displayListDpi());
        writer.setPageLayout(setup.deviceLayout());
        QPainter painter;
        if (painter.begin(&writer)) {
            const qreal pixelsPerMm = writer.resolution() / 25.4;
            drawn = true;
            for (size_t i = 0; drawn && i < pages.size(); ++i) {
                if (i > 0)
                    drawn = writer.newPage();
                paintPage(painter, pages[i], pixelsPerMm);
            }
            drawn = painter.end() && drawn;
        }
    }
    if (!drawn)
        throw platform::Error(QStringLiteral("Não foi possível desenhar as páginas do relatório em PDF."));
    return properties.author.isEmpty() ? buffer.data() : withInformation(buffer.data(), properties);
}

void writePdf(const std::vector<Page> &pages, const PageSetup &setup, const QString &path,
              const platform::output::DocumentProperties &properties)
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
    file.write(pdfDocument(pages, setup, properties));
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
