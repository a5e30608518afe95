/*
 * Turns the opened income statement into a two-sheet workbook, one with the lines and one with the
 * parameters used. lines() copies the query's rows into plain values and header() collects the
 * captions and options. write() and content() then build the same book through fill(), one saving
 * it to a path and the other returning its bytes. Totals and changes are written as formulas
 * together with their present values, so the formula text and the C++ computation beside it must
 * be changed together.
 */
#include "reports/IncomeStatementWorkbook.h"

#include "reports/IncomeStatementChoices.h"
#include "reports/IncomeStatementDocument.h"
#include "reports/IncomeStatementLayout.h"

#include "platform/db/FieldTypes.h"
#include "platform/db/Query.h"
#include "platform/output/Workbook.h"
#include "platform/report/Label.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

using platform::output::CellStyle;
using platform::output::Worksheet;

namespace {

// The order is the order on the sheet. Formulas refer to Atual as column D and to Anterior as
// column F by letter, so moving a column means changing those letters, the titles and the widths
// as well.
enum Column {
    Classificacao,
    Descricao,
    Nivel,
    Atual,
    SiglaAtual,
    Anterior,
    SiglaAnterior,
    Variacao,
    Percentual
};
constexpr int columnCount = Percentual + 1;

const QString amountFormat = QStringLiteral("#,##0.00");
const QString percentFormat = QStringLiteral("0.00%");

/// A1-style reference of a 0-based column letter and a 0-based row.
QString cell(char column, int row)
{
    // Sheet rows are written 0-based but named from 1: cell('D', 1) is "D2", the first line under
    // the titles.
    return QLatin1Char(column) + QString::number(row + 1);
}

// The value stored beside the D/C formulas of the result line. Those formulas give C for zero or
// less and D above it, and must keep agreeing with siglaTotal().
QString sigla(double total)
{
    return IncomeStatementLayout::siglaTotal(total);
}

/// The change columns of one row: formulas over its amounts, with the values they give now.
void writeChange(Worksheet &sheet, int row, double atual, double anterior, const CellStyle &amount,
                 const CellStyle &percent)
{
    const QString d = cell('D', row), f = cell('F', row);
    sheet.writeFormula(row, Variacao, QStringLiteral("=%1-%2").arg(d, f), atual - anterior, amount);
    // Dividing by the absolute value keeps the sign of the change when the earlier amount is
    // negative: from -100 to 120 the change is 220 and the percentage 220 / 100, shown as 220.00%.
    const QString formula = QStringLiteral("=IF(%2=0,\"\",(%1-%2)/ABS(%2))").arg(d, f);
    // With nothing to compare to, the stored value is an empty text, as the formula gives, and the
    // division by zero is avoided.
    if (anterior == 0)
        sheet.writeFormula(row, Percentual, formula, QString(), percent);
    else
        sheet.writeFormula(row, Percentual, formula, (atual - anterior) / std::abs(anterior), percent);
}

// Declared here because fill() calls it before its definition at the end.
void writeParameters(Worksheet &parametros, const IncomeStatementHeader &header);

} // namespace

// Copies every record in the query's order. The query must be open, and a column missing from it
// raises an error before any row is read.
QList<IncomeStatementLine> IncomeStatementWorkbook::lines(platform::db::Query &Q_Relatorio)
{
    // Looks each name up once, so the loop below works with plain indexes.
    auto column = [&](const char *name) {
        const int index = Q_Relatorio.fieldIndex(QString::fromLatin1(name));
        if (index < 0)
            Q_Relatorio.fieldByName(QString::fromLatin1(name)); // throws, naming the field
        return index;
    };
    const int classificacao = column("CLASSIFICACAO");
    const int descricao = column("DESCRICAO");
    const int nivel = column("NIVEL");
    const int atual = column("SALDO_ATUAL_TRIMESTRE");
    const int siglaAtual = column("SIGLA_SALDO_ATUAL_MES_1");
    const int anterior = column("SALDO_ATUAL_TRIMESTRE_ANT");
    const int siglaAnterior = column("SIGLA_SALDO_ATUAL_MES_1_ANT");

    QList<IncomeStatementLine> result;
    result.reserve(Q_Relatorio.recordCount());
    for (int row = 0; row < Q_Relatorio.recordCount(); ++row) {
        // Reads by row number, so the loop needs no first() or next().
        auto value = [&](int c) { return Q_Relatorio.valueAt(row, c); };
        IncomeStatementLine line;
        line.classificacao = value(classificacao).toString().trimmed();
        line.descricao = value(descricao).toString().trimmed();
        line.nivel = int(platform::db::valueAsLargeInt(value(nivel)));
        line.atual = platform::db::valueAsFloat(value(atual));
        line.siglaAtual = value(siglaAtual).toString();
        line.anterior = platform::db::valueAsFloat(value(anterior));
        line.siglaAnterior = value(siglaAnterior).toString();
        result.append(line);
    }
    return result;
}

