#pragma once

#include "platform/report/Printer.h"

#include <QPainter>
#include <QPointer>
#include <QPrinter>

class QProgressDialog;

namespace platform::report {

/// The real printer: QPrintDialog with a page range, QPrinter at high resolution, and a
/// cancel dialog while pages go out.
class SystemPrinter : public Printer
{
public:
    SystemPrinter();
    ~SystemPrinter() override;

    bool execDialog(PrintJob &job) override;
    QPainter *begin(const PrintJob &job) override;
    qreal dotsPerMm() const override;
    void newPage() override;
    bool pagePrinted(int pageNumber, int printed, int total) override;
    void end(bool cancelled) override;

private:
    QPrinter m_printer;
    QPainter m_painter;
    QPointer<QProgressDialog> m_cancelDialog;
};

} // namespace platform::report
