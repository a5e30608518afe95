/*
 * Builds the printed annual income statement as a banded A4 report, then fills it with the result
 * of a run. The constructor lays out the bands and elements once, in millimetres; show() writes
 * texts, option boxes, rows and totals into those same elements, so a later run overwrites the
 * earlier one. Printing calls back into the class: logos are fetched before the report starts, and
 * each detail line adjusts its band before and after it prints. The reconciliation lives in the
 * group footer and depends on an option and on a run's data, which may arrive in either order.
 */
#include "reports/core/IncomeStatementLayout.h"

#include "reports/core/IncomeStatementColumns.h"
#include "reports/core/IncomeStatementResult.h"
#include "reports/core/ReconciliationSection.h"

#include "platform/format/Format.h"
#include "platform/report/Band.h"
#include "platform/report/CheckBox.h"
#include "platform/report/DataText.h"
#include "platform/report/Group.h"
#include "platform/report/Image.h"
#include "platform/report/Label.h"
#include "platform/report/Line.h"
#include "platform/report/Memo.h"
#include "platform/report/MemoryRows.h"
#include "platform/report/Report.h"
#include "platform/report/Shape.h"
#include "platform/report/SystemVariable.h"
#include "platform/report/Units.h"

#include <algorithm>

using namespace platform::report;
namespace col = IncomeStatementColumns;

namespace {

// A4's 210 mm less the 6.35 mm margin on each side: 210 - 12.70 = 197.30. The constructor sets
// those margins, so a change there needs a change here, or the rules stop short of the margin or
// run past it.
constexpr qreal kBandWidth = 197.30;
constexpr qreal kMmPerInch = 25.4;
// The report programs work in inches.
constexpr qreal kUpperLevelBandHeight = 0.3126 * kMmPerInch;
// About 3.70 mm down in a band of about 7.94 mm: the 2.91 mm text ends near 6.61 mm, so most of
// the extra height is blank space above the line.
constexpr qreal kUpperLevelTextTop = 0.1458 * kMmPerInch;
// About 3.88 mm, more than the 2.91 mm that buildDetail gives the band. DetailAfterPrint sets it,
// so lines below level 3 take this height once an upper-level line has printed.
constexpr qreal kLineBandHeight = 0.1526 * kMmPerInch;

// Unless fixedSize is set, the label sizes itself to its text and the rectangle mainly fixes where
// it starts. Texts that come from a run and have a neighbour to the right need the fixed form.
Label *label(Band &band, const QString &name, const QRectF &rect, const QString &text, const QFont &font,
             Qt::Alignment alignment = Qt::AlignLeft, bool fixedSize = false)
{
    auto *l = band.add<Label>(name, rect, text);
    l->setFont(font);
    l->setAlignment(alignment);
    l->setAutoSize(!fixedSize);
    return l;
}

/// A fixed-size label whose text, when wider than its box, prints smaller rather than clipped.
Label *fittedLabel(Band &band, const QString &name, const QRectF &rect, const QString &text,
                   const QFont &font, Qt::Alignment alignment = Qt::AlignLeft)
{
    Label *l = label(band, name, rect, text, font, alignment, true);
    l->setShrinkToFit(true);
    return l;
}

// The element has two names: `name` is the object's own, `userName` the one the report programs
// know it by. `field` has to be a column name of IncomeStatementColumns, since the text comes from
// the current row.
DataText *dataText(Band &band, const QString &name, const QString &userName, const QRectF &rect,
                   const QString &field, const QFont &font, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *t = band.add<DataText>(name, rect, field);
    t->setUserName(userName);
    t->setFont(font);
    t->setAlignment(alignment);
    return t;
}

// The rule is drawn on one edge of its rectangle: the top edge for the horizontal rules, the right
// edge for the upright one on the cover.
Line *line(Band &band, const QString &name, const QRectF &rect, Line::Position position = Line::Position::Top)
{
    return band.add<Line>(name, rect, position, 0.75);
}

CheckBox *checkBox(Band &band, const QString &name, const QRectF &rect)
{
    auto *c = band.add<CheckBox>(name, rect);
    c->setColor(Qt::black);
    c->setChecked(false);
    return c;
}

// The picture is stretched to the box without keeping its proportions, so a logo whose sides are
// not near 42.86 to 18.52 prints distorted. The box stays empty until loadLogo fills it.
Image *logo(Band &band, const QString &name, const QRectF &rect)
{
    auto *image = band.add<Image>(name, rect);
    image->setStretch(true);
    image->setMaintainAspectRatio(false);
    image->setCenter(true);
    return image;
}

} // namespace

