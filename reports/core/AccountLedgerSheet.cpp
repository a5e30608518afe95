/*
 * Turns an account ledger result into a three-sheet workbook, saved at a path or returned as
 * bytes; both ways go through the same fill(). The item sheet is written first, because the
 * tie-out sheet points at the rows where the year totals landed on it. Rows and columns count from
 * 0 in the calls and from 1 in the formula texts, hence the +1 on a row's own index. Each formula
 * is written together with the amount or sign already computed in the result.
 */
#include "reports/core/AccountLedgerSheet.h"

#include "reports/core/AccountLedger.h"
#include "reports/core/AccountLedgerLayout.h"

#include "platform/output/Workbook.h"

#include <QDateTime>

#include <algorithm>

using platform::output::CellStyle;
using platform::output::Worksheet;

namespace {

// The values are the sheet's column indexes from 0, and Colunas, 10, is their count. Titles and
// widths follow this order and the formulas name Ano as A and Valor as I, so a column moved here
// has to move in those lists and letters too.
enum Column { Ano, Data, Lancamento, Historico, Classificacao, Descricao, Filial, Objeto, Valor, Sigla, Colunas };

const QString amountFormat = QStringLiteral("#,##0.00");

// Decides on whole cents: -12.50 becomes -1250 and gives "C", while 0.004 becomes 0.4, rounds to 0
// and gives "0". The cell stands twice in the text and the one arg() fills both places.
QString signFormula(const QString &cell)
{
    return QStringLiteral("=IF(ROUND(%1*100,0)<0,\"C\",IF(ROUND(%1*100,0)>0,\"D\",\"0\"))").arg(cell);
}

/// A code the server gives as digits is written as a number; anything else as its text.
void number(Worksheet &sheet, int row, int column, const QString &text)
{
    // "007" is written as the number 7 and "A7" as text; an empty code fails the conversion too
    // and leaves the cell unwritten.
    bool numero = false;
    const double value = text.toDouble(&numero);
    if (numero)
        sheet.writeNumber(row, column, value);
    else if (!text.isEmpty())
        sheet.writeText(row, column, text);
}

} // namespace

void AccountLedgerSheet::write(const QString &path, const AccountLedgerResult &result)
{
    platform::output::Workbook book(path);
    fill(book, result);
    book.save();
}

QByteArray AccountLedgerSheet::content(const QString &name, const AccountLedgerResult &result)
{
    platform::output::Workbook book(name, nullptr);
    fill(book, result);
    return book.content();
}

