/*
 * Turns one run of the statement into a workbook of three sheets, saved to a path or returned as
 * bytes; both ways go through the same fill. Account rows are written first, and the cells of the
 * top-level ones are collected on the way for the result line's formula. Rows and columns are
 * 0-based in the code, while formulas use A1 references, so the column order and the letters in
 * the formulas must agree. A result or reconciliation formula is written together with the value
 * the run already worked out, so a reader that does not recalculate still shows the figure.
 */
#include "reports/core/IncomeStatementWorkbook.h"

#include "reports/core/IncomeStatementAnalysis.h"
#include "reports/core/IncomeStatementAnalysisSheet.h"
#include "reports/core/IncomeStatementLayout.h"
#include "reports/core/ResultReconciliationNames.h"

#include "platform/output/Workbook.h"

#include <QStringList>

#include <algorithm>

using platform::output::CellStyle;
using platform::output::Worksheet;

namespace {

// The order is the order on the sheet, so Atual is column D and Anterior column F, the letters the
// formulas below spell out. Moving a column means changing those letters, the titles and the
// widths too. Analise stays last: it is where the analysis columns start, and the column count is
// derived from it.
enum Column { Classificacao, Descricao, Nivel, Atual, SiglaAtual, Anterior, SiglaAnterior, Analise };
constexpr int columnCount = Analise + IncomeStatementAnalysisSheet::columnCount;

// The sign comes from the number itself: a credit of 1234.5 is stored as -1234.5 and shows with a
// minus.
const QString amountFormat = QStringLiteral("#,##0.00");
/// How many names a reconciliation line lists in its cell before "e mais N".
constexpr int kNomesPlanilha = 50;

/// A1-style reference of a 0-based column letter and a 0-based row.
QString cell(char column, int row)
{
    // A1 rows count from 1, hence the added one: column 'D' and row 4 give "D5".
    return QLatin1Char(column) + QString::number(row + 1);
}

// The D/C letter stored beside the result line's formula, taken from the layout's rule for totals.
QString sigla(platform::money::Money total)
{
    return IncomeStatementLayout::siglaTotal(total);
}

namespace analysis = IncomeStatementAnalysis;

/// The analysis columns of one row, against the base line's amounts.
void writeAnalysis(Worksheet &sheet, int row, platform::money::Money atual, platform::money::Money anterior,
                   int baseRow,
                   const analysis::Printed &baseAtual, const analysis::Printed &baseAnterior,
                   bool bold = false)
{
    // Both years and both base amounts go through Printed, so the percentages are worked out on
    // amounts of the same form.
    const analysis::Figures figures = analysis::figures(
        {analysis::Printed::of(atual), analysis::Printed::of(anterior), baseAtual, baseAnterior});
    // 'D' and 'F' are the columns of the two years' amounts; with the base row they let the
    // analysis formulas point at cells, while the figures are the values that go with them.
    IncomeStatementAnalysisSheet::write(sheet, row, Analise, {'D', 'F', baseRow}, figures, bold);
}

// Declared here because fill calls them before their definitions; the second unnamed namespace
// below is the same one, so these are the same functions.
void writeParameters(Worksheet &parametros, const IncomeStatementHeader &header, const QString &baseCaption);
void writeConciliacao(Worksheet &conciliacao, const IncomeStatementResult &result);

} // namespace

// Nothing is asked of the disk by fill itself; the file is written by save, once the sheets are
// complete.
void IncomeStatementWorkbook::write(const QString &path, const IncomeStatementResult &result,
                                    const QString &base)
{
    platform::output::Workbook book(path);
    fill(book, result, base);
    book.save();
}

// Same sheets as write, but the bytes go back to the caller and no save is made.
QByteArray IncomeStatementWorkbook::content(const QString &name, const IncomeStatementResult &result,
                                            const QString &base)
{
    platform::output::Workbook book(name, nullptr);
    fill(book, result, base);
    return book.content();
}

