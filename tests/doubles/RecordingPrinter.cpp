/*
 * Paints a document into QPictures: begin() opens one, newPage() and end() store the one in
 * progress, so n pages leave n pictures.
 */
#include "doubles/RecordingPrinter.h"

namespace platform::report {

bool RecordingPrinter::execDialog(PrintJob &job)
{
    ++dialogsShown;
    if (!acceptDialog)
        return false;
    // The job changes only when the dialog is accepted.
    job.fromPage = chooseFrom;
    job.toPage = chooseTo;
    return true;
}

QPainter *RecordingPrinter::begin(const PrintJob &job)
{
    ++documentsStarted;
    jobs.append(job);
    // Pages belong to the latest document; jobs and counters accumulate.
    printedPages.clear();
    printedPageNumbers.clear();
    m_current = QPicture();
    m_painter.begin(&m_current);
    return &m_painter;
}

qreal RecordingPrinter::dotsPerMm() const
{
    return m_current.logicalDpiY() / 25.4;
}

void RecordingPrinter::newPage()
{
    // The painter must finish before the picture is stored.
    m_painter.end();
    printedPages.append(m_current);
    m_current = QPicture();
    m_painter.begin(&m_current);
}

bool RecordingPrinter::pagePrinted(int pageNumber, int printed, int)
{
    printedPageNumbers.append(pageNumber);
    return cancelAfterPages > 0 && printed >= cancelAfterPages;
}

void RecordingPrinter::end(bool cancelled)
{
    m_painter.end();
    printedPages.append(m_current);
    lastCancelled = cancelled;
}

} // namespace platform::report
