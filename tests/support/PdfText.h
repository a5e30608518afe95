#pragma once

#include <QJsonArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace testpdf {

/// What pdftotext reads from `pdf` (by default "-layout": the text as laid out, pages split by
/// form feeds). Fails the running test, naming why, when the reader is missing, cannot run or
/// ends with an error: a check on the text then cannot pass for want of a reader.
QString pdfText(const QString &pdf, const QStringList &options = {QStringLiteral("-layout")});

/// pdfinfo's fields of `pdf` ("Title" -> its text).
QMap<QString, QString> pdfInfo(const QString &pdf);

/// The top-level bookmarks of `pdf` as qpdf reads them (each with "title", "destpageposfrom1",
/// "kids"). Fails the running test when qpdf is missing.
QJsonArray pdfOutline(const QString &pdf);

} // namespace testpdf
