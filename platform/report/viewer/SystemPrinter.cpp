/*
 * Sends a report's pages to a QPrinter through one painter the caller draws on. The calls run in
 * order: execDialog may narrow the job's page range, begin sets up the printer and opens the
 * painter, newPage separates pages, pagePrinted reports progress and asks whether to stop, and end
 * closes the run. The cancel dialog exists only between begin and end, and only when the job asks
 * for it.
 */
#include "platform/report/viewer/SystemPrinter.h"

#include "platform/report/PageOutput.h"

#include <QApplication>
#include <QPrintDialog>
#include <QProgressDialog>

namespace platform::report {

SystemPrinter::SystemPrinter() : m_printer(QPrinter::HighResolution) {}

SystemPrinter::~SystemPrinter()
{
    delete m_cancelDialog;
}

bool SystemPrinter::execDialog(PrintJob &job)
{
    // Set before the dialog opens, so that it starts from the report's own paper.
    m_printer.setPageLayout(job.pageSetup.deviceLayout());
    QPrintDialog dialog(&m_printer, QApplication::activeWindow());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    // Without a page count yet, the range is left open up to 9999.
    dialog.setMinMax(1, job.pageCount > 0 ? job.pageCount : 9999);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (m_printer.printRange() == QPrinter::PageRange) {
        job.fromPage = m_printer.fromPage();
        job.toPage = m_printer.toPage();
    } else {
        // 0 to 0 stands for no range. A refused dialog returns earlier and leaves the job's range
        // as it was.
        job.fromPage = job.toPage = 0;
    }
    return true;
}

QPainter *SystemPrinter::begin(const PrintJob &job)
{
    m_printer.setFullPage(true);
    m_printer.setPageLayout(job.pageSetup.deviceLayout());
    m_printer.setDocName(job.documentName);
    // The range is applied by the caller; the printer must not skip pages itself.
    m_printer.setPrintRange(QPrinter::AllPages);
    // Has to come before the painter begins, as QPrinter's resolution can't change during a run;
    // dotsPerMm() then follows it, so 254 dpi gives 10 dots per millimetre.
    m_printer.setResolution(displayListDpi());
    if (!m_painter.begin(&m_printer))
        return nullptr;
    if (job.showCancelDialog) {
        // A range of 0 to 0 shows a busy bar until pagePrinted() sets the real total.
        m_cancelDialog = new QProgressDialog(QStringLiteral("Imprimindo..."), QStringLiteral("Cancelar"), 0,
                                             0, QApplication::activeWindow());
        m_cancelDialog->setWindowTitle(QStringLiteral("Imprimindo"));
        m_cancelDialog->setWindowModality(Qt::ApplicationModal);
        m_cancelDialog->setMinimumDuration(0);
        m_cancelDialog->show();
    }
    return &m_painter;
}

qreal SystemPrinter::dotsPerMm() const
{
    return m_printer.resolution() / 25.4;
}

void SystemPrinter::newPage()
{
    m_printer.newPage();
}

bool SystemPrinter::pagePrinted(int, int printed, int total)
{
    if (!m_cancelDialog)
        return false;
    m_cancelDialog->setMaximum(total);
    m_cancelDialog->setValue(printed);
    m_cancelDialog->setLabelText(QStringLiteral("Imprimindo página %1 de %2").arg(printed).arg(total));
    // Lets the click on the cancel button arrive while pages are being produced. The pointer is
    // tested again afterwards because the events may have destroyed the dialog.
    QCoreApplication::processEvents();
    return m_cancelDialog && m_cancelDialog->wasCanceled();
}

void SystemPrinter::end(bool cancelled)
{
    // Aborting comes before the painter ends, since ending it would complete the job.
    if (cancelled)
        m_printer.abort();
    if (m_painter.isActive())
        m_painter.end();
    // The QPointer turns null here, so the destructor's delete does nothing afterwards.
    delete m_cancelDialog;
}

} // namespace platform::report