// Sheets are added in the order DRE, Parâmetros, Conciliação, on the empty path as well. The DRE
// sheet is still written to after the second one is added, because the result line comes last.
void IncomeStatementWorkbook::fill(platform::output::Workbook &book, const IncomeStatementResult &result,
                                   const QString &base)
{
    const IncomeStatementHeader &header = result.header;
    const QList<IncomeStatementLine> &lines = result.lines;
    book.setProperties(header.documento);
    const CellStyle bold{{}, true};
    const CellStyle amount{amountFormat};

    Worksheet dre = book.addWorksheet(QStringLiteral("DRE"));
    QStringList titles{QStringLiteral("Classificação"),
                       QStringLiteral("Descrição"),
                       QStringLiteral("Nível"),
                       QStringLiteral("Saldo ") + header.ano,
                       QStringLiteral("D/C ") + header.ano,
                       QStringLiteral("Saldo ") + header.anoAnterior,
                       QStringLiteral("D/C ") + header.anoAnterior};
    // Titles and widths must each reach columnCount entries, since the loops below read them by
    // index: seven of the statement's own, then those of the analysis.
    titles << IncomeStatementAnalysisSheet::titles(header.ano, header.anoAnterior);
    for (int c = 0; c < columnCount; ++c)
        dre.writeText(0, c, titles.at(c), bold);
    const QList<double> widths =
        QList<double>{16, 60, 7, 17, 9, 17, 9} + IncomeStatementAnalysisSheet::widths();
    for (int c = 0; c < columnCount; ++c)
        dre.setColumnWidth(c, widths.at(c));

    // The vertical analysis reads the base line's row; its amounts give the values written now.
    const qsizetype baseIndex = analysis::baseIndex(lines, base);
    const int baseRow = baseIndex < 0 ? -1 : int(baseIndex) + 1;
    const auto [baseAtual, baseAnterior] = analysis::baseAmounts(lines, base);

    QStringList topAtual, topAnterior;
    int row = 1;
    for (const IncomeStatementLine &line : lines) {
        // Level 1 becomes 0 and level 3 becomes 2; a line with level 0 is held at 0 rather than
        // going negative. The same number indents the description and sets the row's outline
        // level, so both show one hierarchy.
        const int level = std::max(line.nivel - 1, 0);
        dre.writeText(row, Classificacao, line.classificacao);
        dre.writeText(row, Descricao, line.descricao, CellStyle{{}, false, level});
        dre.writeNumber(row, Nivel, line.nivel);
        dre.writeNumber(row, Atual, line.atual.toDouble(), amount);
        dre.writeText(row, SiglaAtual, line.siglaAtual);
        dre.writeNumber(row, Anterior, line.anterior.toDouble(), amount);
        dre.writeText(row, SiglaAnterior, line.siglaAnterior);
        writeAnalysis(dre, row, line.atual, line.anterior, baseRow, baseAtual, baseAnterior);
        dre.setRowLevel(row, level);
        // Only these cells enter the result formula. A top-level row of 100 whose child row also
        // shows 100 would count as 200 if both were added.
        if (line.topLevel()) {
            topAtual << cell('D', row);
            topAnterior << cell('F', row);
        }
        ++row;
    }
    // Spreadsheets by default expect a group's summary row below its details; here the parent
    // account stands above them.
    dre.setSummaryRowsAbove();
    dre.freezeRows(1);
    // After the loop row is the first free one, so the filter ends at the last account. Three
    // lines fill rows 1 to 3, the filter covers 0 to 3, and the result line on row 4 stays outside
    // it.
    dre.setAutoFilter(0, 0, row - 1, columnCount - 1);

    Worksheet parametros = book.addWorksheet(QStringLiteral("Parâmetros"));
    const QString baseCaption = analysis::baseCaption(lines, base);
    if (lines.isEmpty()) { // an empty statement prints no result line either
        writeParameters(parametros, header, baseCaption);
        Worksheet conciliacao = book.addWorksheet(QStringLiteral("Conciliação"));
        writeConciliacao(conciliacao, result);
        return;
    }
    // The result line sums the top-level rows, as the report's footer does.
    const platform::money::Money atual = result.totalAtual;
    // The totals come from the run and are not added up again here; they are the stored values of
    // the SUM formulas below.
    const platform::money::Money anterior = result.totalAnterior;
    // Top-level cells D2 and D9 give "=SUM(D2,D9)". With no top-level line, SUM would have no
    // argument, so the formula becomes "=0".
    auto sum = [](const QStringList &cells) {
        return cells.isEmpty() ? QStringLiteral("=0")
                               : QStringLiteral("=SUM(%1)").arg(cells.join(QLatin1Char(',')));
    };
    const CellStyle boldAmount{amountFormat, true};
    dre.writeText(row, Descricao, QStringLiteral("Resultado"), bold);
    dre.writeFormula(row, Atual, sum(topAtual), atual.toDouble(), boldAmount);
    // Credits are negative, so -50 gives C and 50 gives D; a zero result counts as C.
    dre.writeFormula(row, SiglaAtual, QStringLiteral("=IF(%1<=0,\"C\",\"D\")").arg(cell('D', row)),
                     sigla(atual), bold);
    dre.writeFormula(row, Anterior, sum(topAnterior), anterior.toDouble(), boldAmount);
    dre.writeFormula(row, SiglaAnterior, QStringLiteral("=IF(%1<=0,\"C\",\"D\")").arg(cell('F', row)),
                     sigla(anterior), bold);
    writeAnalysis(dre, row, atual, anterior, baseRow, baseAtual, baseAnterior, true);
    writeParameters(parametros, header, baseCaption);
    Worksheet conciliacao = book.addWorksheet(QStringLiteral("Conciliação"));
    writeConciliacao(conciliacao, result);
}