// The order of the build steps matters: buildConciliacao writes into the group footer that
// buildGroup creates and needs m_secaoConciliacao to exist, and the key field and the detail
// handlers need the band from buildDetail. The elements hold their positions from here on; nothing
// is laid out again per run.
IncomeStatementLayout::IncomeStatementLayout(Logotipo logotipo, QObject *parent)
    : QObject(parent), m_logotipo(std::move(logotipo))
{
    ppRelatorio = new Report(this);
    ppRelatorio->setObjectName(QStringLiteral("ppRelatorio"));
    ppRelatorio->setDocumentName(QStringLiteral("Report"));
    PageSetup setup;
    setup.paperSize = QPageSize(QPageSize::A4);
    setup.orientation = QPageLayout::Portrait;
    setup.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    ppRelatorio->setPageSetup(setup);
    ppRelatorio->setDeviceType(DeviceType::Screen);

    buildTitle();
    buildPageHeader();
    buildGroup();
    buildDetail();
    buildPageFooter();
    m_secaoConciliacao = std::make_unique<ReconciliationSection>();
    buildConciliacao();

    // Each printed line records its classification: a point on a page names the line there.
    ppDetailBand2->setKeyField(col::Classificacao);

    connect(ppRelatorio, &Report::beforePrint, this, [this] { ppRelatorioBeforePrint(); });
    connect(ppDetailBand2, &Band::beforePrint, this, [this] { DetailBeforePrint(); });
    connect(ppDetailBand2, &Band::afterPrint, this, [this] { DetailAfterPrint(); });
}

// Defined here and not in the header because the unique_ptr member needs the full
// ReconciliationSection type to delete it, and the header only declares that class.
IncomeStatementLayout::~IncomeStatementLayout() = default;

// Lays out the cover. Texts such as "Empresa" and "2001" are placeholders that show() replaces
// before a cover prints, and the page break after the band makes the statement itself start on a
// fresh page.
void IncomeStatementLayout::buildTitle()
{
    ppTitleBand2 = &ppRelatorio->title();
    Band &b = *ppTitleBand2;
    b.setHeight(159.01);
    b.setDynamicHeight(true);
    b.setPageBreakAfter(true);
    b.setVisible(false); // the cover prints only when the choices ask for it

    ppImage2 = logo(b, QStringLiteral("ppImage2"), {3.70, 4.23, 42.86, 18.52});
    const QFont italic8 = arial(8, false, true);
    // The company's texts print whole: a long name or address shrinks inside its box.
    LabelEmpresaCapa = fittedLabel(b, QStringLiteral("LabelEmpresaCapa"), {122.24, 4.23, 68.75, 4.76},
                                   QStringLiteral("Empresa"), arial(10, true));
    LabelCNPJCapa = fittedLabel(b, QStringLiteral("LabelCNPJCapa"), {122.24, 9.79, 68.75, 3.71},
                                QStringLiteral("CNPJ"), italic8);
    LabelEnderecoCapa = fittedLabel(b, QStringLiteral("LabelEnderecoCapa"), {122.24, 14.29, 68.75, 3.71},
                                    QStringLiteral("Endereço"), italic8);
    LabelCidadeCapa = fittedLabel(b, QStringLiteral("LabelCidadeCapa"), {122.24, 19.05, 68.75, 3.71},
                                  QStringLiteral("Cidade"), italic8);
    line(b, QStringLiteral("ppLine7"), {0, 24.34, kBandWidth, 0.27});

    ppMemo1 = b.add<Memo>(QStringLiteral("ppMemo1"), QRectF(12.70, 113.01, 79.90, 25.92));
    ppMemo1->setFont(arial(28, true));
    ppMemo1->setWrap(Memo::Wrap::Character);
    ppMemo1->setLines({QStringLiteral("Demonstrações "), QStringLiteral("Contábeis")});

    line(b, QStringLiteral("ppLine9"), {97.37, 100.05, 1.06, 43.39}, Line::Position::Right);
    // Fixed text: together with LabelAno below it, the cover reads as the last day of the year
    // shown, for example "31 de Dezembro" over "2025".
    ppLabel17 = label(b, QStringLiteral("ppLabel17"), {103.98, 112.75, 56.36, 8.47},
                      QStringLiteral("31 de Dezembro"), arial(20, true));
    LabelAno = label(b, QStringLiteral("LabelAno"), {103.98, 122.27, 38.10, 16.66}, QStringLiteral("2001"),
                     arial(48));
    line(b, QStringLiteral("ppLine8"), {0, 143.18, kBandWidth, 0.27});
    // Grows to the right as far as the ruled width, then shrinks.
    LabelEmpresaCNPJCapa =
        fittedLabel(b, QStringLiteral("LabelEmpresaCNPJCapa"), {47.89, 145.56, kBandWidth - 47.89, 4.50},
                    QStringLiteral("Empresa - CNPJ:"), arial(11));
}

