#pragma once

#include "platform/output/DocumentProperties.h"
#include "platform/report/Page.h"
#include "platform/report/PdfOutline.h"
#include "platform/report/PageSetup.h"

#include <QByteArray>

#include <functional>

#include <vector>

class QFileDevice;
class QPainter;

namespace platform::report {

class Printer;
struct PrintJob;

/// The resolution every device that draws pages is set to (the PDF writer, the printer, the
/// screen through an image when its own differs), so that text lands on the same positions
/// everywhere (vector output loses nothing by it).
int displayListDpi();

/// The one paint path: draws a page's display list with the paper's corner at the painter's
/// origin, at `pixelsPerMm` device pixels per millimetre.
void paintPage(QPainter &painter, const Page &page, qreal pixelsPerMm);

/// The pages as a PDF document (fonts embedded) that names its title, author and creating
/// application, with an outline of the keyed bands the rule names. Throws platform::Error when
/// the pages cannot be drawn. Each page drawn is reported to the thread's ProgressScope
/// (platform/output/WriteProgress.h), whose stop throws WriteCancelled.
QByteArray pdfDocument(const std::vector<Page> &pages, const PageSetup &setup,
                       const platform::output::DocumentProperties &properties, const OutlineRule &outline = {});

/// Writes pdfDocument() to a file, through a temporary file in the same folder that replaces the
/// target only when complete. Throws platform::Error when the file cannot be written (a folder, a
/// device, a missing folder, a failed write); nothing is left behind then.
void writePdf(const std::vector<Page> &pages, const PageSetup &setup, const QString &path,
              const platform::output::DocumentProperties &properties, const OutlineRule &outline = {});

/// Writes a PDF to a file as `draw` puts it on the device it is given (a PdfPageStream on it,
/// page by page: each page reaches the file as it is drawn), with writePdf()'s checks and
/// temporary file. Throws platform::Error; nothing is left behind then.
void writePdfFile(const QString &path, const std::function<void(QFileDevice &)> &draw);

/// Sends the job's page range to the printer; false when nothing went out or the user cancelled.
/// Throws platform::Error when the printer cannot start.
bool printPages(Printer &printer, const std::vector<Page> &pages, const PrintJob &job);

} // namespace platform::report