// Takes the texts from the layout, so the workbook shows the same captions as the printed report.
// The layout must have been filled by the action's run() before this is called.
IncomeStatementHeader IncomeStatementWorkbook::header(const IncomeStatementChoices &choices,
                                                      const IncomeStatementLayout &layout)
{
    IncomeStatementHeader h;
    h.empresa = layout.ppLBEmpresa->text();
    h.filiais = layout.ppLbFilial->text();
    h.objetosCusto = layout.ppLabel10->text();
    h.ano = layout.lblAnoAtual->text();
    h.anoAnterior = layout.lblAnoAnterior->text();
    // The parameters sheet lists the options in this order.
    h.opcoes = {{QStringLiteral("Listar Contas Sem Saldo"), choices.listarSemSaldo},
                {QStringLiteral("Desconsiderar Encerramento Exercício"), choices.desconsiderarEncerramento},
                {QStringLiteral("Listar Somente Grupo de Contas de Resultado"), choices.somenteResultado},
                {QStringLiteral("Incluir Objetos Filhos"), choices.objetosFilhos},
                {QStringLiteral("Imprimir Capa"), choices.imprimirCapa}};
    h.documento = IncomeStatementDocument::properties(choices);
    return h;
}

// Adds up only the top-level lines, since the deeper ones are left to their parents' amounts:
// top-level amounts of 500 and -200 give 300, whatever stands below them.
double IncomeStatementWorkbook::resultado(const QList<IncomeStatementLine> &lines, bool anoAnterior)
{
    double total = 0;
    for (const IncomeStatementLine &line : lines)
        if (line.topLevel())
            total += anoAnterior ? line.anterior : line.atual;
    return total;
}

void IncomeStatementWorkbook::write(const QString &path, const IncomeStatementHeader &header,
                                    const QList<IncomeStatementLine> &lines)
{
    platform::output::Workbook book(path);
    fill(book, header, lines);
    book.save();
}

QByteArray IncomeStatementWorkbook::content(const QString &name, const IncomeStatementHeader &header,
                                            const QList<IncomeStatementLine> &lines)
{
    platform::output::Workbook book(name, nullptr);
    fill(book, header, lines);
    return book.content();
}

