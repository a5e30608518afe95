#include "reports/core/AccountLedgerLayout.h"

#include "reports/core/AccountLedger.h"
#include "reports/core/IncomeStatementLayout.h"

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
#include "platform/report/SystemVariable.h"
#include "platform/report/Units.h"

#include <array>
#include <cmath>

using namespace platform::report;

namespace {

// A4 landscape less the statement's margins.
constexpr qreal kBandWidth = 284.30;
constexpr qreal kLineHeight = 3.20;
const QColor kDiferenca(0xC0, 0x00, 0x00);

/// A column of a posting item: its field, its box, its alignment and whether it wraps.
struct Column
{
    const char *field;
    const char *caption;
    qreal left;
    qreal width;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool wraps = false;
};

constexpr std::array<Column, 9> kColumns{{
    {"DATA", "Data", 0.0, 15.0},
    {"LANCAMENTO", "Lançamento", 16.0, 17.0, Qt::AlignRight},
    {"HISTORICO", "Histórico", 35.0, 84.0, Qt::AlignLeft, true},
    {"CONTA", "Conta", 121.0, 88.0, Qt::AlignLeft, true},
    {"FILIAL", "Filial", 210.0, 10.0, Qt::AlignRight},
    {"OBJETO", "Obj. Custo", 221.0, 16.0, Qt::AlignRight},
    {"VALOR", "Valor", 239.0, 36.0, Qt::AlignRight},
    {"SIGLA", "D/C", 277.0, 6.0, Qt::AlignHCenter},
    {"ANO", "", 0, 0},
}};
enum ColumnIndex { Data, Lancamento, Historico, Conta, Filial, Objeto, Valor, Sigla, Ano };

QRectF box(const Column &c, qreal top, qreal height = kLineHeight)
{
    return {c.left, top, c.width, height};
}

Label *label(Band &band, const QRectF &rect, const QString &text, const QFont &font,
             Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *l = band.add<Label>(QString(), rect, text);
    l->setFont(font);
    l->setAlignment(alignment);
    return l;
}

/// A label that prints smaller rather than clipped when its text is wider than its box.
Label *fitted(Band &band, const QRectF &rect, const QString &text, const QFont &font,
              Qt::Alignment alignment = Qt::AlignLeft)
{
    Label *l = label(band, rect, text, font, alignment);
    l->setShrinkToFit(true);
    return l;
}

void rule(Band &band, qreal top)
{
    band.add<Line>(QString(), QRectF(0, top, kBandWidth, 0.27), Line::Position::Top, 0.75);
}

const QString kTitulo = QStringLiteral("Razão da Conta");

} // namespace

AccountLedgerLayout::AccountLedgerLayout(IncomeStatementLayout::Logotipo logotipo, QObject *parent)
    : QObject(parent), m_logotipo(std::move(logotipo))
{
    report = new Report(this);
    report->setDocumentName(kTitulo);
    PageSetup setup;
    setup.paperSize = QPageSize(QPageSize::A4);
    setup.orientation = QPageLayout::Landscape;
    setup.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    report->setPageSetup(setup);
    report->setDeviceType(DeviceType::Screen);

    buildPageHeader();
    buildGroups();
    buildDetail();
    buildPageFooter();
    connect(detail, &Band::beforePrint, this, [this] { detailBeforePrint(); });
}

AccountLedgerLayout::~AccountLedgerLayout() = default;

QString AccountLedgerLayout::valor(double amount)
{
    return IncomeStatementLayout::textoTotal(amount);
}

QString AccountLedgerLayout::sigla(double amount)
{
    const qint64 centavos = std::llround(amount * 100);
    return centavos < 0 ? QStringLiteral("C") : centavos > 0 ? QStringLiteral("D") : QStringLiteral("0");
}

QString AccountLedgerLayout::aviso(const AccountLedgerResult &result, bool anoAnterior)
{
    const AccountLedgerTieOut &t = anoAnterior ? result.anterior : result.atual;
    if (t.confere())
        return {};
    return result.saldos ? AccountLedgerResult::mensagemDiferenca()
                         : QStringLiteral("Diferença entre o demonstrativo e os lançamentos");
}

