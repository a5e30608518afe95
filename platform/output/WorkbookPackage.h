#pragma once

#include <QByteArray>
#include <QString>

namespace platform::output {

/// The workbook package `xlsx` with the program named in its extended properties
/// (docProps/app.xml) replaced by `application`; the writer library always names another one.
/// A package this cannot read comes back unchanged.
QByteArray withApplication(const QByteArray &xlsx, const QString &application);

/// The package `xlsx` with the targets of its links to files written with "/" (the writer library
/// writes "\\", which only Windows reads): a relative path then resolves from the workbook's folder
/// everywhere.
QByteArray withSlashedFileLinks(const QByteArray &xlsx);

} // namespace platform::output
