#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>

/// A written workbook as python3-openpyxl reads it (read_xlsx.py beside this file).
class XlsxReader
{
public:
    /// Reads `path`; ok() is false (and error() says why) when the reader failed.
    explicit XlsxReader(const QString &path);

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    /// True when python3 with openpyxl is there to read workbooks.
    static bool available();
    /// True when LibreOffice Calc is there to recalculate workbooks.
    static bool calcAvailable();
    /// Writes `target`, a copy of `source` with every formula recalculated by LibreOffice Calc
    /// (recalc_xlsx.py beside this file); returns what went wrong, empty on success.
    static QString recalculate(const QString &source, const QString &target);

    QStringList sheetNames() const;
    QJsonObject sheet(const QString &name) const;
    /// The cell ("A1") of a sheet: value, type ('n', 's', 'd', 'f'), format, cached, bold;
    /// an empty object when the cell is empty.
    QJsonObject cell(const QString &sheet, const QString &reference) const;
    /// Row number (1-based) -> outline level, rows at level 0 left out.
    QMap<int, int> outline(const QString &sheet) const;
    /// The document's properties: title, creator (the author), application.
    QJsonObject properties() const { return m_book.value(QStringLiteral("properties")).toObject(); }

private:
    QJsonObject m_book;
    QString m_error;
};