// The header's choices stand in two columns. On the left the captions are right-aligned to end at
// 25.40 (10.85 + 14.55, or 2.65 + 22.75 for the longest) and the values start at 26.19; on the
// right the boxes start near 122.5 and their labels at 127. A wider caption has to move its left
// edge, not its right one.
void IncomeStatementLayout::buildPageHeader()
{
    ppHeaderBand2 = &ppRelatorio->pageHeader();
    Band &b = *ppHeaderBand2;
    b.setHeight(46.30);
    b.setDynamicHeight(true);

    const QFont italic8 = arial(8, false, true);
    const QFont plain8 = arial(8);
    const QFont bold7 = arial(7, true);
    ppImage1 = logo(b, QStringLiteral("ppImage1"), {0.53, 3.71, 42.86, 18.52});
    // This label is also the break value of the group made in buildGroup. Its text must stay the
    // same while a report prints, or the group would break and print its footer early.
    ppLabel24 = label(b, QStringLiteral("ppLabel24"), {125.16, 16.93, 70.11, 5.03},
                      QStringLiteral("Demonstrativo de Resultado Anual"), arial(12, true));
    line(b, QStringLiteral("ppLine4"), {0, 22.50, kBandWidth, 0.27});
    label(b, QStringLiteral("ppLabel3"), {10.85, 23.55, 14.55, 3.17}, QStringLiteral("Empresa:"), italic8,
          Qt::AlignRight);
    ppLBEmpresa = fittedLabel(b, QStringLiteral("ppLBEmpresa"), {26.19, 23.55, 94.72, 3.17}, {}, italic8);
    // CNPJ and state registration can be wider than the designed box in Arial: the text shrinks
    // inside it, within the ruled width, rather than cut the registration short or pass the rule.
    ppLbCNPJ = fittedLabel(b, QStringLiteral("ppLbCNPJ"), {122.50, 23.55, 72.76, 3.17}, {}, italic8);
    label(b, QStringLiteral("ppLabel15"), {10.85, 27.26, 14.55, 3.17}, QStringLiteral("Filial:"), italic8,
          Qt::AlignRight);
    ppLbFilial =
        label(b, QStringLiteral("ppLbFilial"), {26.19, 27.26, 94.72, 3.17}, {}, italic8, Qt::AlignLeft, true);
    myCheckBox1 = checkBox(b, QStringLiteral("myCheckBox1"), {122.50, 26.72, 4.23, 4.50});
    label(b, QStringLiteral("ppLabel14"), {127.01, 27.00, 31.48, 3.17},
          QStringLiteral("Listar Contas Sem Saldo"), italic8);
    label(b, QStringLiteral("ppLabel4"), {10.85, 30.96, 14.55, 3.17}, QStringLiteral("Referência:"), italic8,
          Qt::AlignRight);
    ppDBText22 = dataText(b, QStringLiteral("ppDBText22"), QStringLiteral("DBText22"),
                          {26.19, 30.96, 94.72, 3.17}, col::Referencia, italic8);
    myCheckBoxPendente = checkBox(b, QStringLiteral("myCheckBoxPendente"), {122.50, 30.70, 4.23, 4.50});
    label(b, QStringLiteral("ppLabel8"), {127.00, 30.97, 56.09, 3.17},
          QStringLiteral("Desconsiderar Encerramento Exercício"), italic8);
    label(b, QStringLiteral("ppLabel7"), {2.65, 34.93, 22.75, 3.17}, QStringLiteral("Objetos de Custo:"),
          italic8, Qt::AlignRight);
    ppLabel10 =
        label(b, QStringLiteral("ppLabel10"), {26.19, 34.93, 94.72, 3.44}, {}, italic8, Qt::AlignLeft, true);
    ppLabel10->setWordWrap(true);
    myCheckBoxResultado = checkBox(b, QStringLiteral("myCheckBoxResultado"), {122.39, 34.66, 4.23, 4.50});
    label(b, QStringLiteral("ppLabel16"), {127.00, 34.93, 63.50, 3.70},
          QStringLiteral("Listar Somente Grupo de Contas de Resultado"), italic8);
    // A little shorter and higher than the boxes above: its square clears the rule below it, and
    // its label starts where the others do.
    myCheckBox2 = checkBox(b, QStringLiteral("myCheckBox2"), {122.39, 38.50, 4.23, 4.0});
    // Kept in a member, unlike the other option captions, because show() hides it together with
    // its box when the option does not apply.
    ppLabel11 = label(b, QStringLiteral("ppLabel11"), {127.00, 38.90, 32.54, 3.17},
                      QStringLiteral("Incluir Objetos Filhos"), italic8);
    line(b, QStringLiteral("ppLine1"), {0, 42.60, kBandWidth, 0.27});
    label(b, QStringLiteral("ppLabel19"), {6.35, 42.87, 17.20, 3.17}, QStringLiteral("Classificação"),
          plain8);
    label(b, QStringLiteral("ppLabel20"), {32.28, 42.87, 12.96, 3.17}, QStringLiteral("Descrição"), plain8);
    // The year headings end where the footer's sign letters end: 148.70 + 18.79 = 167.49 against
    // 164.31 + 3.17 = 167.48, and 193.41 for the year before. They therefore cover the amount and
    // its sign together.
    lblAnoAtual =
        label(b, QStringLiteral("lblAnoAtual"), {148.70, 42.86, 18.79, 2.91}, {}, bold7, Qt::AlignRight);
    lblAnoAnterior =
        label(b, QStringLiteral("lblAnoAnterior"), {170.13, 42.86, 23.28, 2.91}, {}, bold7, Qt::AlignRight);
    line(b, QStringLiteral("ppLine2"), {0, 46.03, kBandWidth, 0.27});
}

