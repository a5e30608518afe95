/*
 * Lays out the annual statement with two years side by side, adding to a line its share of a base
 * line and its change between the years. The constructor builds the bands once and keeps pointers
 * to the texts that vary. fill then sets those texts, turns the result's lines into rows and
 * stores the reconciliation, so one layout can be filled again for another run. The table kColumns
 * ties positions, field names and row order together.
 */
#include "reports/core/IncomeStatementAnalysisLayout.h"

#include "reports/core/IncomeStatementAnalysis.h"
#include "reports/core/IncomeStatementLayout.h"
#include "reports/core/IncomeStatementResult.h"
#include "reports/core/LandscapeFrame.h"

#include "platform/report/Band.h"
#include "platform/report/CheckBox.h"
#include "platform/report/DataText.h"
#include "platform/report/Group.h"
#include "platform/report/Image.h"
#include "platform/report/Label.h"
#include "platform/report/Line.h"
#include "platform/report/MemoryRows.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"
#include "platform/report/SystemVariable.h"
#include "platform/report/Units.h"

#include <array>

using namespace platform::report;
using landscape::fitted;
using landscape::label;
using landscape::rule;
namespace analysis = IncomeStatementAnalysis;

// Serves as document name, page title and constant break value of the summary group, and replaces
// the statement's own name in the file title.
const QString IncomeStatementAnalysisLayout::title =
    QStringLiteral("Demonstrativo de Resultado Anual – Análise Horizontal e Vertical");

namespace {

// A4 landscape less the statement's margins.
constexpr qreal kBandWidth = LandscapeFrame::bandWidth;
constexpr qreal kLineHeight = 2.91;
// Lines of the upper levels stand apart, as on the statement.
constexpr qreal kUpperLevelBandHeight = 0.3126 * 25.4;
constexpr qreal kUpperLevelTextTop = 0.1458 * 25.4;
// Ends just below the lower rule at 4.23. The reconciliation starts at 6.35, outside this height,
// so the footer must grow to make room for it.
constexpr qreal kSummaryHeight = 4.50;
constexpr qreal kConciliacaoTop = 6.35;

using landscape::Column;

// Classification, description, then each year's amount with its sign and share, then the change.
constexpr std::array<Column, 12> kColumns{{
    {"CLASSIFICACAO", "Classificação", 6.35, 24.08, Qt::AlignLeft},
    {"DESCRICAO", "Descrição", 32.28, 108.0, Qt::AlignLeft},
    {"ATUAL", "", 142.00, 22.00, Qt::AlignRight},
    {"SIGLA_ATUAL", "", 164.60, 3.17, Qt::AlignRight},
    {"AV_ATUAL", "AV %", 169.50, 15.00, Qt::AlignRight},
    {"ANTERIOR", "", 188.50, 22.00, Qt::AlignRight},
    {"SIGLA_ANTERIOR", "", 211.10, 3.17, Qt::AlignRight},
    {"AV_ANTERIOR", "AV %", 216.00, 15.00, Qt::AlignRight},
    {"AH_VALOR", "AH R$", 235.00, 22.00, Qt::AlignRight},
    {"SIGLA_AH", "", 257.60, 3.17, Qt::AlignRight},
    {"AH_PERCENTUAL", "AH %", 265.00, 19.30, Qt::AlignRight},
    {"NIVEL", "", 0, 0, Qt::AlignRight},
}};
// Indexes kColumns, so both must keep the same order; the rows and the result texts in fill follow
// it too. An amount's sign must come directly after the amount, since the header takes the sign's
// box from column + 1. Nivel stays last because the loops over printed columns stop before it.
enum ColumnIndex {
    Classificacao,
    Descricao,
    Atual,
    SiglaAtual,
    AvAtual,
    Anterior,
    SiglaAnterior,
    AvAnterior,
    AhValor,
    SiglaAh,
    AhPercentual,
    Nivel
};

/// A column's box on a row of the report's height.
QRectF rowBox(const Column &c, qreal top, qreal height = kLineHeight)
{
    return landscape::box(c, top, height);
}

QString sigla(QChar natureza)
{
    // A difference of nothing prints its sign as the statement prints a zero amount's.
    return natureza.isNull() ? QStringLiteral("0") : QString(natureza);
}

} // namespace

IncomeStatementAnalysisLayout::IncomeStatementAnalysisLayout(IncomeStatementLayout::Logotipo logotipo,
                                                             QObject *parent)
    : QObject(parent), m_logotipo(std::move(logotipo))
{
    report = new Report(this);
    report->setDocumentName(title);
    LandscapeFrame::setPage(*report);

    buildPageHeader();
    buildDetail();
    buildSummary();
    buildPageFooter();
    connect(detail, &Band::beforePrint, this, [this] { detailBeforePrint(); });
}

IncomeStatementAnalysisLayout::~IncomeStatementAnalysisLayout() = default;

