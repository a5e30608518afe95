#pragma once

#include "platform/report/Printer.h"

#include <QList>
#include <QPainter>
#include <QPicture>

namespace platform::report {

/// A printer for tests: answers the dialog from its fields, draws every page into a QPicture
/// and records what happened. Never shows a window.
class RecordingPrinter : public Printer
{
public:
    // Answers.
    bool acceptDialog = true;
    int chooseFrom = 0; ///< range the "user" picks in the dialog; 0 = all pages
    int chooseTo = 0;
    int cancelAfterPages = 0; ///< the "user" cancels once this many pages went out; 0 = never

    // Records.
    int dialogsShown = 0;
    int documentsStarted = 0;
    QList<PrintJob> jobs;
    QList<QPicture> printedPages;
    QList<int> printedPageNumbers;
    bool lastCancelled = false;

    bool execDialog(PrintJob &job) override;
    QPainter *begin(const PrintJob &job) override;
    qreal dotsPerMm() const override;
    void newPage() override;
    bool pagePrinted(int pageNumber, int printed, int total) override;
    void end(bool cancelled) override;

private:
    QPicture m_current;
    QPainter m_painter;
};

} // namespace platform::report
