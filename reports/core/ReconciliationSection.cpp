/*
 * Prints the reconciliation of the result as a block of rows inside a report band. build creates a
 * fixed set of hidden labels once, and show, called after it, fills and reveals as many as the
 * given reconciliation needs, or hides them all. Both derive a row's position from the same top,
 * title height and row height, so the rule that show moves lines up with the labels that build
 * placed.
 */
#include "reports/core/ReconciliationSection.h"

#include "platform/report/Band.h"
#include "platform/report/Label.h"
#include "platform/report/Line.h"
#include "platform/report/Units.h"

using namespace platform::report;

namespace {

constexpr qreal kTitleHeight = 4.50;
// Distance from one row's top to the next; the text box is 2.91 high, which leaves 0.53 between
// rows.
constexpr qreal kRowHeight = 3.44;
constexpr qreal kTextHeight = 2.91;
// The movement, five lines taken away, remainder, Resultado, difference, balances less postings.
constexpr int kRows = 10;

// Labels start hidden and without text, so a section that is never shown prints nothing.
Label *texto(Band &band, const QString &name, const QRectF &rect, const QFont &font, Qt::Alignment alignment,
             bool fitted, bool autoSize = false)
{
    auto *l = band.add<Label>(name, rect, QString());
    l->setFont(font);
    l->setAlignment(alignment);
    l->setAutoSize(autoSize);
    // A text wider than its box prints smaller rather than clipped.
    l->setShrinkToFit(fitted);
    l->setVisible(false);
    return l;
}

// Takes only the left edge and width from the column; its own top and height are ignored.
QRectF linha(const QRectF &coluna, qreal top)
{
    return {coluna.left(), top, coluna.width(), kTextHeight};
}

} // namespace

// The columns' year boxes have tops counted from the section and are shifted by `top`; the title
// and the rows get theirs directly. `nome` prefixes the labels' names, which keeps two sections
// apart if their prefixes differ.
void ReconciliationSection::build(Band &band, qreal top, const Colunas &c, const QString &nome)
{
    m_top = top;
    const QFont bold7 = arial(7, true);
    const QFont font7 = arial(7);
    m_titulo = texto(band, nome, QRectF(c.descricao.left(), top, 120, 3.70), arial(9, true), Qt::AlignLeft, false,
                     true);
    m_titulo->setText(ResultReconciliation::titulo());
    m_anoAtual = texto(band, nome + QStringLiteral("AnoAtual"), c.anoAtual.translated(0, top), bold7,
                       Qt::AlignRight, false, true);
    m_anoAnterior = texto(band, nome + QStringLiteral("AnoAnterior"), c.anoAnterior.translated(0, top), bold7,
                          Qt::AlignRight, false, true);
    // With a top of 10, the first row is at 14.50 and the third at 10 + 4.50 + 2 × 3.44 = 21.38.
    // Names count from 1, such as "Descricao1".
    for (int i = 0; i < kRows; ++i) {
        const qreal y = top + kTitleHeight + i * kRowHeight;
        const QString n = QString::number(i + 1);
        Linha l;
        l.descricao = texto(band, nome + QStringLiteral("Descricao") + n, linha(c.descricao, y), font7,
                            Qt::AlignLeft, true);
        l.atual = texto(band, nome + QStringLiteral("Atual") + n, linha(c.valorAtual, y), font7, Qt::AlignRight,
                        true);
        l.siglaAtual = texto(band, nome + QStringLiteral("SiglaAtual") + n, {c.siglaAtual, y, 3.17, kTextHeight},
                             font7, Qt::AlignRight, false);
        l.anterior = texto(band, nome + QStringLiteral("Anterior") + n, linha(c.valorAnterior, y), font7,
                           Qt::AlignRight, true);
        l.siglaAnterior = texto(band, nome + QStringLiteral("SiglaAnterior") + n,
                                {c.siglaAnterior, y, 3.17, kTextHeight}, font7, Qt::AlignRight, false);
        m_linhas.push_back(l);
    }
    // Its place here is provisional: show moves it above the row that asks for a rule.
    m_regra = band.add<Line>(nome + QStringLiteral("Restante"), QRectF(0, 0, c.bandWidth, 0.27),
                             Line::Position::Top, 0.75);
    m_regra->setVisible(false);
}

// Returns the band position where the section ends, or 0 when there is no reconciliation and
// everything is hidden.
qreal ReconciliationSection::show(const ResultReconciliation *r, const QString &ano, const QString &anoAnterior)
{
    const bool visivel = r != nullptr;
    m_anoAtual->setText(ano);
    m_anoAnterior->setText(anoAnterior);
    for (Label *l : {m_titulo, m_anoAtual, m_anoAnterior})
        l->setVisible(visivel);
    m_regra->setVisible(false);
    // Every row is hidden first, because an earlier call may have shown more rows than this one
    // needs.
    for (const Linha &l : m_linhas)
        for (Label *e : {l.descricao, l.atual, l.siglaAtual, l.anterior, l.siglaAnterior})
            e->setVisible(false);
    if (!visivel)
        return 0;
    const QList<ResultReconciliation::LinhaImpressa> linhas = r->linhasImpressas(nomesImpressos);
    // The second limit keeps the index within the labels that build created.
    for (int i = 0; i < linhas.size() && i < int(m_linhas.size()); ++i) {
        const Linha &l = m_linhas[std::size_t(i)];
        const ResultReconciliation::LinhaImpressa &linha = linhas.at(i);
        l.descricao->setText(linha.descricao);
        l.atual->setText(ReconciliationAmounts::texto(linha.valor.atual));
        l.siglaAtual->setText(ReconciliationAmounts::sigla(linha.valor.atual));
        l.anterior->setText(ReconciliationAmounts::texto(linha.valor.anterior));
        l.siglaAnterior->setText(ReconciliationAmounts::sigla(linha.valor.anterior));
        for (Label *e : {l.descricao, l.atual, l.siglaAtual, l.anterior, l.siglaAnterior}) {
            // Bold is set either way and not just switched on, so a row that was bold in an
            // earlier call goes back to normal.
            QFont font = e->font();
            font.setBold(linha.negrito);
            e->setFont(font);
            e->setVisible(true);
        }
        if (linha.regraAcima) {
            // The rule sits 0.4 above its row, within the 0.53 gap, so it touches neither text.
            // For the seventh row (i = 6) that is 4.50 + 20.64 - 0.4 = 24.74 below the section's
            // top.
            m_regra->setTop(m_top + kTitleHeight + i * kRowHeight - 0.4);
            m_regra->setVisible(true);
        }
    }
    // Nine lines from a top of 0 end at 4.50 + 30.96 + 1.0 = 36.46; the last 1.0 is space below
    // the section.
    return m_top + kTitleHeight + qreal(linhas.size()) * kRowHeight + 1.0;
}
