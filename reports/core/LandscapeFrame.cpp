/*
 * Lays out and fills the page header and footer shared by the landscape reports. The build methods
 * create the labels and boxes at fixed millimetre positions and keep pointers to those whose
 * content depends on the run; fill then writes the statement's header into them. Both build
 * methods must therefore have run before fill, which uses the pointers without checking them. The
 * report's own row is the exception: its label is returned to the caller, who sets its text.
 */
#include "reports/core/LandscapeFrame.h"

#include "reports/core/IncomeStatementResult.h"

#include "platform/report/Band.h"
#include "platform/report/CheckBox.h"
#include "platform/report/Image.h"
#include "platform/report/Label.h"
#include "platform/report/Line.h"
#include "platform/report/Report.h"
#include "platform/report/SystemVariable.h"
#include "platform/report/Units.h"

#include <QImage>

using namespace platform::report;

// A4 on its side is 297 mm wide; less 6.35 mm on both sides that leaves 284.30, the value of
// bandWidth. Changing a side margin means changing that constant as well.
void LandscapeFrame::setPage(Report &report)
{
    PageSetup setup;
    setup.paperSize = QPageSize(QPageSize::A4);
    setup.orientation = QPageLayout::Landscape;
    setup.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    report.setPageSetup(setup);
    report.setDeviceType(DeviceType::Screen);
}

namespace landscape {

Label *label(Band &band, const QRectF &rect, const QString &text, const QFont &font, Qt::Alignment alignment)
{
    auto *l = band.add<Label>(QString(), rect, text);
    l->setFont(font);
    l->setAlignment(alignment);
    return l;
}

Label *fitted(Band &band, const QRectF &rect, const QString &text, const QFont &font, Qt::Alignment alignment)
{
    Label *l = label(band, rect, text, font, alignment);
    l->setShrinkToFit(true);
    return l;
}

// The line is drawn on the top edge of its 0.27 mm box, so `top` is where it prints.
void rule(Band &band, qreal top)
{
    band.add<Line>(QString(), QRectF(0, top, LandscapeFrame::bandWidth, 0.27), Line::Position::Top, 0.75);
}

} // namespace landscape

using landscape::fitted;
using landscape::label;
using landscape::rule;

// Meant for one call per frame: the option boxes are appended to the lists, and fill matches them
// by position with the header's options. The band's height is left to the caller, who adds the
// column captions below the last rule.
Label *LandscapeFrame::buildHeader(Band &b, const QString &title, const Linha &linha)
{
    const QFont italic8 = arial(8, false, true);
    logo = b.add<Image>(QString(), QRectF(0.53, 3.71, 42.86, 18.52));
    logo->setStretch(true);
    logo->setMaintainAspectRatio(false);
    logo->setCenter(true);
    fitted(b, {100.0, 16.93, bandWidth - 100.0, 5.03}, title, arial(12, true), Qt::AlignRight);
    rule(b, 22.50);

    // Captions end at 25.40 mm, their values start at 26.19; the options have a column of their own.
    const qreal right = 172.0;
    // Adds a caption and an empty value box beside it, and returns the box for fill. The value is
    // 172 - 28 = 144 mm wide and ends at 170.19, just short of the options at 172; longer text
    // shrinks.
    const auto row = [&](qreal top, qreal height, const QString &caption, const QFont &font) {
        label(b, {2.65, top, 22.75, 3.17}, caption, font, Qt::AlignRight);
        return fitted(b, {26.19, top, right - 28.0, height}, {}, font);
    };
    empresa = row(23.55, 3.17, QStringLiteral("Empresa:"), italic8);
    cnpj = fitted(b, {right, 23.55, bandWidth - right, 3.17}, {}, italic8);
    filiais = row(27.26, 3.17, QStringLiteral("Filial:"), italic8);
    const QFont fonte = linha.destaque ? arial(8, true, true) : italic8;
    Label *propria = nullptr;
    // The two rows swap places: at 30.96 stands the report's own row or the cost objects, at 34.93
    // the other one.
    if (linha.acimaDosObjetos) {
        propria = row(30.96, 3.17, linha.rotulo, fonte);
        objetosCusto = row(34.93, 3.44, QStringLiteral("Objetos de Custo:"), italic8);
    } else {
        objetosCusto = row(30.96, 3.44, QStringLiteral("Objetos de Custo:"), italic8);
        propria = row(34.93, 3.44, linha.rotulo, fonte);
    }

    // Same order as the header's options, because fill pairs them by index. That list has a fifth
    // entry, "Imprimir Capa", which gets no box here.
    const QStringList captions{QStringLiteral("Listar Contas Sem Saldo"),
                               QStringLiteral("Desconsiderar Encerramento Exercício"),
                               QStringLiteral("Listar Somente Grupo de Contas de Resultado"),
                               QStringLiteral("Incluir Objetos Filhos")};
    for (int i = 0; i < captions.size(); ++i) {
        // Rows start at 26.72, 30.68, 34.64 and 38.60. A full 4.50 box on the last would reach
        // 43.10, past the rule at 42.60; moved up to 38.47 and cut to 4.0 it ends at 42.47.
        const qreal top = 26.72 + 3.96 * i;
        // The last box is a little shorter and higher: its square clears the rule below it.
        opcoes << b.add<CheckBox>(QString(), i + 1 < captions.size() ? QRectF(right, top, 4.23, 4.50)
                                                                     : QRectF(right, top - 0.13, 4.23, 4.0));
        opcaoLabels << label(b, {right + 4.51, top + 0.27, 70.0, 3.17}, captions.at(i), italic8);
    }
    rule(b, headerRule);
    return propria;
}