void AccountLedgerLayout::buildPageHeader()
{
    Band &b = report->pageHeader();
    b.setHeight(46.30);
    const QFont italic8 = arial(8, false, true);
    const QFont plain8 = arial(8);
    const QFont bold7 = arial(7, true);
    logo = b.add<Image>(QString(), QRectF(0.53, 3.71, 42.86, 18.52));
    logo->setStretch(true);
    logo->setMaintainAspectRatio(false);
    logo->setCenter(true);
    fitted(b, {100.0, 16.93, kBandWidth - 100.0, 5.03}, kTitulo, arial(12, true), Qt::AlignRight);
    rule(b, 22.50);

    const qreal right = 172.0; // the options' column
    label(b, {2.65, 23.55, 22.75, 3.17}, QStringLiteral("Empresa:"), italic8, Qt::AlignRight);
    empresa = fitted(b, {26.19, 23.55, right - 28.0, 3.17}, {}, italic8);
    cnpj = fitted(b, {right, 23.55, kBandWidth - right, 3.17}, {}, italic8);
    label(b, {2.65, 27.26, 22.75, 3.17}, QStringLiteral("Filial:"), italic8, Qt::AlignRight);
    filiais = fitted(b, {26.19, 27.26, right - 28.0, 3.17}, {}, italic8);
    label(b, {2.65, 30.96, 22.75, 3.17}, QStringLiteral("Objetos de Custo:"), italic8, Qt::AlignRight);
    objetosCusto = fitted(b, {26.19, 30.96, right - 28.0, 3.44}, {}, italic8);
    label(b, {2.65, 34.93, 22.75, 3.17}, QStringLiteral("Conta:"), arial(8, true, true), Qt::AlignRight);
    conta = fitted(b, {26.19, 34.93, right - 28.0, 3.44}, {}, arial(8, true, true));

    const QStringList captions{QStringLiteral("Listar Contas Sem Saldo"),
                               QStringLiteral("Desconsiderar Encerramento Exercício"),
                               QStringLiteral("Listar Somente Grupo de Contas de Resultado"),
                               QStringLiteral("Incluir Objetos Filhos")};
    for (int i = 0; i < captions.size(); ++i) {
        const qreal top = 26.72 + 3.96 * i;
        auto *check = b.add<CheckBox>(QString(), QRectF(right, top, 4.23, 4.50));
        opcoes << check;
        opcaoLabels << label(b, {right + 4.51, top + 0.27, 70.0, 3.17}, captions.at(i), italic8);
    }
    rule(b, 42.60);
    for (int c = Data; c < Ano; ++c)
        label(b, box(kColumns[c], 42.87, 3.17), QString::fromUtf8(kColumns[c].caption), bold7,
              kColumns[c].alignment);
    rule(b, 46.03);
}

