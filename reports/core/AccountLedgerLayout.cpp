/*
 * Builds the printed ledger of one statement line and fills it from an AccountLedgerResult. The
 * constructor creates the page header, three nested groups (whole report, year, account), the
 * detail row and the page footer once; fill() then sets the fixed texts and installs LedgerRows,
 * which serves the items as named columns. While printing, the beforePrint handlers read the
 * current row from the pipeline and set headings, totals and visibility. Totals are taken from the
 * result rather than added up here. The result is held by address, so it must stay alive and
 * unchanged until printing and the outline are finished.
 */
#include "reports/core/AccountLedgerLayout.h"

#include "reports/core/AccountLedger.h"
#include "reports/core/IncomeStatementLayout.h"
#include "reports/core/LandscapeFrame.h"

#include "platform/format/Format.h"
#include "platform/report/Band.h"
#include "platform/report/CheckBox.h"
#include "platform/report/DataText.h"
#include "platform/report/Group.h"
#include "platform/report/Image.h"
#include "platform/report/Label.h"
#include "platform/report/Line.h"
#include "platform/report/Memo.h"
#include "platform/report/RowSource.h"
#include "platform/report/Report.h"
#include "platform/report/SystemVariable.h"
#include "platform/report/Units.h"

#include <array>
#include <utility>
#include <vector>
#include <cmath>

using namespace platform::report;
using landscape::fitted;
using landscape::label;
using landscape::rule;

namespace {

// A4 landscape less the statement's margins.
constexpr qreal kBandWidth = LandscapeFrame::bandWidth;
constexpr qreal kLineHeight = 3.20;
const QColor kDiferenca(0xC0, 0x00, 0x00);

using landscape::Column;

// A posting item's columns.
constexpr std::array<Column, 11> kColumns{{
    {"DATA", "Data", 0.0, 15.0},
    {"LANCAMENTO", "Lançamento", 16.0, 17.0, Qt::AlignRight},
    {"HISTORICO", "Histórico", 35.0, 84.0, Qt::AlignLeft, true},
    {"CONTA", "Conta", 121.0, 88.0, Qt::AlignLeft, true},
    {"FILIAL", "Filial", 210.0, 10.0, Qt::AlignRight},
    {"OBJETO", "Obj. Custo", 221.0, 16.0, Qt::AlignRight},
    {"VALOR", "Valor", 239.0, 36.0, Qt::AlignRight},
    {"SIGLA", "D/C", 277.0, 6.0, Qt::AlignHCenter},
    {"ANO", "", 0, 0},
    {"CLASSIFICACAO", "", 0, 0}, // the account group's break
    {"GRUPO", "", 0, 0},         // its key: year and account
}};
// Must keep the order of kColumns: these values index that array and are the column numbers
// value() receives. The loops that print columns run from Data up to, but not including, Ano, so a
// printed column has to stand before it.
enum ColumnIndex { Data, Lancamento, Historico, Conta, Filial, Objeto, Valor, Sigla, Ano, Classificacao, Grupo };

/// The key of an account's group in a year ("2025 3.1.01"); a year's own key is its number.
QString grupo(int ano, const QString &classificacao)
{
    // The outline splits this key again at its first space, so the year must come first and be
    // followed by exactly one space.
    return QString::number(ano) + u' ' + classificacao;
}

/// A column's box on a row of the report's height.
QRectF rowBox(const Column &c, qreal top, qreal height = kLineHeight)
{
    return landscape::box(c, top, height);
}

const QString kTitulo = QStringLiteral("Razão da Conta");

/// The drill-down's items as the layout's rows, formatted as the engine reads them: each year's
/// items, the chosen year first; a year without any is one row with only its year.
class LedgerRows : public RowSource
{
public:
    // Keeps a reference and stores item positions, so the result must outlive this source and its
    // item list must not change.
    explicit LedgerRows(const AccountLedgerResult &result) : m_result(result)
    {
        // With three items in 2025 and none in 2024 the rows are (2025, 0), (2025, 1), (2025, 2)
        // and (2024, -1). Items keep their order within a year.
        for (const int ano : {result.ano, result.anoAnterior}) {
            const qsizetype antes = m_rows.size();
            for (qsizetype i = 0; i < result.itens.size(); ++i)
                if (result.itens.at(i).ano == ano)
                    m_rows.push_back({ano, int(i)});
            if (qsizetype(m_rows.size()) == antes)
                m_rows.push_back({ano, -1});
        }
        for (const Column &c : kColumns)
            m_names << QString::fromLatin1(c.field);
    }

