#pragma once

#include "reports/core/IncomeStatementAnalysis.h"
#include "reports/core/IncomeStatementResult.h"

#include <QByteArray>
#include <QString>

namespace platform::output {
class Workbook;
}

/// The statement as an analysis-ready workbook, without widgets: sheet "DRE" with one row per
/// report line (amounts as signed numbers, the horizontal and vertical analysis as formulas, rows
/// grouped by level as outline levels, header frozen, autofilter) and the "Resultado" line as
/// a formula over the top-level rows (none when no line has movement, as the report prints none);
/// sheet "Parâmetros" with the header's choices and the base line of the vertical analysis.
class IncomeStatementWorkbook
{
public:
    /// Writes the workbook of a run to `path` whole or not at all; throws platform::Error with a
    /// message for the user.
    static void write(const QString &path, const IncomeStatementResult &result,
                      const QString &base = IncomeStatementAnalysis::defaultBase);
    /// The workbook's bytes, for a caller that writes them with other files; `name` is what a
    /// message calls it. Throws platform::Error.
    static QByteArray content(const QString &name, const IncomeStatementResult &result,
                              const QString &base = IncomeStatementAnalysis::defaultBase);

private:
    static void fill(platform::output::Workbook &book, const IncomeStatementResult &result,
                     const QString &base);
};
