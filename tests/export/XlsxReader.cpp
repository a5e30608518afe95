/*
 * Hands a workbook to a Python script run as a child process and keeps the JSON it prints, so the
 * file is read once and later lookups walk that object in memory. A timeout, a failed script or
 * bad JSON leaves a text in m_error, which is what ok() tests, and the object then stays empty.
 * The static methods need no instance: two probe for tools and one runs the recalculation script.
 * KORVA_SOURCE_DIR must be set, since both script paths start from it.
 */
#include "export/XlsxReader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

namespace {

/// Debian's python3, where python3-openpyxl installs (a python3 earlier on the path may lack it).
QString python()
{
    const QString system = QStringLiteral("/usr/bin/python3");
    return QFile::exists(system) ? system : QStringLiteral("python3");
}

QString script()
{
    return qEnvironmentVariable("KORVA_SOURCE_DIR") + QStringLiteral("/tests/export/read_xlsx.py");
}

} // namespace

bool XlsxReader::available()
{
    // The import runs in the interpreter that python() picks for reading, so the answer holds for
    // that interpreter and not for another one on the path.
    QProcess probe;
    probe.start(python(), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
}

bool XlsxReader::calcAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}

QString XlsxReader::recalculate(const QString &source, const QString &target)
{
    QProcess calc;
    calc.start(python(),
               {qEnvironmentVariable("KORVA_SOURCE_DIR") + QStringLiteral("/tests/export/recalc_xlsx.py"),
                source, target});
    if (!calc.waitForFinished(300000))
        return QStringLiteral("LibreOffice did not finish");
    if (calc.exitStatus() != QProcess::NormalExit || calc.exitCode() != 0)
        return QString::fromUtf8(calc.readAllStandardError());
    return {};
}

XlsxReader::XlsxReader(const QString &path)
{
    QProcess reader;
    reader.start(python(), {script(), path});
    if (!reader.waitForFinished(60000)) {
        m_error = QStringLiteral("python3 did not finish");
        return;
    }
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        m_error = QString::fromUtf8(reader.readAllStandardError());
        return;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(reader.readAllStandardOutput(), &parse);
    if (parse.error != QJsonParseError::NoError) {
        m_error = parse.errorString();
        return;
    }
    m_book = doc.object();
}

QStringList XlsxReader::sheetNames() const
{
    QStringList names;
    for (const QJsonValue &s : m_book.value(QStringLiteral("sheets")).toArray())
        names << s.toObject().value(QStringLiteral("name")).toString();
    return names;
}

QJsonObject XlsxReader::sheet(const QString &name) const
{
    for (const QJsonValue &s : m_book.value(QStringLiteral("sheets")).toArray())
        if (s.toObject().value(QStringLiteral("name")).toString() == name)
            return s.toObject();
    return {};
}

QJsonObject XlsxReader::cell(const QString &sheetName, const QString &reference) const
{
    // No step needs a check: a missing sheet, key or cell turns into an empty object, which passes
    // through to the caller.
    return sheet(sheetName).value(QStringLiteral("cells")).toObject().value(reference).toObject();
}

QMap<int, int> XlsxReader::outline(const QString &sheetName) const
{
    QMap<int, int> levels;
    const QJsonObject o = sheet(sheetName).value(QStringLiteral("outline")).toObject();
    // JSON keys are text, so "12": 1 becomes 12 -> 1, and the map orders rows by number, with 9
    // before 10.
    for (auto it = o.begin(); it != o.end(); ++it)
        levels.insert(it.key().toInt(), it.value().toInt());
    return levels;
}
