/*
 * Brings a report's layout to its end and writes the pages to a PDF under a progress display that
 * can be cancelled.
 */
#include "forms/print/ReportPdf.h"

#include "forms/print/WriteProgressDialog.h"
#include "platform/report/PageOutput.h"
#include "platform/report/Report.h"

#include <QFileInfo>
#include <QString>

bool writeReportPdf(platform::report::Report &report, const QString &path, QWidget *parent)
{
    // A layout under way is completed, not restarted, and pages already finished are used as they
    // are.
    if (report.isGenerating())
        report.finishGeneration();
    else if (report.pageCount() == 0)
        report.generate();
    return writeWithProgress(QStringLiteral("Gravando o PDF %1…").arg(QFileInfo(path).fileName()), parent, [&] {
        platform::report::writePdf(report.pages(), report.pageSetup(), path, report.documentProperties(),
                                   report.outline());
    });
}
