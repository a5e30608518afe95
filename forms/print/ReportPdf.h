#pragma once

class QString;
class QWidget;

namespace platform::report {
class Report;
}

/// Writes the report's pages to the PDF file `path` as the batch writes them (its document
/// properties and outline), whole or not at all, with a progress bar and "Cancelar" over `parent`
/// when it takes long (writeWithProgress). What the report still lays out is laid out first; a
/// report never laid out is generated. False when the user cancelled: an earlier file at `path`
/// is kept whole. Throws platform::Error when the file cannot be written.
bool writeReportPdf(platform::report::Report &report, const QString &path, QWidget *parent);