// The group is there for its two bands: the header carries the notice about closed years and the
// footer the totals. The break value is a lambda, read when the report asks for it, so it follows
// the label and not a copy made at build time.
void IncomeStatementLayout::buildGroup()
{
    ppGroup1 = &ppRelatorio->addGroup(QStringLiteral("Group1"));
    // The break value is the constant title: one group spans the whole report.
    ppGroup1->setBreakValue([this] { return QVariant(ppLabel24->text()); });
    ppGroup1->setKeepTogether(true);
    ppGroup1->setNewPage(false);

    ppGroupHeaderBand1 = &ppGroup1->header();
    ppGroupHeaderBand1->setHeight(5.03);
    // Under the header, once: a closed year counted with its closing postings.
    lblAvisoEncerramento = label(*ppGroupHeaderBand1, QStringLiteral("lblAvisoEncerramento"),
                                 {0, 0.3, kBandWidth, 4.6}, {}, arial(6, true, true), Qt::AlignLeft, true);
    lblAvisoEncerramento->setWordWrap(true);
    // Hidden until show() finds closed years in a result.
    lblAvisoEncerramento->setVisible(false);

    ppGroupFooterBand1 = &ppGroup1->footer();
    Band &f = *ppGroupFooterBand1;
    f.setHeight(4.50);
    const QFont bold7 = arial(7, true);
    line(f, QStringLiteral("ppLine3"), {0, 0.27, kBandWidth, 0.27});
    ppLabel5 = label(f, QStringLiteral("ppLabel5"), {6.35, 1.06, 17.20, 3.17}, QStringLiteral("Resultado"),
                     arial(8));
    // The totals keep the amount columns' boxes, as the detail lines do: a long total shrinks
    // inside its box instead of growing over the sign column beside it.
    lblTotalAnoAtual = fittedLabel(f, QStringLiteral("lblTotalAnoAtual"), {145.52, 1.06, 19.05, 2.91}, {},
                                   bold7, Qt::AlignRight);
    lblSiglaAnoAtual =
        label(f, QStringLiteral("lblSiglaAnoAtual"), {164.31, 1.06, 3.17, 2.91}, {}, bold7, Qt::AlignRight);
    lblTotalAnoAnterior = fittedLabel(f, QStringLiteral("lblTotalAnoAnterior"), {171.45, 1.06, 19.05, 2.91},
                                      {}, bold7, Qt::AlignRight);
    lblSiglaAnoAnterior = label(f, QStringLiteral("lblSiglaAnoAnterior"), {190.24, 1.06, 3.17, 2.91}, {},
                                bold7, Qt::AlignRight);
    line(f, QStringLiteral("ppLine5"), {0, 4.23, kBandWidth, 0.27});
}

