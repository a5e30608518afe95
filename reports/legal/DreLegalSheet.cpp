/*
 * Writes a finished legal income statement to a workbook with two sheets: the lines with their
 * analysis, and the mapping of the accounts to codes. Totals and D/C letters are formulas over
 * other cells, so the sheet follows when a user edits an amount. For that, fill first works out
 * the row of each visible line and then writes the lines, with references to those rows. content
 * wraps fill and returns the workbook as bytes.
 */
#include "reports/legal/DreLegalSheet.h"

#include "reports/legal/DreLegal.h"

#include "reports/core/IncomeStatementAnalysis.h"
#include "reports/core/IncomeStatementAnalysisSheet.h"

#include "platform/output/Workbook.h"

#include <QHash>
#include <QStringList>

using platform::money::Money;
using platform::output::CellStyle;
using platform::output::Worksheet;

namespace {

const QString kAmount = QStringLiteral("#,##0.00");

// Rows are counted from zero in the code and from one in a formula: column C and row 4 give C5.
QString cell(char column, int row)
{
    return QLatin1Char(column) + QString::number(row + 1);
}

/// The D/C of an amount cell as a formula, the line's natural side at zero.
QString siglaFormula(char column, int row, QChar natural)
{
    // Rounds to whole cents before the sign is tested. A sum of doubles that should be zero can
    // leave a tiny rest, which would otherwise show D or C in place of the natural side.
    const QString c = QStringLiteral("ROUND(%1*100,0)").arg(cell(column, row));
    return QStringLiteral("IF(%1>0,\"D\",IF(%1<0,\"C\",\"%2\"))")
        .arg(c, natural == QLatin1Char('D') ? QStringLiteral("D") : QStringLiteral("C"));
}

} // namespace

