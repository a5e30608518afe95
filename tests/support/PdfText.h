#pragma once

#include <QString>
#include <QStringList>

namespace testpdf {

/// What pdftotext reads from `pdf` (by default "-layout": the text as laid out, pages split by
/// form feeds). Fails the running test, naming why, when the reader is missing, cannot run or
/// ends with an error: a check on the text then cannot pass for want of a reader.
QString pdfText(const QString &pdf, const QStringList &options = {QStringLiteral("-layout")});

} // namespace testpdf