namespace {

// "Conciliação do resultado" under the "Resultado" line, in the group footer: its rows use the
// amount columns of the statement.
constexpr qreal kFooterHeight = 4.50;
// Starts 1.85 mm below the plain footer's 4.50 mm, so the section lies outside the band until
// mostraConciliacao raises the band's height.
constexpr qreal kConciliacaoTop = 6.35;

} // namespace

// Gives the section the same left edges and widths as the footer totals and the year headings, so
// the amounts line up under "Resultado". These numbers repeat those in buildGroup and
// buildPageHeader and have to change with them. The last call leaves the section hidden, as there
// is neither an option nor data yet.
void IncomeStatementLayout::buildConciliacao()
{
    ReconciliationSection::Colunas c;
    c.bandWidth = kBandWidth;
    c.descricao = {6.35, 0, 136.0, 0};
    c.valorAtual = {145.52, 0, 19.05, 0};
    c.siglaAtual = 164.31;
    c.valorAnterior = {171.45, 0, 19.05, 0};
    c.siglaAnterior = 190.24;
    c.anoAtual = {148.70, 0.8, 18.79, 2.91};
    c.anoAnterior = {170.13, 0.8, 23.28, 2.91};
    m_secaoConciliacao->build(*ppGroupFooterBand1, kConciliacaoTop, c, QStringLiteral("lblConciliacao"));
    mostraConciliacao();
}

// May come before or after show(): the option is stored, and both methods end in
// mostraConciliacao, which looks at the option and the data together.
void IncomeStatementLayout::setConciliacao(bool imprimir)
{
    m_conciliacao = imprimir;
    mostraConciliacao();
}

