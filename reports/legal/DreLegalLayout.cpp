/*
 * Lays out the legal income statement as a paged A4 report and fills it from a finished result.
 * The constructor builds the page header, detail and footer once and keeps pointers to the
 * controls that change; fill then sets their texts and turns the result into rows in memory. Each
 * row carries a type and a key ahead of its printed columns. While printing, detailBeforePrint
 * reads these two from the current row to choose font and colour, so rows, column list and styling
 * have to agree.
 */
#include "reports/legal/DreLegalLayout.h"

#include "reports/legal/DreLegal.h"

#include "platform/report/Band.h"
#include "platform/report/CheckBox.h"
#include "platform/report/DataText.h"
#include "platform/report/Image.h"
#include "platform/report/Label.h"
#include "platform/report/Line.h"
#include "platform/report/MemoryRows.h"
#include "platform/report/Report.h"
#include "platform/report/SystemVariable.h"
#include "platform/report/Units.h"

#include <QImage>

#include <cstdlib>

using namespace platform::report;
using platform::money::Money;

namespace {

// A4 portrait less the statement's margins.
constexpr qreal kBandWidth = 197.30;
// Used for both the detail band and its texts, so that rows follow each other without gaps.
constexpr qreal kLineHeight = 3.20;
const QColor kVermelho(0xC0, 0x00, 0x00);

/// What a row of the report is: a line of the model, a caption, an account, a figure below the DRE.
enum class Tipo { Linha = 0, Total, NaoClassificadas, Titulo, Conta, Figura, Diferenca, Vazio };

struct Column
{
    const char *field;
    qreal left;
    qreal width;
    Qt::Alignment alignment;
};

// The order is shared with row(), whose values after type and key are matched to these fields by
// position. A column added or moved here needs the same change there.
const Column kColumns[] = {
    {"CODIGO", 0.53, 20.0, Qt::AlignLeft},      {"DESCRICAO", 22.0, 118.0, Qt::AlignLeft},
    {"VALOR", 141.0, 21.5, Qt::AlignRight},     {"SIGLA", 163.0, 4.0, Qt::AlignHCenter},
    {"VALOR_ANT", 169.0, 21.5, Qt::AlignRight}, {"SIGLA_ANT", 191.0, 4.0, Qt::AlignHCenter},
};

// With fit set, long text such as a company name stays inside its box and cannot run over the
// control beside it. Captions of fixed wording are mostly left to grow.
Label *label(Band &band, const QRectF &rect, const QString &text, const QFont &font,
             Qt::Alignment alignment = Qt::AlignLeft, bool fit = false)
{
    auto *l = band.add<Label>(QString(), rect, text);
    l->setFont(font);
    l->setAlignment(alignment);
    // A label that fits keeps its box and prints smaller; the others grow with their text.
    l->setAutoSize(!fit);
    l->setShrinkToFit(fit);
    return l;
}

void rule(Band &band, qreal top)
{
    band.add<Line>(QString(), QRectF(0, top, kBandWidth, 0.27), Line::Position::Top, 0.75);
}

// Builds the values by position: TIPO, CHAVE, then the fields of kColumns. The type travels as an
// int and detailBeforePrint casts it back.
QVariantList row(Tipo tipo, const QString &chave, const QString &codigo, const QString &descricao,
                 const QString &valor = {}, const QString &sigla = {}, const QString &valorAnt = {},
                 const QString &siglaAnt = {})
{
    return {int(tipo), chave, codigo, descricao, valor, sigla, valorAnt, siglaAnt};
}

// For figures that belong to no model line and so have no natural side at zero;
// DreLegalLine::sigla handles those that do.
QString sigla(Money m)
{
    return m.letter(Money::Zero::Digit);
}

} // namespace

// The three build calls create the controls that fill writes to without checking, so they belong
// here, ahead of any fill.
DreLegalLayout::DreLegalLayout(IncomeStatementLayout::Logotipo logotipo, QObject *parent)
    : QObject(parent), m_logotipo(std::move(logotipo))
{
    report = new Report(this);
    report->setDocumentName(DreLegalResult::titulo());
    PageSetup setup;
    setup.paperSize = QPageSize(QPageSize::A4);
    setup.orientation = QPageLayout::Portrait;
    // A4 is 210 mm wide; less 6.35 on each side that leaves 197.30, the value of kBandWidth.
    // Change the two together.
    setup.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    report->setPageSetup(setup);
    report->setDeviceType(DeviceType::Screen);
    buildPageHeader();
    buildDetail();
    buildPageFooter();
}

