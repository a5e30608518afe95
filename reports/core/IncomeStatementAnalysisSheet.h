#pragma once

#include <QString>
#include <QStringList>

namespace platform::output {
class Worksheet;
}
namespace IncomeStatementAnalysis {
struct Figures;
}

/// The analysis columns of the workbook: AH R$ with its D/C, AH % and each year's AV %, as
/// formulas over the amount cells (signed, credit negative) so that a corrected amount carries
/// the analysis with it, each written with the value it gives now.
namespace IncomeStatementAnalysisSheet {

/// How many columns the analysis takes, from its first.
constexpr int columnCount = 5;

/// Where a row's formulas read: the columns (letters) of this year's and the year before's
/// amounts, and the 0-based row of the base line (-1 when the statement has none).
struct Cells
{
    char atual;
    char anterior;
    int baseRow;
};

/// The columns' titles.
QStringList titles(const QString &ano, const QString &anoAnterior);
/// The column widths, in characters.
QList<double> widths();

/// Writes the analysis of `row` from `firstColumn` on; `figures` are its cached values.
void write(platform::output::Worksheet &sheet, int row, int firstColumn, const Cells &cells,
           const IncomeStatementAnalysis::Figures &figures, bool bold = false);

} // namespace IncomeStatementAnalysisSheet