void IncomeStatementAnalysisLayout::buildPageHeader()
{
    Band &b = report->pageHeader();
    b.setHeight(46.30);
    const QFont plain8 = arial(8);
    const QFont bold7 = arial(7, true);
    baseAv = frame.buildHeader(b, title, {QStringLiteral("Base AV:"), true});
    for (const int column : {Classificacao, Descricao})
        label(b, rowBox(kColumns[column], 42.87, 3.17), QString::fromUtf8(kColumns[column].caption), plain8);
    auto header = [&](int column, const QString &text) {
        // The titles of an amount and its sign stand over both.
        QRectF rect = rowBox(kColumns[column], 42.86);
        // For Atual the box runs from 142.00 to 164.60 + 3.17 = 167.77, taking in the sign column;
        // the percentage titles keep their own box.
        if (column == Atual || column == Anterior || column == AhValor)
            rect.setRight(kColumns[column + 1].left + kColumns[column + 1].width);
        return label(b, rect, text, bold7, Qt::AlignRight);
    };
    const auto caption = [](int column) { return QString::fromUtf8(kColumns[column].caption); };
    anoAtual = header(Atual, {});
    header(AvAtual, caption(AvAtual));
    anoAnterior = header(Anterior, {});
    header(AvAnterior, caption(AvAnterior));
    header(AhValor, caption(AhValor));
    header(AhPercentual, caption(AhPercentual));
    rule(b, 46.03);
}

void IncomeStatementAnalysisLayout::buildDetail()
{
    detail = &report->detail();
    detail->setHeight(kLineHeight);
    const QFont font7 = arial(7);
    for (int c = 0; c < Nivel; ++c) {
        const Column &column = kColumns[c];
        auto *text = detail->add<DataText>(QString(), rowBox(column, 0), QString::fromLatin1(column.field));
        text->setFont(font7);
        text->setAlignment(column.alignment);
        // Every figure prints whole, smaller when it is wider than its box.
        text->setShrinkToFit(c != Descricao && c != Classificacao);
        detailTexts << text;
    }
    // Hidden, but needed: it carries the row's level to detailBeforePrint.
    nivel = detail->add<DataText>(QString(), QRectF(0, 0, 3.70, kLineHeight), QStringLiteral("NIVEL"));
    nivel->setVisible(false);
    detail->setKeyField(campoChave());
}

void IncomeStatementAnalysisLayout::buildSummary()
{
    Group &group = report->addGroup(QStringLiteral("Resultado"));
    // One group spans the whole report: its footer is the result line.
    group.setBreakValue([] { return QVariant(title); });
    group.setKeepTogether(true);
    group.setNewPage(false);
    group.header().setHeight(5.03);
    // Under the header, once: a closed year counted with its closing postings.
    avisoEncerramento = label(group.header(), {0, 0.3, kBandWidth, 4.6}, {}, arial(7, true, true));
    avisoEncerramento->setAutoSize(false);
    avisoEncerramento->setWordWrap(true);
    avisoEncerramento->setVisible(false);

    summary = &group.footer();
    summary->setHeight(kSummaryHeight);
    const QFont bold7 = arial(7, true);
    rule(*summary, 0.27);
    label(*summary, {6.35, 1.06, 17.20, 3.17}, QStringLiteral("Resultado"), arial(8));
    // Nine labels, from Atual to AhPercentual, in the order in which fill lists their texts.
    // Classification and description get none, since the fixed word "Resultado" stands there.
    for (int c = Atual; c < Nivel; ++c) {
        Label *l = fitted(*summary, rowBox(kColumns[c], 1.06), {}, bold7, Qt::AlignRight);
        resultado << l;
    }
    rule(*summary, 4.23);

    // "Conciliação do resultado" under the result line, in its amount columns.
    ReconciliationSection::Colunas c;
    c.bandWidth = kBandWidth;
    const Column &atual = kColumns[Atual];
    const Column &anterior = kColumns[Anterior];
    // The description covers both text columns and stops 5.0 short of the current year's amount:
    // 142.00 - 5.0 - 6.35 = 130.65 wide.
    c.descricao = {kColumns[Classificacao].left, 0, atual.left - 5.0 - kColumns[Classificacao].left, 0};
    c.valorAtual = {atual.left, 0, atual.width, 0};
    c.siglaAtual = kColumns[SiglaAtual].left;
    c.valorAnterior = {anterior.left, 0, anterior.width, 0};
    c.siglaAnterior = kColumns[SiglaAnterior].left;
    const auto ano = [](const Column &valor, const Column &sigla) {
        return QRectF(valor.left, 0.8, sigla.left + sigla.width - valor.left, kLineHeight);
    };
    c.anoAtual = ano(atual, kColumns[SiglaAtual]);
    c.anoAnterior = ano(anterior, kColumns[SiglaAnterior]);
    secaoConciliacao.build(*summary, kConciliacaoTop, c, QStringLiteral("lblConciliacao"));
}

void IncomeStatementAnalysisLayout::setConciliacao(bool imprimir)
{
    m_conciliacao = imprimir;
    mostraConciliacao();
}