void AccountLedgerLayout::buildGroups()
{
    // The outer group spans the whole report: its footer is the tie-out.
    Group &todo = report->addGroup(QStringLiteral("Conferencia"));
    todo.setBreakValue([] { return QVariant(kTitulo); });
    todo.setReprintHeaderOnEachPage(false);
    todo.header().setHeight(0);

    Band &fim = todo.footer();
    fim.setHeight(6 + 4 * kLineHeight + 2);
    const QFont bold8 = arial(8, true);
    const QFont plain8 = arial(8);
    rule(fim, 1.0);
    label(fim, {0, 1.6, 120, 3.6}, QStringLiteral("Conferência com o demonstrativo"), bold8);
    const qreal header = 5.6;
    label(fim, {0, header, 20, kLineHeight}, QStringLiteral("Exercício"), bold8);
    label(fim, {24, header, 44, kLineHeight}, QStringLiteral("Demonstrativo"), bold8, Qt::AlignRight);
    label(fim, {76, header, 44, kLineHeight}, QStringLiteral("Soma dos lançamentos"), bold8, Qt::AlignRight);
    label(fim, {128, header, 44, kLineHeight}, QStringLiteral("Diferença"), bold8, Qt::AlignRight);
    for (int i = 0; i < 2; ++i) {
        const qreal top = header + (i + 1) * (kLineHeight + 0.6);
        conferencia << QList<Label *>{
            label(fim, {0, top, 20, kLineHeight}, {}, plain8),
            fitted(fim, {24, top, 38, kLineHeight}, {}, plain8, Qt::AlignRight),
            label(fim, {63, top, 5, kLineHeight}, {}, plain8, Qt::AlignHCenter),
            fitted(fim, {76, top, 38, kLineHeight}, {}, plain8, Qt::AlignRight),
            label(fim, {115, top, 5, kLineHeight}, {}, plain8, Qt::AlignHCenter),
            fitted(fim, {128, top, 38, kLineHeight}, {}, plain8, Qt::AlignRight),
            label(fim, {167, top, 5, kLineHeight}, {}, plain8, Qt::AlignHCenter),
            fitted(fim, {176, top, kBandWidth - 176, kLineHeight}, {}, bold8)};
    }

    // One group per year: its title, then its items and their subtotal.
    Group &ano = report->addGroup(QStringLiteral("Ano"));
    ano.setBreakField(QStringLiteral("ANO"));
    Band &titulo = ano.header();
    titulo.setHeight(5.0);
    anoTitulo = label(titulo, {0, 1.2, 120, 3.6}, {}, bold8);
    connect(&titulo, &Band::beforePrint, this, [this] {
        const int ano = report->pipeline().value(QStringLiteral("ANO")).toInt();
        anoTitulo->setText(QStringLiteral("Exercício ") + QString::number(ano));
    });

    Band &subtotal = ano.footer();
    subtotal.setHeight(5.2);
    subtotal.add<Line>(QString(), QRectF(kColumns[Valor].left, 0.4, kBandWidth - kColumns[Valor].left, 0.27),
                       Line::Position::Top, 0.5);
    subtotalTexto = fitted(subtotal, {kColumns[Conta].left, 1.0, kColumns[Valor].left - kColumns[Conta].left - 2, 3.6},
                           {}, bold8, Qt::AlignRight);
    subtotalValor = fitted(subtotal, box(kColumns[Valor], 1.0, 3.6), {}, bold8, Qt::AlignRight);
    subtotalSigla = label(subtotal, box(kColumns[Sigla], 1.0, 3.6), {}, bold8, Qt::AlignHCenter);
    connect(&subtotal, &Band::beforePrint, this, [this] { yearFooterBeforePrint(); });
}

void AccountLedgerLayout::buildDetail()
{
    detail = &report->detail();
    detail->setHeight(kLineHeight);
    detail->setDynamicHeight(true);
    const QFont font7 = arial(7);
    for (int c = Data; c < Ano; ++c) {
        const Column &column = kColumns[c];
        if (column.wraps) {
            auto *memo = detail->add<Memo>(QString(), box(column, 0));
            memo->setDataField(QString::fromLatin1(column.field));
            memo->setFont(font7);
            memo->setAlignment(column.alignment);
            memo->setStretch(true);
            detailItems << memo;
            continue;
        }
        auto *text = detail->add<DataText>(QString(), box(column, 0), QString::fromLatin1(column.field));
        text->setFont(font7);
        text->setAlignment(column.alignment);
        text->setShrinkToFit(true);
        detailItems << text;
    }
    semLancamentos = label(*detail, {kColumns[Lancamento].left, 0, 150, kLineHeight},
                           QStringLiteral("Nenhum lançamento no exercício."), arial(7, false, true));
}

void AccountLedgerLayout::buildPageFooter()
{
    Band &b = report->pageFooter();
    b.setHeight(4.23);
    const QFont plain8 = arial(8);
    rule(b, 0);
    label(b, {0, 0.53, 25.82, 3.30}, QStringLiteral("Korva Sistemas"), plain8);
    label(b, {44.19, 0.53, 10.76, 3.38}, QStringLiteral("Usuário:"), plain8, Qt::AlignRight);
    usuario = fitted(b, {55.56, 0.53, 38.63, 3.44}, {}, plain8);
    label(b, {114.30, 0.53, 11.76, 3.38}, QStringLiteral("Emissão:"), plain8);
    auto *emissao =
        b.add<SystemVariable>(QString(), QRectF(126.47, 0.53, 26.19, 3.30), SystemVariable::Kind::DateTime);
    emissao->setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
    emissao->setFont(plain8);
    auto *pagina = b.add<SystemVariable>(QString(), QRectF(kBandWidth - 30.0, 0.53, 30.0, 3.44),
                                         SystemVariable::Kind::PageDescription);
    pagina->setFont(plain8);
    pagina->setAlignment(Qt::AlignRight);
}