// The section shows only when the option is on and the last run brought a reconciliation;
// otherwise it gets a null pointer. The height it returns counts only in the first case. In the
// other the footer goes back to 4.50 mm, which matters when an earlier run had made it taller.
void IncomeStatementLayout::mostraConciliacao()
{
    const bool visivel = m_conciliacao && m_dadosConciliacao.has_value();
    const qreal altura = m_secaoConciliacao->show(visivel ? &*m_dadosConciliacao : nullptr, m_anoConciliacao,
                                                  m_anoAnteriorConciliacao);
    ppGroupFooterBand1->setHeight(visivel ? altura : kFooterHeight);
}

void IncomeStatementLayout::buildDetail()
{
    ppDetailBand2 = &ppRelatorio->detail();
    Band &b = *ppDetailBand2;
    b.setHeight(2.91);
    const QFont font7 = arial(7);

    auto *shape =
        b.add<Shape>(QStringLiteral("ppShape5"), QRectF(1.32, 0.27, 2.65, 2.38), QColor(Qt::lightGray));
    shape->setVisible(false);
    // Hidden on purpose: it brings the line's level into the band, where DetailBeforePrint and
    // DetailAfterPrint read it to choose the spacing.
    ppDBText31 = dataText(b, QStringLiteral("ppDBText31"), QStringLiteral("DBText12"), {0.53, 0, 3.70, 2.91},
                          col::Nivel, font7);
    ppDBText31->setVisible(false);
    // The classification keeps its left edge at each level. The indent that shows the hierarchy is
    // made of spaces that show() puts before the description.
    ppDBText23 = dataText(b, QStringLiteral("ppDBText23"), QStringLiteral("DBText6"), {6.35, 0, 24.08, 2.91},
                          col::Classificacao, font7);
    ppDBText24 = dataText(b, QStringLiteral("ppDBText24"), QStringLiteral("DBText8"),
                          {32.28, 0, 105.57, 2.91}, col::Descricao, font7);
    ppDBText27 = dataText(b, QStringLiteral("ppDBText27"), QStringLiteral("DBText15"),
                          {145.52, 0, 19.05, 2.91}, col::SaldoAtual, font7, Qt::AlignRight);
    // The amounts come as the text they print (amountText): every amount the columns hold (up to 999.999.999.999.999,99) prints whole, smaller when
    // it is wider than the box.
    ppDBText27->setShrinkToFit(true);
    ppDBText29 = dataText(b, QStringLiteral("ppDBText29"), QStringLiteral("DBText19"),
                          {164.31, 0, 3.17, 2.91}, col::SiglaAtual, font7, Qt::AlignRight);
    ppDBText26 = dataText(b, QStringLiteral("ppDBText26"), QStringLiteral("DBText10"),
                          {171.45, 0, 19.05, 2.91}, col::SaldoAnterior, font7, Qt::AlignRight);
    ppDBText26->setShrinkToFit(true);
    ppDBText30 = dataText(b, QStringLiteral("ppDBText30"), QStringLiteral("DBText20"),
                          {191.03, 0, 3.17, 2.91}, col::SiglaAnterior, font7, Qt::AlignRight);
}

void IncomeStatementLayout::buildPageFooter()
{
    ppFooterBand2 = &ppRelatorio->pageFooter();
    Band &b = *ppFooterBand2;
    b.setHeight(4.23);
    const QFont plain8 = arial(8);
    line(b, QStringLiteral("ppLine6"), {0, 0, kBandWidth, 0.27});
    ppLabel25 = label(b, QStringLiteral("ppLabel25"), {0, 0.53, 25.82, 3.30},
                      QStringLiteral("Korva Sistemas"), plain8);
    label(b, QStringLiteral("ppLabel2"), {44.19, 0.53, 10.76, 3.38}, QStringLiteral("Usuário:"), plain8,
          Qt::AlignRight);
    // Read from the current row and not from a label, which is why show() repeats the author in
    // each row.
    ppDBText1 = dataText(b, QStringLiteral("ppDBText1"), QStringLiteral("DBText1"),
                         {55.56, 0.53, 38.63, 3.44}, col::Usuario, plain8);
    label(b, QStringLiteral("ppLabel26"), {114.30, 0.53, 11.76, 3.38}, QStringLiteral("Emissão:"), plain8);
    ppSystemVariable2 =
        b.add<SystemVariable>(QStringLiteral("ppSystemVariable2"), QRectF(126.47, 0.53, 26.19, 3.30),
                              SystemVariable::Kind::DateTime);
    // In this format mm is the month and nn the minutes, as in 05/03/2025 14:07.
    ppSystemVariable2->setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
    ppSystemVariable2->setAutoSize(false);
    ppSystemVariable2->setFont(plain8);
    ppSystemVariable6 =
        b.add<SystemVariable>(QStringLiteral("ppSystemVariable6"), QRectF(182.56, 0.53, 11.11, 3.44),
                              SystemVariable::Kind::PageDescription);
    ppSystemVariable6->setFont(plain8);
    // "Página 12 de 12" is wider than the box: it grows to the left, inside the margin.
    ppSystemVariable6->setAlignment(Qt::AlignRight);
}