// Lays out both sheets. row is the next free row throughout: it starts at 1 under the titles and,
// after the loop, is where the result line goes.
void IncomeStatementWorkbook::fill(platform::output::Workbook &book, const IncomeStatementHeader &header,
                                   const QList<IncomeStatementLine> &lines)
{
    book.setProperties(header.documento);
    const CellStyle bold{{}, true};
    const CellStyle amount{amountFormat};
    const CellStyle percent{percentFormat};

    Worksheet dre = book.addWorksheet(QStringLiteral("DRE"));
    const QStringList titles{QStringLiteral("Classificação"),
                             QStringLiteral("Descrição"),
                             QStringLiteral("Nível"),
                             QStringLiteral("Saldo ") + header.ano,
                             QStringLiteral("D/C ") + header.ano,
                             QStringLiteral("Saldo ") + header.anoAnterior,
                             QStringLiteral("D/C ") + header.anoAnterior,
                             QStringLiteral("Variação"),
                             QStringLiteral("Variação %")};
    for (int c = 0; c < columnCount; ++c)
        dre.writeText(0, c, titles.at(c), bold);
    // One width for each member of Column, in the same order.
    const double widths[columnCount] = {16, 60, 7, 17, 9, 17, 9, 17, 12};
    for (int c = 0; c < columnCount; ++c)
        dre.setColumnWidth(c, widths[c]);

    QStringList topAtual, topAnterior;
    int row = 1;
    for (const IncomeStatementLine &line : lines) {
        // Level 1 is the outermost and gets no indent or outline, level 3 gets 2, and a level of 0
        // or less is held at 0. The same number indents the description and groups the row.
        const int level = std::max(line.nivel - 1, 0);
        dre.writeText(row, Classificacao, line.classificacao);
        dre.writeText(row, Descricao, line.descricao, CellStyle{{}, false, level});
        dre.writeNumber(row, Nivel, line.nivel);
        dre.writeNumber(row, Atual, line.atual, amount);
        dre.writeText(row, SiglaAtual, line.siglaAtual);
        dre.writeNumber(row, Anterior, line.anterior, amount);
        dre.writeText(row, SiglaAnterior, line.siglaAnterior);
        writeChange(dre, row, line.atual, line.anterior, amount, percent);
        dre.setRowLevel(row, level);
        if (line.topLevel()) {
            // Remembers the cells of the top-level rows, so that the result formulas add the same
            // rows as resultado().
            topAtual << cell('D', row);
            topAnterior << cell('F', row);
        }
        ++row;
    }
    // A parent account stands above its detail, so the outline's summary row is the upper one.
    dre.setSummaryRowsAbove();
    dre.freezeRows(1);
    // Set before the result line is written and ending at row - 1, which leaves that line out of
    // filtering and sorting. With no lines it covers just the titles.
    dre.setAutoFilter(0, 0, row - 1, columnCount - 1);

    Worksheet parametros = book.addWorksheet(QStringLiteral("Parâmetros"));
    if (lines.isEmpty()) { // an empty statement prints no result line either
        writeParameters(parametros, header);
        return;
    }
    // The result line sums the top-level rows, as the report's footer does.
    const double atual = resultado(lines, false);
    const double anterior = resultado(lines, true);
    // Lists single cells instead of a range, which would count the detail rows as well: top-level
    // lines on rows 2 and 5 give "=SUM(D2,D5)". Without any top-level line the formula is "=0", as
    // SUM needs an argument.
    auto sum = [](const QStringList &cells) {
        return cells.isEmpty() ? QStringLiteral("=0")
                               : QStringLiteral("=SUM(%1)").arg(cells.join(QLatin1Char(',')));
    };
    const CellStyle boldAmount{amountFormat, true};
    dre.writeText(row, Descricao, QStringLiteral("Resultado"), bold);
    dre.writeFormula(row, Atual, sum(topAtual), atual, boldAmount);
    dre.writeFormula(row, SiglaAtual, QStringLiteral("=IF(%1<=0,\"C\",\"D\")").arg(cell('D', row)),
                     sigla(atual), bold);
    dre.writeFormula(row, Anterior, sum(topAnterior), anterior, boldAmount);
    dre.writeFormula(row, SiglaAnterior, QStringLiteral("=IF(%1<=0,\"C\",\"D\")").arg(cell('F', row)),
                     sigla(anterior), bold);
    // The result's change is computed from the two totals; adding up the percentages of the lines
    // would be wrong.
    writeChange(dre, row, atual, anterior, boldAmount, CellStyle{percentFormat, true});
    writeParameters(parametros, header);
}

namespace {

// Writes one caption and value per row below the titles, the fixed parameters first and the
// options after them as "Sim" or "Não". It is called for an empty statement too, so the choices
// that led to it can still be read.
void writeParameters(Worksheet &parametros, const IncomeStatementHeader &header)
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
    for (const auto &[caption, chosen] : header.opcoes)
        rows.append({caption, chosen ? QStringLiteral("Sim") : QStringLiteral("Não")});
    int r = 1;
    for (const auto &[caption, value] : rows) {
        parametros.writeText(r, 0, caption);
        parametros.writeText(r, 1, value);
        ++r;
    }
}

} // namespace
