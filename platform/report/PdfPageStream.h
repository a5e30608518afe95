#pragma once

#include "platform/output/DocumentProperties.h"
#include "platform/report/Page.h"
#include "platform/report/PageSetup.h"
#include "platform/report/PdfOutline.h"

#include <QPainter>

#include <functional>
#include <memory>

class QIODevice;
class QPdfWriter;

namespace platform::report {

/// A PDF drawn page by page onto a device as the pages come, holding none of them: what a layout
/// written straight to a file goes through, and what pdfDocument() draws held pages with. The
/// document names its title, author and creating application, and carries an outline of the
/// keyed bands the rule names; both are appended by finish() as incremental updates, which read
/// the written document back (a QBuffer's bytes, a file mapped into memory).
class PdfPageStream
{
public:
    /// Starts the document on `device`, open for reading and writing; throws platform::Error
    /// when the pages cannot be drawn.
    PdfPageStream(QIODevice &device, const PageSetup &setup, platform::output::DocumentProperties properties,
                  OutlineRule outline = {});
    ~PdfPageStream();
    PdfPageStream(const PdfPageStream &) = delete;
    PdfPageStream &operator=(const PdfPageStream &) = delete;

    /// Draws the next page; throws platform::Error when it cannot.
    void add(const Page &page);
    /// Ends the document (an empty one still has a page) and appends its outline and
    /// information; throws platform::Error.
    void finish();
    int pageCount() const { return m_pages; }

private:
    QIODevice &m_device;
    platform::output::DocumentProperties m_properties;
    OutlineCollector m_outline;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    qreal m_pixelsPerMm = 1;
    int m_pages = 0;

    /// Appends what `update` gives for the document written so far (empty: nothing).
    void append(const std::function<QByteArray(const QByteArray &)> &update);
};

} // namespace platform::report
