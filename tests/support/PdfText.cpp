#include "support/PdfText.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace testpdf {

QString pdfText(const QString &pdf, const QStringList &options)
{
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (reader.isEmpty()) {
        QTest::qFail("pdftotext is not installed (scripts/setup installs poppler-utils)", __FILE__, __LINE__);
        return {};
    }
    QProcess process;
    process.start(reader, options + QStringList{pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        const QByteArray why = "pdftotext failed on " + pdf.toUtf8() + ": " + process.readAllStandardError();
        QTest::qFail(why.constData(), __FILE__, __LINE__);
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace testpdf
