/*
 * Lays out the index of companies as a one-sheet workbook: a title row, one row per company in
 * list order, then a totals row. Amounts reach the cells through the helpers of
 * OfficeIndex::figures, which split signed cents into a magnitude and a C or D letter. Companies
 * whose files were not written keep only code, name, CNPJ and status. The running row index ties
 * the parts together: after the loop it points at the totals row.
 */
#include "reports/office/OfficeIndex.h"
#include "reports/office/OfficeIndexFigures.h"

#include "platform/output/Workbook.h"

#include <cmath>

using platform::output::CellStyle;
using platform::output::Worksheet;

namespace {

// Format codes in a workbook use comma and point whatever the locale; the program that opens the
// file puts in its own separators, so 1234.5 reads 1.234,50 in a Brazilian one.
const QString amountFormat = QStringLiteral("#,##0.00");

} // namespace

using namespace OfficeIndex::figures;
using platform::money::Money;

namespace OfficeIndex {

QString variacao(Money atual, Money anterior)
{
    return figures::variacao(cents(atual), cents(anterior));
}

QByteArray workbook(const QString &name, int ano, const QList<OfficeCompany> &companies,
                    const platform::output::DocumentProperties &properties)
{
    platform::output::Workbook book(name, nullptr);
    book.setProperties(properties);
    const CellStyle bold{{}, true};
    const CellStyle amount{amountFormat};
    const CellStyle boldAmount{amountFormat, true};
    Worksheet sheet = book.addWorksheet(QStringLiteral("Índice"));
    const QStringList titles{QStringLiteral("Código"),
                             QStringLiteral("Empresa"),
                             QStringLiteral("CNPJ"),
                             QStringLiteral("Resultado %1").arg(ano),
                             QStringLiteral("D/C %1").arg(ano),
                             QStringLiteral("Resultado %1").arg(ano - 1),
                             QStringLiteral("D/C %1").arg(ano - 1),
                             QStringLiteral("AH %"),
                             QStringLiteral("Linhas"),
                             QStringLiteral("PDF"),
                             QStringLiteral("Situação"),
                             QStringLiteral("Planilha")};
    // One width per title, in the same order: the loop indexes both, so a new column needs an
    // entry in each and a cell number of its own below.
    const double widths[] = {8, 45, 20, 18, 7, 18, 7, 9, 8, 20, 60, 30};
    for (int c = 0; c < titles.size(); ++c) {
        sheet.writeText(0, c, titles[c], bold);
        sheet.setColumnWidth(c, widths[c]);
    }
    int row = 1;
    for (const OfficeCompany &c : companies) {
        sheet.writeNumber(row, 0, c.code);
        sheet.writeText(row, 1, c.name);
        sheet.writeText(row, 2, c.cnpj);
        if (c.written()) {
            // Amounts as the statement prints them: the magnitude, with its sign beside it.
            sheet.writeNumber(row, 3, numero(cents(c.atual)), amount);
            sheet.writeText(row, 4, sigla(cents(c.atual)));
            sheet.writeNumber(row, 5, numero(cents(c.anterior)), amount);
            sheet.writeText(row, 6, sigla(cents(c.anterior)));
            sheet.writeText(row, 7, variacao(c.atual, c.anterior));
            sheet.writeNumber(row, 8, c.lines);
            // Each file named is a link, by its path relative to the index's folder.
            if (!c.pdf.isEmpty())
                sheet.writeFileLink(row, 9, c.pdf, c.pdf);
            if (!c.xlsx.isEmpty())
                sheet.writeFileLink(row, 11, c.xlsx, c.xlsx);
        }
        sheet.writeText(row, 10, c.status);
        ++row;
    }
    const Totals t = totals(companies);
    sheet.writeText(
        row, 1, QStringLiteral("Total: %1 de %2 empresa(s) gerada(s)").arg(t.written).arg(companies.size()),
        bold);
    // A sum beyond 64 bits leaves its cells empty.
    if (t.atual)
        sheet.writeNumber(row, 3, numero(t.atual), boldAmount);
    sheet.writeText(row, 4, sigla(t.atual), bold);
    if (t.anterior)
        sheet.writeNumber(row, 5, numero(t.anterior), boldAmount);
    sheet.writeText(row, 6, sigla(t.anterior), bold);
    // The qualifier is needed: inside OfficeIndex the plain name finds the overload taking Money,
    // which hides the one taking Cents.
    sheet.writeText(row, 7, figures::variacao(t.atual, t.anterior), bold);
    sheet.writeNumber(row, 8, t.lines, CellStyle{{}, true});
    sheet.freezeRows(1);
    // Row still stands on the totals, so the filter ends one row above and sorting or filtering
    // leaves them in place. Three companies fill rows 1 to 3 and the filter covers 0 to 3.
    sheet.setAutoFilter(0, 0, row - 1, int(titles.size()) - 1);
    return book.content();
}

} // namespace OfficeIndex