DreLegalLayout::~DreLegalLayout() = default;

// Example: 12345678 has 1234 whole units, passed on as 123400 cents to get the thousands
// separator. Cutting the last three characters drops the cents and their comma, and 5678 is
// appended: 1.234,5678.
QString DreLegalLayout::textoPorAcao(std::int64_t decimilesimos)
{
    const std::int64_t v = std::llabs(decimilesimos);
    const QString inteiro = Money::fromCents(v / 10000 * 100)->magnitudeText();
    // The padding to four digits keeps leading zeros: 5 becomes 0,0005 and not 0,5. The sign is
    // gone by now, so the caller prints a D/C letter beside the text.
    return inteiro.left(inteiro.size() - 3) + QStringLiteral(",%1").arg(v % 10000, 4, 10, QLatin1Char('0'));
}

void DreLegalLayout::buildPageHeader()
{
    Band &b = report->pageHeader();
    // Ends exactly under the last rule, drawn at 46.03 and 0.27 high. Anything added lower needs a
    // taller band.
    b.setHeight(46.30);
    const QFont italic8 = arial(8, false, true);
    const QFont bold7 = arial(7, true);
    logo = b.add<Image>(QString(), QRectF(0.53, 3.71, 42.86, 18.52));
    logo->setStretch(true);
    logo->setMaintainAspectRatio(false);
    logo->setCenter(true);
    label(b, {100.0, 16.93, kBandWidth - 100.0, 5.03}, DreLegalResult::titulo(), arial(12, true),
          Qt::AlignRight, true);
    rule(b, 22.50);
    // Adds a caption and an empty value box on the same height and returns the value box, which
    // fill writes to later.
    const auto linha = [&](qreal top, const QString &caption) {
        label(b, {2.65, top, 22.75, 3.17}, caption, italic8, Qt::AlignRight);
        return label(b, {26.19, top, 94.72, 3.17}, {}, italic8, Qt::AlignLeft, true);
    };
    empresa = linha(23.55, QStringLiteral("Empresa:"));
    cnpj = label(b, {122.50, 23.55, 72.76, 3.17}, {}, italic8, Qt::AlignLeft, true);
    filiais = linha(27.26, QStringLiteral("Filial:"));
    modelo = linha(30.96, QStringLiteral("Modelo:"));
    objetosCusto = linha(34.93, QStringLiteral("Objetos de Custo:"));
    // The order is fixed by fill, which pairs its list of chosen options with these by index and
    // treats the last one as the child cost objects option.
    const QStringList captions{QStringLiteral("Listar Contas Sem Saldo"),
                               QStringLiteral("Desconsiderar Encerramento Exercício"),
                               QStringLiteral("Listar Somente Grupo de Contas de Resultado"),
                               QStringLiteral("Incluir Objetos Filhos")};
    for (int i = 0; i < captions.size(); ++i) {
        // The tops are 26.72, 30.68, 34.64 and 38.60. The last caption ends at 38.60 + 0.27 + 3.17
        // = 42.04, just above the rule at 42.60, so a fifth option would not fit.
        const qreal top = 26.72 + 3.96 * i;
        opcoes << b.add<CheckBox>(QString(), QRectF(122.50, top, 4.23, 4.50));
        opcaoLabels << label(b, {127.01, top + 0.27, 68.0, 3.17}, captions.at(i), italic8);
    }
    rule(b, 42.60);
    label(b, {0.53, 42.87, 20.0, 3.17}, QStringLiteral("Código"), bold7);
    label(b, {22.0, 42.87, 60.0, 3.17}, QStringLiteral("Descrição"), bold7);
    anoAtual = label(b, {141.0, 42.86, 26.0, 2.91}, {}, bold7, Qt::AlignRight);
    anoAnterior = label(b, {169.0, 42.86, 26.0, 2.91}, {}, bold7, Qt::AlignRight);
    rule(b, 46.03);
}