namespace {

void writeParameters(Worksheet &parametros, const IncomeStatementHeader &header, const QString &baseCaption)
{
    const CellStyle bold{{}, true};
    parametros.setColumnWidth(0, 45);
    parametros.setColumnWidth(1, 60);
    parametros.writeText(0, 0, QStringLiteral("Parâmetro"), bold);
    parametros.writeText(0, 1, QStringLiteral("Valor"), bold);
    QList<QPair<QString, QString>> rows{{QStringLiteral("Empresa"), header.empresa},
                                        {QStringLiteral("Filial"), header.filiais},
                                        {QStringLiteral("Objetos de Custo"), header.objetosCusto},
                                        {QStringLiteral("Ano"), header.ano}};
    // The options follow the order of the header's own list, so one added there gets its row here
    // without a change.
    for (const auto &[caption, chosen] : header.opcoes())
        rows.append({caption, chosen ? QStringLiteral("Sim") : QStringLiteral("Não")});
    rows.append({QStringLiteral("Base da análise vertical"), baseCaption});
    int r = 1;
    for (const auto &[caption, value] : rows) {
        parametros.writeText(r, 0, caption);
        parametros.writeText(r, 1, value);
        ++r;
    }
}

/// "Conciliação do resultado": one row per line with both years as signed amounts (credit
/// negative) and, beside a line that names what it took away, those names; the remainder, the
/// difference and each year's situation are formulas over the rows above them.
void writeConciliacao(Worksheet &sheet, const IncomeStatementResult &result)
{
    const CellStyle bold{{}, true};
    const CellStyle amount{amountFormat};
    const CellStyle boldAmount{amountFormat, true};
    sheet.setColumnWidth(0, 55);
    sheet.setColumnWidth(1, 18);
    sheet.setColumnWidth(2, 18);
    sheet.setColumnWidth(3, 80);
    sheet.writeText(0, 0, ResultReconciliation::titulo(), bold);
    sheet.writeText(0, 1, result.header.ano, bold);
    sheet.writeText(0, 2, result.header.anoAnterior, bold);
    // Without a reconciliation the sheet still exists, with its title and the two years only.
    if (!result.conciliacao)
        return;
    const ResultReconciliation &r = *result.conciliacao;
    const auto valor = [](std::int64_t centavos) { return ReconciliationAmounts::valor(centavos); };
    int row = 1;
    // Writes one caption with both years' amounts and moves row on, so whatever else belongs on
    // the same row must be written before the call.
    const auto number = [&](const QString &caption, const ReconciliationAmounts &v, bool negrito = false) {
        sheet.writeText(row, 0, caption, negrito ? bold : CellStyle{});
        sheet.writeNumber(row, 1, valor(v.atual), negrito ? boldAmount : amount);
        sheet.writeNumber(row, 2, valor(v.anterior), negrito ? boldAmount : amount);
        ++row;
    };
    number(r.descricaoMovimento(), r.movimento);
    bool nomeados = false;
    // The names go to column D first, because number leaves the row behind.
    for (const ResultReconciliation::Retirada &retirada : r.retiradas) {
        if (!retirada.nomes.isEmpty()) {
            sheet.writeText(row, 3, ResultReconciliationNames::resumo(retirada.nomes, kNomesPlanilha));
            nomeados = true;
        }
        number(retirada.descricao(), retirada.valor);
    }
    // The column gets its heading only if at least one line named something.
    if (nomeados)
        sheet.writeText(0, 3, QStringLiteral("Retirados"), bold);
    // The remainder: the movement less the lines between it and this row.
    const int restante = row;
    sheet.writeText(row, 0, ResultReconciliation::descricaoRestante(), bold);
    for (const char column : {'B', 'C'}) {
        // With nothing taken away the remainder is on row 2 and is just "=B2". With three lines
        // taken away, on rows 2 to 4, it is on row 5 and reads "=B2-SUM(B3:B5)". Without the first
        // case the range would run backwards and take in the movement itself.
        const QString formula = restante == 2 ? QStringLiteral("=%1").arg(cell(column, 1))
                                              : QStringLiteral("=%1-SUM(%2:%3)")
                                                    .arg(cell(column, 1), cell(column, 2), cell(column, restante - 1));
        const std::int64_t v = column == 'B' ? r.restante().atual : r.restante().anterior;
        // 'B' less 'A' gives column 1 and 'C' gives 2, so the letter in the formula and the cell
        // written stay together.
        sheet.writeFormula(row, column - 'A', formula, valor(v), boldAmount);
    }
    ++row;
    number(ResultReconciliation::descricaoResultado(), r.resultado);
    // Kept because the situation formulas below refer to this row after row has moved on.
    const int diferenca = row;
    sheet.writeText(row, 0, ResultReconciliation::descricaoDiferenca(), r.confere() ? CellStyle{} : bold);
    for (const char column : {'B', 'C'}) {
        const std::int64_t v = column == 'B' ? r.diferenca().atual : r.diferenca().anterior;
        sheet.writeFormula(row, column - 'A',
                           QStringLiteral("=%1-%2").arg(cell(column, restante), cell(column, restante + 1)),
                           valor(v), r.confere() ? amount : boldAmount);
    }
    ++row;
    // Each year's own situation, from its difference.
    sheet.writeText(row, 0, r.situacao(), r.confere() ? CellStyle{} : bold);
    for (const char column : {'B', 'C'}) {
        const std::int64_t v = column == 'B' ? r.diferenca().atual : r.diferenca().anterior;
        // The cells hold binary fractions, where 0.3 - 0.1 - 0.2 is not exactly zero, so the
        // formula rounds to cents before comparing. The stored text and the bold come from the
        // whole cents, which need no rounding.
        sheet.writeFormula(row, column - 'A',
                           QStringLiteral("=IF(ROUND(%1,2)=0,\"%2\",\"%3\")")
                               .arg(cell(column, diferenca), ResultReconciliation::situacaoAno(0),
                                    ResultReconciliation::situacaoAno(1)),
                           ResultReconciliation::situacaoAno(v), v == 0 ? CellStyle{} : bold);
    }
    ++row;
    // Read only with the printed section.
    if (r.saldosMenosLancamentos)
        number(ResultReconciliation::descricaoSaldosLancamentos(), *r.saldosMenosLancamentos);
}

} // namespace
