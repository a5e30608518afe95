/*
 * Writes the five analysis columns of a row as spreadsheet formulas, together with values already
 * worked out. Small helpers build the formula text, from a cell reference up to whole expressions
 * on cents, and write joins them column by column. The amount cells must hold signed numbers,
 * debit positive and credit negative, because D and C are told from the sign alone. titles, widths
 * and write share one column order.
 */
#include "reports/core/IncomeStatementAnalysisSheet.h"

#include "reports/core/IncomeStatementAnalysis.h"

#include "platform/output/Workbook.h"

using platform::output::CellStyle;

namespace IncomeStatementAnalysisSheet {

namespace {

// Turns a 0-based row into the sheet's 1-based name: column C with row 4 gives "C5", or "$C$5"
// when fixed.
QString reference(char column, int row, bool fixed = false)
{
    const QString dollar = fixed ? QStringLiteral("$") : QString();
    return dollar + QLatin1Char(column) + dollar + QString::number(row + 1);
}

// The formulas read the amounts as the statement prints them: whole cents with the sign of
// their nature, so that the figures are those of the printed lines, exact to the tenth.
QString cents(const QString &cell)
{
    return QStringLiteral("ROUND(ABS(%1)*100,0)").arg(cell);
}

QString signedCents(const QString &cell)
{
    return QStringLiteral("%1*SIGN(%2)").arg(cents(cell), cell);
}

// An amount that rounds to zero cents has no nature to change: 0.004 against -10.00 differs in
// sign, yet gives false.
QString natureChanged(const QString &atual, const QString &anterior)
{
    return QStringLiteral("AND(%1<>0,%2<>0,SIGN(%3)<>SIGN(%4))")
        .arg(cents(atual), cents(anterior), atual, anterior);
}

/// "D", "C", or "0" when it prints 0,00: the statement's sign of a zero amount.
QString natureOf(const QString &cell, const QString &otherwise)
{
    return QStringLiteral("IF(%1<>0,IF(%2>0,\"D\",\"C\"),%3)").arg(cents(cell), cell, otherwise);
}

// For -30.00 on a base of 120.00, 3000*1000/12000 is 250, hence 25.0, and the differing signs make
// it -25.0. The base is tested first, so a zero base gives "n.s." instead of a division by zero.
QString share(const QString &amount, const QString &base)
{
    return QStringLiteral("=IF(%1=0,\"n.s.\",IF(AND(%2<>0,SIGN(%3)<>SIGN(%4)),-1,1)*ROUND(%2*1000/%1,0)/10)")
        .arg(cents(base), cents(amount), amount, base);
}

void writePercent(platform::output::Worksheet &sheet, int row, int column, const QString &formula,
                  const IncomeStatementAnalysis::Percent &percent, const CellStyle &style)
{
    if (percent.significant())
        sheet.writeFormula(row, column, formula, *percent.value, style);
    else
        sheet.writeFormula(row, column, formula, percent.text, style);
}

} // namespace

QStringList titles(const QString &ano, const QString &anoAnterior)
{
    return {QStringLiteral("AH R$"), QStringLiteral("D/C AH"), QStringLiteral("AH %"),
            QStringLiteral("AV % ") + ano, QStringLiteral("AV % ") + anoAnterior};
}

QList<double> widths()
{
    return {17, 8, 10, 11, 11};
}

void write(platform::output::Worksheet &sheet, int row, int firstColumn, const Cells &cells,
           const IncomeStatementAnalysis::Figures &figures, bool bold)
{
    const CellStyle amount{QStringLiteral("#,##0.00"), bold};
    const CellStyle percent{QStringLiteral("#,##0.0"), bold};
    const CellStyle text{{}, bold};
    const QString atual = reference(cells.atual, row);
    const QString anterior = reference(cells.anterior, row);
    const QString changed = natureChanged(atual, anterior);
    const QString difference = QStringLiteral("(%1-%2)").arg(signedCents(atual), signedCents(anterior));

    const IncomeStatementAnalysis::Change &change = figures.ahValor;
    // Within one nature the magnitudes are compared, so -150.00 after -100.00 shows 50.00. Across
    // natures the signed distance counts, so 50.00 after -30.00 shows 80.00. ABS takes its
    // parentheses from difference.
    sheet.writeFormula(row, firstColumn,
                       QStringLiteral("=IF(%1,ABS%2/100,(%3-%4)/100)")
                           .arg(changed, difference, cents(atual), cents(anterior)),
                       double(change.centavos) / 100, amount);
    // Without a change of nature the current year's letter is used, then the year before's if the
    // current amount is zero: 0.00 after -100.00 gives "C".
    sheet.writeFormula(
        row, firstColumn + 1,
        QStringLiteral("=IF(%1,IF(%2<0,\"C\",\"D\"),%3)")
            .arg(changed, difference, natureOf(atual, natureOf(anterior, QStringLiteral("\"0\"")))),
        change.natureza.isNull() ? QStringLiteral("0") : QString(change.natureza), text);
    // 125.00 after 120.00 gives 500*1000/12000, rounded to 42, hence 4.2.
    writePercent(sheet, row, firstColumn + 2,
                 QStringLiteral("=IF(OR(%1=0,%2),\"n.s.\",ROUND((%3-%1)*1000/%1,0)/10)")
                     .arg(cents(anterior), changed, cents(atual)),
                 figures.ahPercentual, percent);
    if (cells.baseRow < 0) { // no base line: nothing to follow
        sheet.writeText(row, firstColumn + 3, figures.avAtual.text, text);
        sheet.writeText(row, firstColumn + 4, figures.avAnterior.text, text);
        return;
    }
    writePercent(sheet, row, firstColumn + 3, share(atual, reference(cells.atual, cells.baseRow, true)),
                 figures.avAtual, percent);
    writePercent(sheet, row, firstColumn + 4, share(anterior, reference(cells.anterior, cells.baseRow, true)),
                 figures.avAnterior, percent);
}

} // namespace IncomeStatementAnalysisSheet