void DreLegalLayout::buildDetail()
{
    Band &b = report->detail();
    b.setHeight(kLineHeight);
    // Ties each printed band to the key of its row, by which the preview finds the line under the
    // pointer.
    b.setKeyField(QStringLiteral("CHAVE"));
    for (const Column &c : kColumns) {
        auto *text =
            b.add<DataText>(QString(), QRectF(c.left, 0, c.width, kLineHeight), QString::fromLatin1(c.field));
        text->setFont(arial(7));
        text->setAlignment(c.alignment);
        text->setShrinkToFit(true);
        colunas << text;
    }
    // Styling has to happen per row, since the same text controls print them all.
    connect(&b, &Band::beforePrint, this, [this] { detailBeforePrint(); });
}

void DreLegalLayout::buildPageFooter()
{
    Band &b = report->pageFooter();
    b.setHeight(4.23);
    const QFont plain8 = arial(8);
    rule(b, 0);
    label(b, {0, 0.53, 25.82, 3.30}, QStringLiteral("Korva Sistemas"), plain8);
    label(b, {44.19, 0.53, 10.76, 3.38}, QStringLiteral("Usuário:"), plain8, Qt::AlignRight);
    usuario = label(b, {55.56, 0.53, 38.63, 3.44}, {}, plain8, Qt::AlignLeft, true);
    label(b, {114.30, 0.53, 11.76, 3.38}, QStringLiteral("Emissão:"), plain8);
    auto *emissao =
        b.add<SystemVariable>(QString(), QRectF(126.47, 0.53, 26.19, 3.30), SystemVariable::Kind::DateTime);
    emissao->setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
    emissao->setFont(plain8);
    // The box is 30 wide and starts 30 before the right edge, so the right-aligned page text ends
    // flush with the rules.
    auto *pagina = b.add<SystemVariable>(QString(), QRectF(kBandWidth - 30.0, 0.53, 30.0, 3.44),
                                         SystemVariable::Kind::PageDescription);
    pagina->setFont(plain8);
    pagina->setAlignment(Qt::AlignRight);
}

// Sets font and colour for each row, plain ones included: the controls are reused, and a row left
// alone would print in the style of the one before.
void DreLegalLayout::detailBeforePrint()
{
    const Tipo tipo = Tipo(report->pipeline().value(QStringLiteral("TIPO")).toInt());
    const bool negrito = tipo == Tipo::Total || tipo == Tipo::NaoClassificadas || tipo == Tipo::Titulo ||
                         tipo == Tipo::Figura || tipo == Tipo::Diferenca;
    // A difference row is red only under the key DIFERENCA; when both years tie, fill gives it the
    // key CONFERE and it stays black.
    const bool vermelho =
        tipo == Tipo::NaoClassificadas ||
        (tipo == Tipo::Titulo &&
         report->pipeline().value(QStringLiteral("CHAVE")).toString() == chaveNaoClassificadas()) ||
        (tipo == Tipo::Diferenca &&
         report->pipeline().value(QStringLiteral("CHAVE")).toString() == QLatin1String("DIFERENCA"));
    for (DataText *text : colunas) {
        text->setFont(arial(7, negrito, tipo == Tipo::Conta));
        text->setColor(vermelho ? kVermelho : QColor(Qt::black));
    }
}