    QStringList fieldNames() const override { return m_names; }
    bool first() override
    {
        m_row = m_rows.empty() ? -1 : 0;
        return m_row >= 0;
    }
    bool next() override
    {
        if (m_row < 0)
            return false;
        // Stepping past the end leaves no current row, and further calls return false until
        // first() or setRow() chooses one.
        m_row = m_row + 1 < int(m_rows.size()) ? m_row + 1 : -1;
        return m_row >= 0;
    }
    int row() const override { return m_row; }
    void setRow(int row) override { m_row = row >= 0 && row < int(m_rows.size()) ? row : -1; }
    FieldKind kind(int) const override { return FieldKind::Other; }
    QVariant value(int column) const override
    {
        if (m_row < 0)
            return {};
        const auto [ano, index] = m_rows[size_t(m_row)];
        // Answered before the item is looked at, so that the row of an empty year still carries
        // the year its group breaks on.
        if (column == Ano)
            return ano;
        // The other columns are null on such a row; detailBeforePrint() and contaAtual() recognise
        // it by that.
        if (index < 0)
            return {};
        const AccountLedgerItem &item = m_result.itens.at(index);
        switch (column) {
        case Data: return item.data.toString(QStringLiteral("dd/MM/yyyy"));
        case Lancamento: return item.lancamento;
        case Historico: return item.historico;
        case Conta: return item.classificacao + QStringLiteral(" - ") + item.descricao;
        case Filial: return item.filial;
        case Objeto: return item.objetoCusto;
        case Valor: return AccountLedgerLayout::valor(item.valor);
        case Sigla: return AccountLedgerLayout::sigla(item.valor);
        case Classificacao: return item.classificacao;
        case Grupo: return grupo(ano, item.classificacao);
        default: return {};
        }
    }

private:
    const AccountLedgerResult &m_result;
    std::vector<std::pair<int, int>> m_rows; ///< year, item (-1: none that year)
    QStringList m_names;
    int m_row = -1;
};

} // namespace

AccountLedgerLayout::AccountLedgerLayout(IncomeStatementLayout::Logotipo logotipo, QObject *parent)
    : QObject(parent), m_logotipo(std::move(logotipo))
{
    report = new Report(this);
    report->setDocumentName(kTitulo);
    LandscapeFrame::setPage(*report);

    buildPageHeader();
    buildGroups();
    buildDetail();
    buildPageFooter();
    // Connected after buildDetail(), which is what sets `detail`.
    connect(detail, &Band::beforePrint, this, [this] { detailBeforePrint(); });

    // The PDF's bookmarks: each year, and under it each of its accounts where the ledger groups them.
    report->setOutline([this](const QString &key) -> std::optional<OutlineHeading> {
        // Reads m_result when called, not when installed, so the headings follow the latest
        // fill().
        if (!m_result || key.isEmpty())
            return std::nullopt;
        // Keys come from the ANO and GRUPO key fields. "2025" has no space and becomes a year
        // heading at level 0; "2025 3.1.01" is split into year 2025 and account 3.1.01 and becomes
        // that account's heading at level 1.
        const qsizetype espaco = key.indexOf(u' ');
        if (espaco < 0)
            return OutlineHeading{QStringLiteral("Exercício ") + key, 0};
        const AccountLedgerSubtotal *s = m_result->subtotal(key.left(espaco).toInt(), key.mid(espaco + 1));
        if (!s)
            return std::nullopt;
        return OutlineHeading{s->conta(), 1};
    });
}