// The elements outlive the run, so whatever can differ between runs is written here both ways:
// boxes are checked or unchecked, and bands and labels shown or hidden. A new element that depends
// on the result needs the same, or it keeps the previous run's state.
void IncomeStatementLayout::show(const IncomeStatementResult &result)
{
    const IncomeStatementHeader &h = result.header;
    ppLBEmpresa->setText(h.empresa);
    ppLbCNPJ->setText(h.cnpj);
    ppLbFilial->setText(h.filiais);
    ppLabel10->setText(h.objetosCusto);

    myCheckBox1->setChecked(h.listarSemSaldo);
    myCheckBoxPendente->setChecked(h.desconsiderarEncerramento);
    myCheckBoxResultado->setChecked(h.somenteResultado);
    myCheckBox2->setChecked(h.objetosFilhos);
    myCheckBox2->setVisible(h.objetosFilhosHabilitado);
    ppLabel11->setVisible(h.objetosFilhosHabilitado);
    lblAvisoEncerramento->setText(result.avisoEncerramento());
    lblAvisoEncerramento->setVisible(!result.anosEncerrados.isEmpty());

    ppTitleBand2->setVisible(h.imprimirCapa);
    LabelAno->setText(h.ano);
    // Without a cover these labels may still hold an earlier run's texts; the band that carries
    // them is then hidden.
    if (h.imprimirCapa) {
        LabelEmpresaCapa->setText(h.razaoSocial);
        LabelCNPJCapa->setText(h.cnpjCapa);
        LabelEnderecoCapa->setText(h.endereco);
        LabelCidadeCapa->setText(h.cidade);
        LabelEmpresaCNPJCapa->setText(h.razaoSocialCnpj);
    }

    lblAnoAnterior->setText(h.anoAnterior);
    lblAnoAtual->setText(h.ano);
    // The years and the data are kept as members because setConciliacao can redraw the section
    // later, when the result is no longer at hand.
    m_anoConciliacao = h.ano;
    m_anoAnteriorConciliacao = h.anoAnterior;
    m_dadosConciliacao = result.conciliacao;
    mostraConciliacao();
    ppRelatorio->setDocumentProperties(h.documento);

    // The lines as the statement gives them: each description indented by its level.
    QList<QVariantList> rows;
    // The values follow the order of the column names below. The indent is four spaces for each
    // level after the first: none at level 1, 8 at level 3, and none at level 0, where max() stops
    // the count from going negative.
    rows.reserve(result.lines.size());
    for (const IncomeStatementLine &line : result.lines)
        rows << QVariantList{line.nivel,
                             line.classificacao,
                             QString(4 * std::max(line.nivel - 1, 0), u' ') + line.descricao,
                             textoTotal(line.atual),
                             line.siglaAtual,
                             textoTotal(line.anterior),
                             line.siglaAnterior,
                             h.documento.author}; // the footer's "Usuário:", as the other reports print it
    // Names and row values pair up by position, so a column added to one list must go to the same
    // place in the other. The amounts are already text, so the report has no number left to
    // format.
    QList<MemoryRows::Column> columns;
    for (const QString &name : {col::Nivel, col::Classificacao, col::Descricao, col::SaldoAtual, col::SiglaAtual,
                                col::SaldoAnterior, col::SiglaAnterior, col::Usuario})
        columns << MemoryRows::Column{name, FieldKind::Other};
    // The report takes ownership of the rows, and the next call hands it a new source in place of
    // this one.
    ppRelatorio->setRowSource(std::make_unique<MemoryRows>(columns, rows));

    // The magnitude drops the minus sign, so each total needs its letter beside it, taken from the
    // same value.
    lblSiglaAnoAtual->setText(siglaTotal(result.totalAtual));
    lblTotalAnoAtual->setText(textoTotal(result.totalAtual));
    lblSiglaAnoAnterior->setText(siglaTotal(result.totalAnterior));
    lblTotalAnoAnterior->setText(textoTotal(result.totalAnterior));
}

