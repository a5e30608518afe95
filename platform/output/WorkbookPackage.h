#pragma once

#include <QByteArray>
#include <QString>

namespace platform::output {

/// The workbook package `xlsx` with the program named in its extended properties
/// (docProps/app.xml) replaced by `application`; the writer library always names another one.
/// A package this cannot read comes back unchanged.
QByteArray withApplication(const QByteArray &xlsx, const QString &application);

} // namespace platform::output