void AccountLedgerSheet::fill(platform::output::Workbook &book, const AccountLedgerResult &result)
{
    const IncomeStatementHeader &header = result.header;
    platform::output::DocumentProperties documento = header.documento;
    const QString statementTitle = QStringLiteral("Demonstrativo de Resultado Anual");
    // Only the leading report name is swapped, and the rest of the title stays: "Demonstrativo de
    // Resultado Anual 2023" for account 3.1 becomes the ledger's title followed by "3.1 2023". The
    // change is made on a copy, so the result's header keeps its own title.
    if (documento.title.startsWith(statementTitle))
        documento.title = AccountLedger::title + QStringLiteral(" ") + result.classificacao +
                          documento.title.mid(statementTitle.size());
    book.setProperties(documento);
    const CellStyle bold{{}, true};
    const CellStyle amount{amountFormat};
    const CellStyle boldAmount{amountFormat, true};
    const CellStyle date{QStringLiteral("dd/mm/yyyy")};

    Worksheet razao = book.addWorksheet(QStringLiteral("Razão"));
    const QStringList titles{QStringLiteral("Ano"),          QStringLiteral("Data"),
                             QStringLiteral("Lançamento"),   QStringLiteral("Histórico"),
                             QStringLiteral("Classificação"), QStringLiteral("Descrição"),
                             QStringLiteral("Filial"),       QStringLiteral("Objeto de Custo"),
                             QStringLiteral("Valor"),        QStringLiteral("D/C")};
    const QList<double> widths{7, 11, 12, 50, 16, 40, 7, 14, 17, 5};
    for (int c = 0; c < Colunas; ++c) {
        razao.writeText(0, c, titles.at(c), bold);
        razao.setColumnWidth(c, widths.at(c));
    }

    // Each year's items (under each account's heading, with its subtotal, where the line has
    // sub-accounts), then the year's total; the tie-out reads the year's total. Only item rows carry
    // a year in column A, so that a SUMIF by year counts each item once.
    const bool porConta = result.porConta();
    // Outline depth: with accounts, headings and account totals sit at level 1 and items at 2;
    // without them, items sit at 1. Year totals get no level, so they stay in view when the groups
    // are collapsed.
    const int nivelItem = porConta ? 2 : 1;
    const QString itemRows = QStringLiteral("$A$2:$A$%1");
    const QString itemValues = QStringLiteral("$I$2:$I$%1");
    int row = 1;
    QList<int> totaisDoAno;
    auto writeItem = [&](const AccountLedgerItem &item) {
        razao.writeNumber(row, Ano, item.ano);
        // An item without a valid date keeps its row and leaves the date cell blank.
        if (item.data.isValid())
            razao.writeDateTime(row, Data, item.data.startOfDay(), date);
        number(razao, row, Lancamento, item.lancamento);
        razao.writeText(row, Historico, item.historico);
        razao.writeText(row, Classificacao, item.classificacao);
        razao.writeText(row, Descricao, item.descricao);
        number(razao, row, Filial, item.filial);
        number(razao, row, Objeto, item.objetoCusto);
        razao.writeNumber(row, Valor, item.valor.toDouble(), amount);
        razao.writeText(row, Sigla, item.sigla());
        razao.setRowLevel(row, nivelItem);
        ++row;
    };
    // Runs on through both years and is not reset between them. The items must therefore lie in
    // the order of these loops: the current year's accounts first, then the previous year's, each
    // with as many items as its subtotal counts.
    qsizetype next = 0;
    for (const AccountLedgerTieOut *t : {&result.atual, &result.anterior}) {
        // Items are reached through the subtotals even when the ledger is not grouped by account,
        // so a year without an entry here prints its total line alone.
        for (const AccountLedgerSubtotal &conta : result.contas) {
            if (conta.ano != t->ano)
                continue;
            int first = row;
            if (porConta) {
                razao.writeText(row, Classificacao, conta.classificacao, bold);
                razao.writeText(row, Descricao, conta.descricao, bold);
                razao.setRowLevel(row, 1);
                // The sum starts below the heading just written.
                first = ++row;
            }
            for (int i = 0; i < conta.itens; ++i)
                writeItem(result.itens.at(next++));
            if (porConta) {
                razao.writeText(row, Classificacao, conta.classificacao, bold);
                razao.writeText(row, Descricao, QStringLiteral("Total de %1 em %2").arg(conta.classificacao).arg(conta.ano),
                                bold);
                // With the heading at index 1 and three items at 2 to 4, first is 2 and row is 5:
                // the formula is =SUM(I3:I5), written in sheet row 6.
                razao.writeFormula(row, Valor, QStringLiteral("=SUM(I%1:I%2)").arg(first + 1).arg(row),
                                   conta.total.toDouble(), boldAmount);
                razao.writeFormula(row, Sigla, signFormula(QStringLiteral("I%1").arg(row + 1)),
                                   AccountLedgerLayout::sigla(conta.total), bold);
                razao.setRowLevel(row, 1);
                ++row;
            }
        }
        razao.writeText(row, Descricao, QStringLiteral("Total de %1").arg(t->ano), bold);
        // Kept as indexes from 0, the current year first; the total formulas below and the tie-out
        // sheet both rely on that order.
        totaisDoAno << row;
        row += 2;
    }
    // The year's totals sum the item rows of their year, wherever the account totals lie.
    const int last = std::max(row - 2, 1);
    // last is the index of the final year total. Put into a formula, which counts from 1, the same
    // number names the row above it: a total at index 9 stands in sheet row 10 and the ranges end
    // at row 9.
    for (qsizetype i = 0; i < totaisDoAno.size(); ++i) {
        const int r = totaisDoAno[i];
        const AccountLedgerTieOut *t = i == 0 ? &result.atual : &result.anterior;
        razao.writeFormula(r, Valor,
                           QStringLiteral("=SUMIF(%1,%2,%3)").arg(itemRows.arg(last), QString::number(t->ano),
                                                                  itemValues.arg(last)),
                           t->lancamentos.toDouble(), boldAmount);
        razao.writeFormula(r, Sigla, signFormula(QStringLiteral("I%1").arg(r + 1)),
                           AccountLedgerLayout::sigla(t->lancamentos), bold);
    }
    razao.setAutoFilter(0, 0, last, Colunas - 1);
    razao.freezeRows(1);

    Worksheet conferencia = book.addWorksheet(QStringLiteral("Conferência"));
    const QStringList cabecalho{QStringLiteral("Ano"), QStringLiteral("Demonstrativo"),
                                QStringLiteral("Soma dos lançamentos"), QStringLiteral("Diferença"),
                                QStringLiteral("Situação")};
    const QList<double> larguras{7, 17, 20, 17, 45};
    for (int c = 0; c < cabecalho.size(); ++c) {
        conferencia.writeText(0, c, cabecalho.at(c), bold);
        conferencia.setColumnWidth(c, larguras.at(c));
    }
    int r = 1;
    for (const AccountLedgerTieOut *t : {&result.atual, &result.anterior}) {
        conferencia.writeNumber(r, 0, t->ano);
        conferencia.writeNumber(r, 1, t->demonstrativo.toDouble(), amount);
        // r starts at 1 below the captions, so r - 1 picks the year's entry, and + 1 turns its
        // index into a sheet row: a total at index 7 is read from I8. The quoted name must stay
        // equal to the first sheet's name.
        conferencia.writeFormula(r, 2, QStringLiteral("='Razão'!I%1").arg(totaisDoAno[r - 1] + 1), t->lancamentos.toDouble(),
                                 amount);
        // Rounded to cents because subtracting binary fractions can leave a tiny remainder where
        // the two figures agree.
        conferencia.writeFormula(r, 3, QStringLiteral("=ROUND(B%1-C%1,2)").arg(r + 1), t->diferenca().toDouble(), amount);
        // An empty notice means that the year ties out, which the sheet states in words.
        conferencia.writeText(r, 4,
                              AccountLedgerLayout::aviso(result, t == &result.anterior).isEmpty()
                                  ? QStringLiteral("Confere")
                                  : AccountLedgerLayout::aviso(result, t == &result.anterior));
        ++r;
    }

    Worksheet parametros = book.addWorksheet(QStringLiteral("Parâmetros"));
    parametros.setColumnWidth(0, 45);
    parametros.setColumnWidth(1, 60);
    parametros.writeText(0, 0, QStringLiteral("Parâmetro"), bold);
    parametros.writeText(0, 1, QStringLiteral("Valor"), bold);
    QList<QPair<QString, QString>> rows{{QStringLiteral("Empresa"), header.empresa},
                                        {QStringLiteral("Filial"), header.filiais},
                                        {QStringLiteral("Objetos de Custo"), header.objetosCusto},
                                        {QStringLiteral("Ano"), header.ano},
                                        {QStringLiteral("Conta"), result.conta()}};
    for (const auto &[caption, chosen] : header.opcoes())
        rows.append({caption, chosen ? QStringLiteral("Sim") : QStringLiteral("Não")});
    int p = 1;
    for (const auto &[caption, value] : rows) {
        parametros.writeText(p, 0, caption);
        parametros.writeText(p, 1, value);
        ++p;
    }
}