// Calls the logo function at most once per image and uses the tag as the mark. An invisible image
// returns before it is marked and so keeps its one attempt for a later print. Exceptions stop
// here, so a failing logo does not stop the report.
void IncomeStatementLayout::loadLogo(Image *image)
{
    // The tag is set first: each image tries once in its life, whatever happens.
    if (!image->isVisible() || image->tag() != 0)
        return;
    image->setTag(1);
    try {
        if (m_logotipo)
            if (const std::unique_ptr<QImage> picture = m_logotipo())
                image->setPicture(*picture);
    } catch (...) {
        // A logo that cannot be loaded leaves the image empty.
    }
}

// Fetching waits for the print, so a layout that is built but not printed does not ask for the
// logo. It runs before each print, and the tags keep later ones from fetching again.
void IncomeStatementLayout::ppRelatorioBeforePrint()
{
    loadLogo(ppImage1);
    loadLogo(ppImage2);
}

// Zero counts as credit: 1500.00 gives "D", while 0.00 and -20.00 both give "C".
QString IncomeStatementLayout::siglaTotal(platform::money::Money total)
{
    return total.letter(platform::money::Money::Zero::Credit);
}

QString IncomeStatementLayout::textoTotal(platform::money::Money total)
{
    // As the detail lines print amounts: the magnitude, exact to the cent, with the module's
    // separators.
    const platform::format::FormatSettings &fs = platform::format::settings();
    // With a comma for decimals and a point for thousands, -1234.56 becomes "1.234,56". The sign
    // is lost here, and siglaTotal tells it.
    return total.magnitudeText(fs.decimalSeparator, fs.thousandSeparator);
}

// Levels up to 3 get the tall band with the text moved down, which sets them apart from the line
// above. Deeper lines return at once and print with whatever height and tops the band has, so they
// rely on DetailAfterPrint having undone the last upper-level line.
void IncomeStatementLayout::DetailBeforePrint()
{
    if (ppDBText31->value().toDouble() > 3)
        return;
    ppDetailBand2->setHeight(kUpperLevelBandHeight);
    // The same fields as in DetailAfterPrint. One missing here would print above the rest of its
    // line, and one missing there would stay lowered on the lines that follow.
    for (DataText *text : {ppDBText23, ppDBText24, ppDBText27, ppDBText29, ppDBText26, ppDBText30})
        text->setTop(kUpperLevelTextTop);
}

// Undoes DetailBeforePrint, under the same test on the same line's level. For a level 3 line
// followed by a level 4 line, the band goes from 7.94 mm to 3.88 mm between them and the texts
// return to the top.
void IncomeStatementLayout::DetailAfterPrint()
{
    if (ppDBText31->value().toDouble() > 3)
        return;
    ppDetailBand2->setHeight(kLineBandHeight);
    for (DataText *text : {ppDBText23, ppDBText24, ppDBText27, ppDBText29, ppDBText26, ppDBText30})
        text->setTop(0);
}