void AccountLedgerLayout::detailBeforePrint()
{
    // A year without items prints one line that says so.
    const bool vazio = report->pipeline().value(QStringLiteral("LANCAMENTO")).isNull();
    for (Element *item : detailItems)
        item->setVisible(!vazio);
    semLancamentos->setVisible(vazio);
}

void AccountLedgerLayout::yearFooterBeforePrint()
{
    if (!m_result)
        return;
    const int ano = report->pipeline().value(QStringLiteral("ANO")).toInt();
    const AccountLedgerTieOut &t = ano == m_result->ano ? m_result->atual : m_result->anterior;
    subtotalTexto->setText(QStringLiteral("Total de %1 (%2 %3)")
                               .arg(ano)
                               .arg(t.itens)
                               .arg(t.itens == 1 ? QStringLiteral("item") : QStringLiteral("itens")));
    subtotalValor->setText(valor(t.lancamentos));
    subtotalSigla->setText(sigla(t.lancamentos));
}

void AccountLedgerLayout::fill(const AccountLedgerResult &result)
{
    m_result = &result;
    const IncomeStatementHeader &header = result.header;
    empresa->setText(header.empresa);
    cnpj->setText(header.cnpj);
    filiais->setText(header.filiais);
    objetosCusto->setText(header.objetosCusto);
    conta->setText(result.conta());
    const QList<QPair<QString, bool>> chosen = header.opcoes();
    for (qsizetype i = 0; i < opcoes.size(); ++i)
        opcoes[i]->setChecked(chosen.at(i).second);
    opcoes.last()->setVisible(header.objetosFilhosHabilitado);
    opcaoLabels.last()->setVisible(header.objetosFilhosHabilitado);
    usuario->setText(header.documento.author);
    platform::output::DocumentProperties documento = header.documento;
    const QString statementTitle = QStringLiteral("Demonstrativo de Resultado Anual");
    if (documento.title.startsWith(statementTitle))
        documento.title = kTitulo + QStringLiteral(" ") + result.classificacao +
                          documento.title.mid(statementTitle.size());
    report->setDocumentProperties(documento);
    try {
        if (m_logotipo)
            if (const std::unique_ptr<QImage> picture = m_logotipo())
                logo->setPicture(*picture);
    } catch (...) {
        // A logo that cannot be loaded leaves the image empty, as on the statement.
    }

    // The items of each year, the chosen one first; a year without any has one empty row.
    QList<QVariantList> rows;
    for (const int ano : {result.ano, result.ano - 1}) {
        bool algum = false;
        for (const AccountLedgerItem &item : result.itens) {
            if (item.ano != ano)
                continue;
            algum = true;
            rows << QVariantList{item.data.toString(QStringLiteral("dd/MM/yyyy")),
                                 item.lancamento,
                                 item.historico,
                                 item.classificacao + QStringLiteral(" - ") + item.descricao,
                                 item.filial,
                                 item.objetoCusto,
                                 valor(item.valor),
                                 sigla(item.valor),
                                 ano};
        }
        if (!algum)
            rows << QVariantList{QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                                 QVariant(), QVariant(), QVariant(), ano};
    }
    QList<MemoryRows::Column> columns;
    for (const Column &c : kColumns)
        columns << MemoryRows::Column{QString::fromLatin1(c.field), FieldKind::Other};
    report->setRowSource(std::make_unique<MemoryRows>(columns, rows));

    const std::array<const AccountLedgerTieOut *, 2> anos{&result.atual, &result.anterior};
    for (int i = 0; i < 2; ++i) {
        const AccountLedgerTieOut &t = *anos[size_t(i)];
        const QList<Label *> &linha = conferencia[i];
        const double diferenca = t.diferenca();
        linha[0]->setText(QString::number(t.ano));
        linha[1]->setText(valor(t.demonstrativo));
        linha[2]->setText(sigla(t.demonstrativo));
        linha[3]->setText(valor(t.lancamentos));
        linha[4]->setText(sigla(t.lancamentos));
        linha[5]->setText(valor(diferenca));
        linha[6]->setText(sigla(diferenca));
        linha[7]->setText(aviso(result, i == 1));
        const QColor cor = t.confere() ? QColor(Qt::black) : kDiferenca;
        for (int c = 5; c < linha.size(); ++c)
            linha[c]->setColor(cor);
    }
}