// Sets the band's height itself, unlike buildHeader. Only the user's name waits for fill; the time
// of issue and the page text are system variables.
void LandscapeFrame::buildFooter(Band &b)
{
    b.setHeight(4.23);
    const QFont plain8 = arial(8);
    rule(b, 0);
    label(b, {0, 0.53, 25.82, 3.30}, QStringLiteral("Korva Sistemas"), plain8);
    label(b, {44.19, 0.53, 10.76, 3.38}, QStringLiteral("Usuário:"), plain8, Qt::AlignRight);
    usuario = fitted(b, {55.56, 0.53, 38.63, 3.44}, {}, plain8);
    label(b, {114.30, 0.53, 11.76, 3.38}, QStringLiteral("Emissão:"), plain8);
    auto *emissao =
        b.add<SystemVariable>(QString(), QRectF(126.47, 0.53, 26.19, 3.30), SystemVariable::Kind::DateTime);
    // In this format mm is the month, so the minutes are written nn.
    emissao->setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
    emissao->setFont(plain8);
    auto *pagina = b.add<SystemVariable>(QString(), QRectF(bandWidth - 30.0, 0.53, 30.0, 3.44),
                                         SystemVariable::Kind::PageDescription);
    pagina->setFont(plain8);
    pagina->setAlignment(Qt::AlignRight);
}

// Needs buildHeader and buildFooter to have run on this frame: the labels are null and the option
// lists empty until then.
void LandscapeFrame::fill(const IncomeStatementHeader &header,
                          const IncomeStatementLayout::Logotipo &logotipo)
{
    empresa->setText(header.empresa);
    cnpj->setText(header.cnpj);
    filiais->setText(header.filiais);
    objetosCusto->setText(header.objetosCusto);
    // The loop runs over the boxes and not over the options, so the fifth option is left out.
    const QList<QPair<QString, bool>> chosen = header.opcoes();
    for (qsizetype i = 0; i < opcoes.size(); ++i)
        opcoes[i]->setChecked(chosen.at(i).second);
    // "Incluir Objetos Filhos" prints only when it could be chosen, as on the statement.
    opcoes.last()->setVisible(header.objetosFilhosHabilitado);
    opcaoLabels.last()->setVisible(header.objetosFilhosHabilitado);
    usuario->setText(header.documento.author);
    // The logo comes last, when the texts and options are already set, so a loader that throws
    // costs the picture alone. An empty function or a null picture leaves the image as it was.
    try {
        if (logotipo)
            if (const std::unique_ptr<QImage> picture = logotipo())
                logo->setPicture(*picture);
    } catch (...) {
        // A logo that cannot be loaded leaves the image empty, as on the statement.
    }
}
