/*
 * Runs the command-line tools pdftotext, pdfinfo and qpdf on a PDF and turns their standard output
 * into text, a field map and a JSON array for checks. Each call starts its own process and blocks
 * until that ends or the wait runs out.
 */
#include "support/PdfText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace testpdf {

QString pdfText(const QString &pdf, const QStringList &options)
{
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (reader.isEmpty()) {
        // qFail only records the failure and does not leave the function, hence the explicit
        // return of an empty text.
        QTest::qFail("pdftotext is not installed (scripts/setup installs poppler-utils)", __FILE__, __LINE__);
        return {};
    }
    QProcess process;
    // The final "-" makes pdftotext write to standard output instead of a file beside the PDF.
    process.start(reader, options + QStringList{pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        const QByteArray why = "pdftotext failed on " + pdf.toUtf8() + ": " + process.readAllStandardError();
        QTest::qFail(why.constData(), __FILE__, __LINE__);
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QMap<QString, QString> pdfInfo(const QString &pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished();
    QMap<QString, QString> fields;
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // Splitting at the first colon keeps later ones in the value: "CreationDate: Mon 10:00:00"
        // gives "CreationDate" and "Mon 10:00:00". Lines with no colon, or starting with one, are
        // skipped.
        if (colon > 0)
            fields.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return fields;
}

QJsonArray pdfOutline(const QString &pdf)
{
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    if (qpdf.isEmpty()) {
        QTest::qFail("qpdf is not installed (scripts/setup installs it)", __FILE__, __LINE__);
        return {};
    }
    QProcess json;
    json.start(qpdf, {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), pdf});
    json.waitForFinished(30000);
    // Output that is not valid JSON, or lacks the key, ends as an empty array, because each step
    // of the chain yields an empty value.
    return QJsonDocument::fromJson(json.readAllStandardOutput()).object().value(QStringLiteral("outlines")).toArray();
}

} // namespace testpdf