// Needs a result whose lines include the root, as the difference and the per-share figure read it.
// Hidden lines are already filtered by visiveis().
void DreLegalLayout::fill(const DreLegalResult &r)
{
    const IncomeStatementHeader &h = r.header;
    empresa->setText(h.empresa);
    cnpj->setText(h.cnpj);
    filiais->setText(h.filiais);
    modelo->setText(r.modelo.nome);
    objetosCusto->setText(h.objetosCusto);
    // In the order of the captions in buildPageHeader. The second is fixed at true because
    // DreLegal::run reports the closing as left out whatever the choices said.
    const QList<bool> chosen{h.listarSemSaldo, true, h.somenteResultado, h.objetosFilhos};
    for (int i = 0; i < opcoes.size(); ++i)
        opcoes[i]->setChecked(chosen.at(i));
    // Box and caption are hidden together where the option does not apply, so an empty box is not
    // read as a choice.
    opcoes.last()->setVisible(h.objetosFilhosHabilitado);
    opcaoLabels.last()->setVisible(h.objetosFilhosHabilitado);
    anoAtual->setText(QString::number(r.ano));
    anoAnterior->setText(QString::number(r.ano - 1));
    usuario->setText(h.documento.author);
    report->setDocumentProperties(h.documento);
    try {
        if (m_logotipo)
            if (const std::unique_ptr<QImage> picture = m_logotipo())
                logo->setPicture(*picture);
    } catch (...) {
        // A logo that cannot be loaded leaves the image empty, as on the statement.
    }

    QList<QVariantList> rows;
    for (const DreLegalLine &l : r.visiveis()) {
        // As a DRE is published: totals flush left, the detail lines under them one step in (the
        // model's depth is the workbook's outline, not an indent that grows toward the top).
        const QString indent(l.total || l.naoClassificadas ? 0 : 4, QLatin1Char(' '));
        const Tipo tipo = l.naoClassificadas ? Tipo::NaoClassificadas : l.total ? Tipo::Total : Tipo::Linha;
        // The red line has no code of its own, so it gets a fixed key; the code column still
        // prints empty.
        rows << row(tipo, l.naoClassificadas ? chaveNaoClassificadas() : l.codAgl, l.codAgl,
                    indent + l.descricao, l.atual.magnitudeText(), l.sigla(false), l.anterior.magnitudeText(),
                    l.sigla(true));
    }
    if (const std::optional<std::int64_t> atual = r.porAcao(false)) {
        // Whether there is a figure depends on the shares alone, not on the year, so the second
        // value exists whenever the first does.
        const std::int64_t anterior = *r.porAcao(true);
        rows << row(Tipo::Vazio, {}, {}, {});
        // The ten-thousandths are wrapped as cents merely to get the D/C letter from their sign;
        // the amount itself is printed by textoPorAcao.
        rows << row(Tipo::Figura, QStringLiteral("ACAO"), {},
                    QStringLiteral("Resultado por ação/quota (%1 ações ou quotas)").arg(*r.acoes),
                    textoPorAcao(*atual), sigla(*Money::fromCents(*atual)), textoPorAcao(anterior),
                    sigla(*Money::fromCents(anterior)));
    }
    if (!r.naoClassificadas.isEmpty()) {
        rows << row(Tipo::Vazio, {}, {}, {});
        rows << row(Tipo::Titulo, chaveNaoClassificadas(), {},
                    QStringLiteral(
                        "Contas não classificadas: contas de resultado com movimento sem código no modelo"));
        // These rows have an empty key, so they stand for no line of the model.
        for (const DreAccount &a : r.naoClassificadas)
            rows << row(Tipo::Conta, {}, a.classificacao, a.descricao, a.movAtual.magnitudeText(),
                        sigla(a.movAtual), a.movAnterior.magnitudeText(), sigla(a.movAnterior));
    }
    rows << row(Tipo::Vazio, {}, {}, {});
    rows << row(Tipo::Figura, QStringLiteral("RESULTADO"), {},
                QStringLiteral("Resultado do demonstrativo (mesmas escolhas, sem o encerramento)"),
                r.resultadoAtual.magnitudeText(), sigla(r.resultadoAtual),
                r.resultadoAnterior.magnitudeText(), sigla(r.resultadoAnterior));
    // confere() requires both years to tie. One cent off in either year turns the text, the key
    // and through it the colour, while the difference of each year prints beside it.
    rows << row(Tipo::Diferenca, r.confere() ? QStringLiteral("CONFERE") : QStringLiteral("DIFERENCA"), {},
                r.confere() ? QStringLiteral("Diferença (DRE menos Resultado): confere")
                            : QStringLiteral("Diferença (DRE menos Resultado): não confere"),
                r.diferencaAtual().magnitudeText(), sigla(r.diferencaAtual()),
                r.diferencaAnterior().magnitudeText(), sigla(r.diferencaAnterior()));

    QList<MemoryRows::Column> columns{{QStringLiteral("TIPO"), FieldKind::Other},
                                      {QStringLiteral("CHAVE"), FieldKind::Other}};
    // Appending the fields from kColumns after TIPO and CHAVE gives the order in which row() lists
    // its values.
    for (const Column &c : kColumns)
        columns << MemoryRows::Column{QString::fromLatin1(c.field), FieldKind::Other};
    // Set last, when the rows are complete; the report takes ownership of the source.
    report->setRowSource(std::make_unique<MemoryRows>(columns, rows));
}