AccountLedgerLayout::~AccountLedgerLayout() = default;

// Borrows the statement's own total format, so a figure reads the same in both reports and can be
// compared by eye.
QString AccountLedgerLayout::valor(platform::money::Money amount)
{
    return IncomeStatementLayout::textoTotal(amount);
}

QString AccountLedgerLayout::sigla(platform::money::Money amount)
{
    return amount.letter(platform::money::Money::Zero::Digit);
}

// Empty when the year ties out. Otherwise the wording depends on where the statement's figure came
// from: balances when `saldos` is set, else the statement in general.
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
    const QFont bold7 = arial(7, true);
    // The returned element is kept because the account isn't known until fill() sets its text.
    conta = frame.buildHeader(b, kTitulo, {QStringLiteral("Conta:"), false, true});
    // Captions contain accented letters and are decoded as UTF-8; the field names are plain ASCII,
    // for which Latin-1 is enough.
    for (int c = Data; c < Ano; ++c)
        label(b, rowBox(kColumns[c], 42.87, 3.17), QString::fromUtf8(kColumns[c].caption), bold7,
              kColumns[c].alignment);
    rule(b, 46.03);
}

void AccountLedgerLayout::buildGroups()
{
    // The outer group spans the whole report: its footer is the tie-out.
    Group &todo = report->addGroup(QStringLiteral("Conferencia"));
    // A constant break value never changes between rows, so this group stays open until the last
    // one and its footer prints once, after both years.
    todo.setBreakValue([] { return QVariant(kTitulo); });
    todo.setReprintHeaderOnEachPage(false);
    todo.header().setHeight(0);

    Band &fim = todo.footer();
    // Comes to 6 + 4 * 3.20 + 2 = 20.8; the second year's row ends at 16.4, so there is room below
    // it.
    fim.setHeight(6 + 4 * kLineHeight + 2);
    const QFont bold8 = arial(8, true);
    const QFont bold7 = arial(7, true);
    const QFont plain8 = arial(8);
    rule(fim, 1.0);
    label(fim, {0, 1.6, 120, 3.6}, QStringLiteral("Conferência com o demonstrativo"), bold8);
    const qreal header = 5.6;
    label(fim, {0, header, 20, kLineHeight}, QStringLiteral("Exercício"), bold8);
    label(fim, {24, header, 44, kLineHeight}, QStringLiteral("Demonstrativo"), bold8, Qt::AlignRight);
    label(fim, {76, header, 44, kLineHeight}, QStringLiteral("Soma dos lançamentos"), bold8, Qt::AlignRight);
    label(fim, {128, header, 44, kLineHeight}, QStringLiteral("Diferença"), bold8, Qt::AlignRight);
    for (int i = 0; i < 2; ++i) {
        // The row tops are 5.6 + 3.8 = 9.4 and 5.6 + 7.6 = 13.2.
        const qreal top = header + (i + 1) * (kLineHeight + 0.6);
        // fill() addresses these cells by position: 0 the year, 1 and 2 the statement's amount and
        // letter, 3 and 4 the items' sum, 5 and 6 the difference, 7 the notice. Inserting a cell
        // shifts those numbers.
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
    titulo.setKeyField(QStringLiteral("ANO"));
    anoTitulo = label(titulo, {0, 1.2, 120, 3.6}, {}, bold8);
    // The title is set at print time, because the year is that of the row the pipeline then holds.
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
    subtotalValor = fitted(subtotal, rowBox(kColumns[Valor], 1.0, 3.6), {}, bold8, Qt::AlignRight);
    subtotalSigla = label(subtotal, rowBox(kColumns[Sigla], 1.0, 3.6), {}, bold8, Qt::AlignHCenter);
    connect(&subtotal, &Band::beforePrint, this, [this] { yearFooterBeforePrint(); });

    // Within a year, one group per account when the line has sub-accounts: its heading (again at
    // the top of each page it continues on), its items, their subtotal.
    Group &porConta = report->addGroup(QStringLiteral("Conta"));
    porConta.setBreakField(QStringLiteral("CLASSIFICACAO"));
    Band &cabecalho = porConta.header();
    cabecalho.setHeight(4.4);
    // The key includes the year because the same account can appear under both years and needs a
    // separate bookmark in each.
    cabecalho.setKeyField(QStringLiteral("GRUPO"));
    contaTitulo = fitted(cabecalho, {0, 0.8, kBandWidth, 3.4}, {}, bold8);
    connect(&cabecalho, &Band::beforePrint, this, [this, &cabecalho] {
        const AccountLedgerSubtotal *s = contaAtual();
        // Set both ways on each print: the band is reused, so once hidden it would otherwise stay
        // hidden for the next account.
        cabecalho.setVisible(s != nullptr);
        if (s)
            contaTitulo->setText(s->conta());
    });

    Band &rodape = porConta.footer();
    rodape.setHeight(4.6);
    rodape.add<Line>(QString(), QRectF(kColumns[Valor].left, 0.3, kBandWidth - kColumns[Valor].left, 0.27),
                     Line::Position::Top, 0.25);
    contaTotalTexto = fitted(rodape, {kColumns[Historico].left, 0.8, kColumns[Valor].left - kColumns[Historico].left - 2, 3.4},
                             {}, bold7, Qt::AlignRight);
    contaTotalValor = fitted(rodape, rowBox(kColumns[Valor], 0.8, 3.4), {}, bold7, Qt::AlignRight);
    contaTotalSigla = label(rodape, rowBox(kColumns[Sigla], 0.8, 3.4), {}, bold7, Qt::AlignHCenter);
    connect(&rodape, &Band::beforePrint, this, [this, &rodape] {
        const AccountLedgerSubtotal *s = contaAtual();
        rodape.setVisible(s != nullptr);
        if (!s)
            return;
        // An account with a single item in 2025 reads "Total de 3.1.01 em 2025 (1 item)".
        contaTotalTexto->setText(QStringLiteral("Total de %1 em %2 (%3 %4)")
                                     .arg(s->classificacao)
                                     .arg(s->ano)
                                     .arg(s->itens)
                                     .arg(s->itens == 1 ? QStringLiteral("item") : QStringLiteral("itens")));
        contaTotalValor->setText(valor(s->total));
        contaTotalSigla->setText(sigla(s->total));
    });
}

// Finds the subtotal for the row the pipeline is on. nullptr tells the account header and footer
// to hide: nothing has been filled, the line has no sub-accounts, the year is empty, or no
// subtotal matches.
const AccountLedgerSubtotal *AccountLedgerLayout::contaAtual() const
{
    if (!m_result || !m_result->porConta())
        return nullptr;
    const QString classificacao = report->pipeline().value(QStringLiteral("CLASSIFICACAO")).toString();
    if (classificacao.isEmpty())
        return nullptr;
    return m_result->subtotal(report->pipeline().value(QStringLiteral("ANO")).toInt(), classificacao);
}

void AccountLedgerLayout::buildDetail()
{
    detail = &report->detail();
    detail->setHeight(kLineHeight);
    // Lets the row grow with its wrapped texts; kLineHeight is its starting height.
    detail->setDynamicHeight(true);
    const QFont font7 = arial(7);
    for (int c = Data; c < Ano; ++c) {
        const Column &column = kColumns[c];
        // The history and account columns wrap and stretch the row; the others stay on one line
        // and shrink their text to fit the box.
        if (column.wraps) {
            auto *memo = detail->add<Memo>(QString(), rowBox(column, 0));
            memo->setDataField(QString::fromLatin1(column.field));
            memo->setFont(font7);
            memo->setAlignment(column.alignment);
            memo->setStretch(true);
            detailItems << memo;
            continue;
        }
        auto *text = detail->add<DataText>(QString(), rowBox(column, 0), QString::fromLatin1(column.field));
        text->setFont(font7);
        text->setAlignment(column.alignment);
        text->setShrinkToFit(true);
        detailItems << text;
    }
    // Lies over the item columns in the same band, so it and detailItems must not be visible
    // together; detailBeforePrint() switches between them.
    semLancamentos = label(*detail, {kColumns[Lancamento].left, 0, 150, kLineHeight},
                           QStringLiteral("Nenhum lançamento no exercício."), arial(7, false, true));
}

void AccountLedgerLayout::buildPageFooter()
{
    frame.buildFooter(report->pageFooter());
}

void AccountLedgerLayout::detailBeforePrint()
{
    // A year without items prints one line that says so.
    const bool vazio = report->pipeline().value(QStringLiteral("LANCAMENTO")).isNull();
    // Both sides are set for each row, since the same elements print all rows and keep the
    // visibility of the one before.
    for (Element *item : detailItems)
        item->setVisible(!vazio);
    semLancamentos->setVisible(vazio);
}

void AccountLedgerLayout::yearFooterBeforePrint()
{
    if (!m_result)
        return;
    const int ano = report->pipeline().value(QStringLiteral("ANO")).toInt();
    // The rows hold just two years, so one that isn't the chosen year is the year before.
    const AccountLedgerTieOut &t = ano == m_result->ano ? m_result->atual : m_result->anterior;
    subtotalTexto->setText(QStringLiteral("Total de %1 (%2 %3)")
                               .arg(ano)
                               .arg(t.itens)
                               .arg(t.itens == 1 ? QStringLiteral("item") : QStringLiteral("itens")));
    // Prints the sum of the listed items, not the statement's figure; the two meet in the tie-out
    // at the end of the report.
    subtotalValor->setText(valor(t.lancamentos));
    subtotalSigla->setText(sigla(t.lancamentos));
}

void AccountLedgerLayout::fill(const AccountLedgerResult &result)
{
    // Stores the address without copying. The handlers and the outline read through it later, so a
    // temporary must not be passed.
    m_result = &result;
    const IncomeStatementHeader &header = result.header;
    frame.fill(header, m_logotipo);
    conta->setText(result.conta());
    platform::output::DocumentProperties documento = header.documento;
    const QString statementTitle = QStringLiteral("Demonstrativo de Resultado Anual");
    // With account 3.1, "Demonstrativo de Resultado Anual 2025" becomes "Razão da Conta 3.1 2025":
    // the text after the statement's title is kept. A title that starts differently is left as it
    // is.
    if (documento.title.startsWith(statementTitle))
        documento.title = kTitulo + QStringLiteral(" ") + result.classificacao +
                          documento.title.mid(statementTitle.size());
    report->setDocumentProperties(documento);

    // The row list is built here from the items as they are now, so a changed result needs another
    // fill().
    report->setRowSource(std::make_unique<LedgerRows>(result));

    // Same order as the rows of `conferencia`: index 0 is the chosen year and 1 the year before,
    // which is why `i == 1` selects the previous year's notice.
    const std::array<const AccountLedgerTieOut *, 2> anos{&result.atual, &result.anterior};
    for (int i = 0; i < 2; ++i) {
        const AccountLedgerTieOut &t = *anos[size_t(i)];
        const QList<Label *> &linha = conferencia[i];
        const platform::money::Money diferenca = t.diferenca();
        linha[0]->setText(QString::number(t.ano));
        linha[1]->setText(valor(t.demonstrativo));
        linha[2]->setText(sigla(t.demonstrativo));
        linha[3]->setText(valor(t.lancamentos));
        linha[4]->setText(sigla(t.lancamentos));
        linha[5]->setText(valor(diferenca));
        linha[6]->setText(sigla(diferenca));
        linha[7]->setText(aviso(result, i == 1));
        // Black is set explicitly, because a second fill() reuses labels that an earlier
        // difference may have left in the warning colour.
        const QColor cor = t.confere() ? QColor(Qt::black) : kDiferenca;
        // Colours the difference, its letter and the notice, cells 5 to 7; the two compared
        // amounts keep their colour.
        for (int c = 5; c < linha.size(); ++c)
            linha[c]->setColor(cor);
    }
}
