/*
 * Draws report pages one at a time into a PDF on a device, then lengthens the finished bytes with
 * incremental updates. The constructor opens the painter, add() paints a page and collects its
 * bookmarks, and finish() closes painter and writer before append() reads the document back. The
 * information update comes second and is worked out on the document as the outline update left it,
 * so each new trailer points back to the one before.
 */
#include "platform/report/PdfPageStream.h"

#include "platform/Error.h"
#include "platform/report/PageOutput.h"
#include "platform/report/PdfUpdate.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileDevice>
#include <QPdfWriter>

namespace platform::report {

namespace {

[[noreturn]] void drawingFailed()
{
    throw platform::Error(QStringLiteral("Não foi possível desenhar as páginas do relatório em PDF."));
}

/// The document's information dictionary given again, with the author the writer cannot set, as
/// an incremental update. Nothing for a document whose end this cannot read.
QByteArray informationUpdate(const QByteArray &pdf, const platform::output::DocumentProperties &properties)
{
    using platform::report::pdf::textString;
    const std::optional<pdf::Tail> tail = pdf::readTail(pdf);
    if (!tail)
        return {};
    // The new reference replaces the whole dictionary rather than merging with the old one, so
    // title, creator, producer and date are written again too.
    QByteArray info = "<<";
    if (!properties.title.isEmpty())
        info += " /Title " + textString(properties.title);
    if (!properties.author.isEmpty())
        info += " /Author " + textString(properties.author);
    if (!properties.application.isEmpty())
        info += " /Creator " + textString(properties.application);
    info += " /Producer " + textString(QStringLiteral("Qt ") + QString::fromLatin1(qVersion()));
    info += " /CreationDate (D:" +
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)";
    info += " >>";
    // The size is one past the highest number in use, hence the first free number: with /Size 12
    // the new object is 12 and the update writes /Size 13.
    const int number = tail->size;
    return pdf::update(pdf, *tail, {{number, info}}, tail->root, QByteArray::number(number) + " 0 R");
}

} // namespace

PdfPageStream::PdfPageStream(QIODevice &device, const PageSetup &setup,
                             platform::output::DocumentProperties properties, OutlineRule outline)
    : m_device(device), m_properties(std::move(properties)), m_outline(std::move(outline)),
      m_writer(std::make_unique<QPdfWriter>(&device))
{
    m_writer->setTitle(m_properties.title);
    m_writer->setCreator(m_properties.application);
    m_writer->setResolution(displayListDpi());
    m_writer->setPageLayout(setup.deviceLayout());
    if (!m_painter.begin(m_writer.get()))
        drawingFailed();
    m_pixelsPerMm = m_writer->resolution() / 25.4;
}

PdfPageStream::~PdfPageStream()
{
    // A stream dropped without finish(), as when a page throws, still has an active painter, which
    // must end while its writer exists.
    if (m_painter.isActive())
        m_painter.end();
}

void PdfPageStream::add(const Page &page)
{
    // The writer opens with its first page ready, so only later pages ask for a new one.
    if (m_pages > 0 && !m_writer->newPage())
        drawingFailed();
    paintPage(m_painter, page, m_pixelsPerMm);
    m_outline.add(page, m_pages);
    ++m_pages;
}

void PdfPageStream::finish()
{
    // Ending the painter makes the writer put down the document's end, which append() needs to
    // find.
    if (!m_painter.end())
        drawingFailed();
    m_writer.reset();
    if (!m_outline.entries().empty())
        append([this](const QByteArray &pdf) { return outlineUpdate(pdf, m_outline.entries()); });
    // Title and application were already set on the writer; only an author needs this second
    // update.
    if (!m_properties.author.isEmpty())
        append([this](const QByteArray &pdf) { return informationUpdate(pdf, m_properties); });
}

void PdfPageStream::append(const std::function<QByteArray(const QByteArray &)> &update)
{
    QByteArray added;
    if (auto *buffer = qobject_cast<QBuffer *>(&m_device)) {
        added = update(buffer->data());
    } else if (auto *file = qobject_cast<QFileDevice *>(&m_device)) {
        // A write refused on the way is the file's owner's to report, with its cause.
        if (!file->flush() || file->error() != QFileDevice::NoError)
            return;
        // The written pages stay on disk: only the parts the update reads come into memory.
        const qint64 size = file->size();
        uchar *mapped = size > 0 ? file->map(0, size) : nullptr;
        if (!mapped)
            drawingFailed();
        // fromRawData() copies nothing: the array is a view of the mapping and must not be used
        // after unmap().
        added = update(QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(size)));
        file->unmap(mapped);
    } else {
        m_device.seek(0);
        added = update(m_device.readAll());
    }
    if (added.isEmpty())
        return;
    if (!m_device.seek(m_device.size()) || m_device.write(added) != added.size())
        drawingFailed();
}

} // namespace platform::report