namespace DreLegalSheet {

void fill(platform::output::Workbook &book, const DreLegalResult &r)
{
    const CellStyle bold{{}, true};
    const CellStyle amount{kAmount};
    const CellStyle amountBold{kAmount, true};

    Worksheet dre = book.addWorksheet(QStringLiteral("DRE Legal"));
    QStringList titles{QStringLiteral("Código"), QStringLiteral("Descrição"), QString::number(r.ano),
                       QStringLiteral("D/C"),    QString::number(r.ano - 1),  QStringLiteral("D/C")};
    // The six titles before these fill columns A to F, so the analysis starts at index 6, the
    // number also used for its widths and in the call to write.
    titles << IncomeStatementAnalysisSheet::titles(QString::number(r.ano), QString::number(r.ano - 1));
    for (int c = 0; c < titles.size(); ++c)
        dre.writeText(0, c, titles.at(c), bold);
    dre.setColumnWidth(0, 10);
    dre.setColumnWidth(1, 60);
    dre.setColumnWidth(2, 18);
    dre.setColumnWidth(3, 5);
    dre.setColumnWidth(4, 18);
    dre.setColumnWidth(5, 5);
    const QList<double> larguras = IncomeStatementAnalysisSheet::widths();
    for (int c = 0; c < larguras.size(); ++c)
        dre.setColumnWidth(6 + c, larguras.at(c));
    dre.freezeRows(1);
    dre.setSummaryRowsAbove();

    const QList<DreLegalLine> linhas = r.visiveis();
    // The analysis against "Receita líquida", as the statement's sheet reads its base.
    namespace analysis = IncomeStatementAnalysis;
    const IncomeStatementResult comoDemonstrativo = r.comoDemonstrativo();
    // Looked up among the visible lines, so the index is also the position of the base in the rows
    // below; it is negative when the base is not among them.
    const qsizetype base = analysis::baseIndex(comoDemonstrativo.lines, DreLegalResult::baseAnalise());
    const auto [baseAtual, baseAnterior] =
        analysis::baseAmounts(comoDemonstrativo.lines, DreLegalResult::baseAnalise());
    // The rows of each line, then each total's children as the sheet holds them.
    QHash<QString, int> linhaDe;
    // All rows are assigned before anything is written, because a total can refer to lines further
    // down, as well as above. The red line is filed under its description, having no code.
    int row = 1;
    for (const DreLegalLine &l : linhas)
        linhaDe.insert(l.naoClassificadas ? DreLegalResult::descricaoNaoClassificadas() : l.codAgl, row++);
    row = 1;
    for (const DreLegalLine &l : linhas) {
        const bool negrito = l.total || l.naoClassificadas;
        dre.writeText(row, 0, l.codAgl, negrito ? bold : CellStyle{});
        dre.writeText(row, 1, l.descricao, CellStyle{{}, negrito, l.nivel - 1});
        // Only visible children are referenced. The hidden ones are zero in both years, so the sum
        // stays the same. The red line names the root as its parent and thus enters the root's
        // formula.
        QStringList filhos;
        if (l.total)
            for (const DreLegalLine &f : linhas)
                if (f.codAglSup == l.codAgl)
                    filhos << QString::number(linhaDe.value(f.naoClassificadas
                                                                ? DreLegalResult::descricaoNaoClassificadas()
                                                                : f.codAgl) +
                                              1);
        // C and E hold the two years, and the letter goes one column to the right, in D and F. A
        // total with children in sheet rows 5 and 8 gets C5+C8 and E5+E8.
        for (const auto &[coluna, valor] : {std::pair{'C', l.atual}, std::pair{'E', l.anterior}}) {
            const int col = coluna - 'A';
            if (l.total) {
                QStringList refs;
                for (const QString &f : filhos)
                    refs << QLatin1Char(coluna) + f;
                // The amount already computed goes along with the formula. A total without visible
                // children gets the formula 0, since an empty one would not be valid.
                dre.writeFormula(row, col, refs.isEmpty() ? QStringLiteral("0") : refs.join(QLatin1Char('+')),
                                 valor.toDouble(), amountBold);
            } else {
                dre.writeNumber(row, col, valor.toDouble(), negrito ? amountBold : amount);
            }
            dre.writeFormula(row, col + 1, siglaFormula(coluna, row, l.grupo), l.sigla(coluna == 'E'),
                             negrito ? bold : CellStyle{});
        }
        const analysis::Figures figures =
            analysis::figures({analysis::Printed::of(l.atual),
                               analysis::Printed::of(l.anterior), baseAtual, baseAnterior});
        IncomeStatementAnalysisSheet::write(dre, row, 6, {'C', 'E', base < 0 ? -1 : int(base) + 1}, figures,
                                            negrito);
        // The root gets outline level 0, its children 1 and so on, the same depth as the indent of
        // the description.
        dre.setRowLevel(row, l.nivel - 1);
        ++row;
    }
    if (!r.naoClassificadas.isEmpty()) {
        // Leaves an empty row between the lines and the list. The accounts below are details of
        // the red line, and no formula refers to them.
        ++row;
        dre.writeText(row++, 1, QStringLiteral("Contas não classificadas (sem código no modelo)"), bold);
        for (const DreAccount &a : r.naoClassificadas) {
            dre.writeText(row, 0, a.classificacao);
            dre.writeText(row, 1, a.descricao);
            dre.writeNumber(row, 2, a.movAtual.toDouble(), amount);
            dre.writeText(row, 3, a.movAtual.letter(Money::Zero::Digit));
            dre.writeNumber(row, 4, a.movAnterior.toDouble(), amount);
            dre.writeText(row, 5, a.movAnterior.letter(Money::Zero::Digit));
            ++row;
        }
    }

    Worksheet mapa = book.addWorksheet(QStringLiteral("Mapeamento"));
    const QStringList cabecalho{QStringLiteral("Classificação"), QStringLiteral("Descrição"),
                                QStringLiteral("Código"),        QStringLiteral("Linha da DRE"),
                                QStringLiteral("Origem"),        QStringLiteral("Confirmado"),
                                QString::number(r.ano),          QString::number(r.ano - 1)};
    for (int c = 0; c < cabecalho.size(); ++c)
        mapa.writeText(0, c, cabecalho.at(c), bold);
    mapa.setColumnWidth(0, 18);
    mapa.setColumnWidth(1, 40);
    mapa.setColumnWidth(3, 50);
    mapa.setColumnWidth(6, 18);
    mapa.setColumnWidth(7, 18);
    mapa.freezeRows(1);
    // Counts written rows, not accounts, so skipped accounts leave no gaps.
    int m = 1;
    for (const DreAccount &a : r.contas) {
        if (!a.analitica)
            continue;
        mapa.writeText(m, 0, a.classificacao);
        mapa.writeText(m, 1, a.descricao);
        mapa.writeText(m, 2, a.codAgl);
        const DreModelLine *linha = r.modelo.linha(a.codAgl);
        // The line's name appears only for a detail line. A code that is unknown or names a total
        // leaves it empty, in keeping with monta, which does not place such accounts on that line.
        mapa.writeText(m, 3, linha && !linha->total ? linha->descricao : QString());
        mapa.writeText(m, 4, a.origem);
        // Without a code there is nothing to confirm, so the cell stays empty instead of saying
        // no.
        mapa.writeText(m, 5,
                       a.codAgl.isEmpty() ? QString()
                       : a.confirmado     ? QStringLiteral("Sim")
                                          : QStringLiteral("Não"));
        // There is no D/C column here, so the sign alone tells the side: debit positive, credit
        // negative.
        mapa.writeNumber(m, 6, a.movAtual.toDouble(), amount);
        mapa.writeNumber(m, 7, a.movAnterior.toDouble(), amount);
        ++m;
    }
    // Ends at the last written row; without accounts m is still 1 and the filter covers just the
    // titles.
    mapa.setAutoFilter(0, 0, m - 1, int(cabecalho.size()) - 1);
}

QByteArray content(const QString &name, const DreLegalResult &result)
{
    platform::output::Workbook book(name, nullptr);
    book.setProperties(result.header.documento);
    fill(book, result);
    return book.content();
}

} // namespace DreLegalSheet