// Runs from both setConciliacao and fill and decides afresh from the stored option and data, so
// the two may be called in either order. Unless the option is on and a reconciliation is present,
// the section gets a null pointer and the footer returns to its plain height, undoing the growth
// of an earlier run. The pointer refers to a member, so it outlives this call.
void IncomeStatementAnalysisLayout::mostraConciliacao()
{
    const bool visivel = m_conciliacao && dadosConciliacao.has_value();
    const qreal altura =
        secaoConciliacao.show(visivel ? &*dadosConciliacao : nullptr, anoConciliacao, anoAnteriorConciliacao);
    summary->setHeight(visivel ? altura : kSummaryHeight);
}

QString IncomeStatementAnalysisLayout::campoChave()
{
    return QString::fromLatin1(kColumns[Classificacao].field);
}

void IncomeStatementAnalysisLayout::buildPageFooter()
{
    frame.buildFooter(report->pageFooter());
}

// Levels up to 3 get the tall band with lowered text, deeper ones the plain line: level 3 gives a
// height of 7.94 with the text at 3.70, level 4 gives 2.91 with the text at 0. Both cases set
// height and top, because the same band and texts serve row after row and would otherwise keep the
// previous row's values.
void IncomeStatementAnalysisLayout::detailBeforePrint()
{
    const bool upper = nivel->value().toDouble() <= 3;
    detail->setHeight(upper ? kUpperLevelBandHeight : kLineHeight);
    for (DataText *text : detailTexts)
        text->setTop(upper ? kUpperLevelTextTop : 0);
}

// Does no summing of its own: the "Resultado" amounts are totalAtual and totalAnterior, which
// IncomeStatementChecks::totaliza sets, so they must be in place before this call.
void IncomeStatementAnalysisLayout::fill(const IncomeStatementResult &result, const QString &base)
{
    const IncomeStatementHeader &header = result.header;
    const QList<IncomeStatementLine> &lines = result.lines;
    frame.fill(header, m_logotipo);
    anoAtual->setText(header.ano);
    anoAnterior->setText(header.anoAnterior);
    // Edits a copy, so the result keeps the statement's title and a second fill does not lengthen
    // it. "Demonstrativo de Resultado Anual – X – 2025" keeps its tail " – X – 2025" behind the
    // longer name; a title that starts otherwise stays as it is.
    platform::output::DocumentProperties documento = header.documento;
    const QString statementTitle = QStringLiteral("Demonstrativo de Resultado Anual");
    if (documento.title.startsWith(statementTitle))
        documento.title = title + documento.title.mid(statementTitle.size());
    report->setDocumentProperties(documento);

    const auto [baseAtual, baseAnterior] = analysis::baseAmounts(lines, base);
    baseAv->setText(analysis::baseCaption(lines, base));
    avisoEncerramento->setText(result.avisoEncerramento());
    avisoEncerramento->setVisible(!result.anosEncerrados.isEmpty());

    QList<QVariantList> rows;
    for (const IncomeStatementLine &line : lines) {
        const analysis::Figures f =
            analysis::figures({analysis::Printed::of(line.atual), analysis::Printed::of(line.anterior),
                               baseAtual, baseAnterior});
        // Four spaces for each level below the first, so level 3 is indented by 8. The clamp keeps
        // level 0 from giving a negative count.
        const QString indent(4 * std::max(line.nivel - 1, 0), u' ');
        // The values stand in kColumns order, with the level at the end, to match the columns
        // handed to MemoryRows below.
        rows << QVariantList{line.classificacao,
                             indent + line.descricao,
                             IncomeStatementLayout::textoTotal(line.atual),
                             line.siglaAtual,
                             f.avAtual.text,
                             IncomeStatementLayout::textoTotal(line.anterior),
                             line.siglaAnterior,
                             f.avAnterior.text,
                             f.ahValor.text(),
                             sigla(f.ahValor.natureza),
                             f.ahPercentual.text,
                             line.nivel};
    }
    report->setRowSource(std::make_unique<MemoryRows>(landscape::rowColumns(kColumns), rows));

    const platform::money::Money atual = result.totalAtual;
    const platform::money::Money anterior = result.totalAnterior;
    // The result line is analysed from its own totals against the same base as the lines, not by
    // adding up their shares or changes.
    const analysis::Figures f = analysis::figures(
        {analysis::Printed::of(atual), analysis::Printed::of(anterior), baseAtual, baseAnterior});
    const QStringList texts{IncomeStatementLayout::textoTotal(atual),
                            IncomeStatementLayout::siglaTotal(atual),
                            f.avAtual.text,
                            IncomeStatementLayout::textoTotal(anterior),
                            IncomeStatementLayout::siglaTotal(anterior),
                            f.avAnterior.text,
                            f.ahValor.text(),
                            sigla(f.ahValor.natureza),
                            f.ahPercentual.text};
    // Pairs by position, nine labels with nine texts. Another printed column after Atual needs a
    // text in the list too, or at(i) would run past its end.
    for (qsizetype i = 0; i < resultado.size(); ++i)
        resultado[i]->setText(texts.at(i));

    anoConciliacao = header.ano;
    anoAnteriorConciliacao = header.anoAnterior;
    dadosConciliacao = result.conciliacao;
    mostraConciliacao();
}
