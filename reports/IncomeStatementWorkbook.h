#pragma once

#include "platform/output/DocumentProperties.h"

#include <QList>
#include <QPair>
#include <QString>

namespace platform::db {
class Query;
}
namespace platform::output {
class Workbook;
}
struct IncomeStatementChoices;
class IncomeStatementLayout;

/// One line of the statement, as the report prints it. Amounts are signed (credit negative).
struct IncomeStatementLine
{
    QString classificacao;
    QString descricao; ///< without the indent of its level
    int nivel = 0;
    double atual = 0;
    QString siglaAtual;
    double anterior = 0;
    QString siglaAnterior;

    /// A top-level account: its row already holds the sums of the levels below.
    bool topLevel() const { return classificacao.size() == 1; }
};

/// What the page header prints: company, branches, cost objects, year and the options.
struct IncomeStatementHeader
{
    QString empresa;
    QString filiais;
    QString objetosCusto;
    QString ano;
    QString anoAnterior;
    QList<QPair<QString, bool>> opcoes; ///< caption, chosen
    platform::output::DocumentProperties documento; ///< title, author, application of the file
};

/// The statement as an analysis-ready workbook, without widgets: sheet "DRE" with one row per
/// report line (amounts as signed numbers, the change between the years as formulas, rows
/// grouped by level as outline levels, header frozen, autofilter) and the "Resultado" line as
/// a formula over the top-level rows (none when no line has movement, as the report prints none);
/// sheet "Parâmetros" with the header's choices.
class IncomeStatementWorkbook
{
public:
    /// Every row of the report statement, in order; the statement's position is kept.
    static QList<IncomeStatementLine> lines(platform::db::Query &Q_Relatorio);
    /// The header as the last run of the action wrote it into `layout`, with the chosen options.
    static IncomeStatementHeader header(const IncomeStatementChoices &choices,
                                        const IncomeStatementLayout &layout);
    /// The result line: the sum of the top-level lines of one year.
    static double resultado(const QList<IncomeStatementLine> &lines, bool anoAnterior);

    /// Writes the workbook to `path` whole or not at all; throws platform::Error with a
    /// message for the user.
    static void write(const QString &path, const IncomeStatementHeader &header,
                      const QList<IncomeStatementLine> &lines);
    /// The workbook's bytes, for a caller that writes them with other files; `name` is what a
    /// message calls it. Throws platform::Error.
    static QByteArray content(const QString &name, const IncomeStatementHeader &header,
                              const QList<IncomeStatementLine> &lines);

private:
    static void fill(platform::output::Workbook &book, const IncomeStatementHeader &header,
                     const QList<IncomeStatementLine> &lines);
};
