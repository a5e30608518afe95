/*
 * Builds the index as an A4 landscape report, measured in millimetres, and returns it as PDF
 * bytes. One table of columns drives the header titles, the detail fields and the names in the row
 * source, so a field finds its value by sharing its column's name. rowsOf prepares the companies'
 * figures as display text beforehand, and the detail band repeats for each row. The totals are
 * computed apart from the row source and placed as fixed labels in the footer of a single group.
 */
#include "reports/office/OfficeIndex.h"
#include "reports/office/OfficeIndexFigures.h"

#include "reports/core/IncomeStatementLayout.h"
#include "platform/report/Band.h"
#include "platform/report/DataText.h"
#include "platform/report/Group.h"
#include "platform/report/Label.h"
#include "platform/report/Line.h"
#include "platform/report/MemoryRows.h"
#include "platform/report/Report.h"
#include "platform/report/SystemVariable.h"
#include "platform/report/Units.h"

using namespace OfficeIndex::figures;

namespace OfficeIndex {

namespace {

using namespace platform::report;

// With auto size off the rectangle keeps its width, so right-aligned titles and totals stay on
// their column's edge; text too long for it is shrunk instead.
Label *label(Band &band, const QString &name, const QRectF &rect, const QString &text, const QFont &font,
             Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *l = band.add<Label>(name, rect, text);
    l->setFont(font);
    l->setAlignment(alignment);
    l->setAutoSize(false);
    l->setShrinkToFit(true);
    return l;
}

// The name serves twice, as the component's own name and as the row source column it shows, so it
// must match a name in the columns table.
DataText *field(Band &band, const QString &name, const QRectF &rect, const QFont &font,
                Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *t = band.add<DataText>(name, rect, name);
    t->setFont(font);
    t->setAlignment(alignment);
    t->setShrinkToFit(true);
    return t;
}

// Columns on A4 landscape (mm from the left margin): code, company, CNPJ, the two results with
// their signs, the change, lines, status.
struct Column
{
    const char *name;
    // Null means that pdf() makes the title from the year; an empty string leaves the column
    // untitled, as for the C and D letters.
    const char *title;
    qreal left;
    qreal width;
    Qt::Alignment alignment;
};
const Column columns[] = {
    {"CODIGO", "Código", 0, 12, Qt::AlignRight},   {"EMPRESA", "Empresa", 15, 70, Qt::AlignLeft},
    {"CNPJ", "CNPJ", 87, 32, Qt::AlignLeft},       {"ATUAL", nullptr, 121, 28, Qt::AlignRight},
    {"SIGLA_ATUAL", "", 150, 4, Qt::AlignLeft},    {"ANTERIOR", nullptr, 156, 28, Qt::AlignRight},
    {"SIGLA_ANTERIOR", "", 185, 4, Qt::AlignLeft}, {"AH", "AH %", 191, 13, Qt::AlignRight},
    {"LINHAS", "Linhas", 206, 11, Qt::AlignRight}, {"SITUACAO", "Situação", 220, 64, Qt::AlignLeft},
};
// A4 landscape is 297 mm wide; less two margins of 6.35 that leaves 284.3. The last column ends at
// 220 + 64 = 284, just inside.
constexpr qreal kWidth = 284.3;

/// The detail's rows: one per company, in the columns' order.
std::unique_ptr<MemoryRows> rowsOf(const QList<OfficeCompany> &companies)
{
    QList<MemoryRows::Column> names;
    for (const Column &c : columns)
        names.append({QString::fromLatin1(c.name)});
    QList<QVariantList> rows;
    for (const OfficeCompany &c : companies) {
        // Values meet their names by position, so this order must follow the columns table: three
        // here, six figures, then the status.
        QVariantList row{c.code, c.name, c.cnpj};
        if (c.written())
            row << valor(cents(c.atual)) << sigla(cents(c.atual)) << valor(cents(c.anterior))
                << sigla(cents(c.anterior)) << OfficeIndex::variacao(c.atual, c.anterior) << c.lines;
        else
            row << QString() << QString() << QString() << QString() << QString() << QString();
        // Both branches add six values, which keeps the status tenth in every row; with fewer
        // blanks it would slide into an earlier column.
        row << c.status;
        rows.append(row);
    }
    return std::make_unique<MemoryRows>(names, rows);
}

} // namespace

QByteArray pdf(int ano, const QList<OfficeCompany> &companies,
               const platform::output::DocumentProperties &properties)
{
    Report report;
    report.setDocumentName(QStringLiteral("indice"));
    PageSetup setup;
    setup.paperSize = QPageSize(QPageSize::A4);
    setup.orientation = QPageLayout::Landscape;
    setup.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    report.setPageSetup(setup);
    report.setDocumentProperties(properties);

    report.setRowSource(rowsOf(companies));

    const QFont bold12 = arial(12, true);
    const QFont bold7 = arial(7, true);
    const QFont plain7 = arial(7);
    Band &header = report.pageHeader();
    header.setHeight(14);
    label(header, QStringLiteral("Titulo"), {0, 0, kWidth, 6},
          QStringLiteral("Demonstrativo de Resultado Anual – índice das empresas – %1").arg(ano), bold12);
    header.add<Line>(QStringLiteral("LinhaTitulo"), QRectF(0, 7.5, kWidth, 0.27), Line::Position::Top, 0.75);
    for (const Column &c : columns) {
        // Only ATUAL and ANTERIOR have a null title: for 2024 they read "Resultado 2024" and
        // "Resultado 2023".
        const QString title =
            c.title ? QString::fromUtf8(c.title)
                    : QStringLiteral("Resultado %1").arg(qstrcmp(c.name, "ATUAL") == 0 ? ano : ano - 1);
        label(header, QStringLiteral("Titulo") + QLatin1String(c.name), {c.left, 9, c.width, 3.5}, title,
              bold7, c.alignment);
    }
    header.add<Line>(QStringLiteral("LinhaColunas"), QRectF(0, 13.2, kWidth, 0.27), Line::Position::Top,
                     0.75);

    Band &detail = report.detail();
    detail.setHeight(3.6);
    for (const Column &c : columns)
        field(detail, QString::fromLatin1(c.name), {c.left, 0.3, c.width, 3.0}, plain7, c.alignment);

    // One group over the whole index: its footer is the totals row.
    Group &group = report.addGroup(QStringLiteral("Indice"));
    // The value stays constant, so no break falls between two companies and the footer comes once,
    // after the last row.
    group.setBreakValue([] { return QVariant(0); });
    Band &footer = group.footer();
    footer.setHeight(5);
    footer.add<Line>(QStringLiteral("LinhaTotal"), QRectF(0, 0.3, kWidth, 0.27), Line::Position::Top, 0.75);
    const Totals t = totals(companies);
    // Spans the company and CNPJ columns, from 15 to 119. This label and those after it repeat
    // their columns' left and width by hand, so moving a column means changing both places.
    label(footer, QStringLiteral("Total"), {15, 1.2, 104, 3},
          QStringLiteral("Total: %1 de %2 empresa(s) gerada(s)").arg(t.written).arg(companies.size()), bold7);
    // A sum beyond 64 bits leaves its amount and letter blank, and the change with them, while the
    // counts of companies and lines still print.
    label(footer, QStringLiteral("TotalAtual"), {121, 1.2, 28, 3}, valor(t.atual), bold7, Qt::AlignRight);
    label(footer, QStringLiteral("TotalSiglaAtual"), {150, 1.2, 4, 3}, sigla(t.atual), bold7);
    label(footer, QStringLiteral("TotalAnterior"), {156, 1.2, 28, 3}, valor(t.anterior), bold7,
          Qt::AlignRight);
    label(footer, QStringLiteral("TotalSiglaAnterior"), {185, 1.2, 4, 3}, sigla(t.anterior), bold7);
    label(footer, QStringLiteral("TotalAH"), {191, 1.2, 13, 3}, figures::variacao(t.atual, t.anterior), bold7,
          Qt::AlignRight);
    label(footer, QStringLiteral("TotalLinhas"), {206, 1.2, 11, 3}, QString::number(t.lines), bold7,
          Qt::AlignRight);

    Band &pageFooter = report.pageFooter();
    pageFooter.setHeight(4.5);
    pageFooter.add<Line>(QStringLiteral("LinhaRodape"), QRectF(0, 0, kWidth, 0.27), Line::Position::Top,
                         0.75);
    label(pageFooter, QStringLiteral("Sistema"), {0, 0.8, 40, 3.3}, QStringLiteral("Korva Sistemas"),
          arial(8));
    label(pageFooter, QStringLiteral("RotuloEmissao"), {106, 0.8, 13, 3.3}, QStringLiteral("Emissão:"),
          arial(8), Qt::AlignRight);
    auto *emissao = pageFooter.add<SystemVariable>(QStringLiteral("Emissao"), QRectF(120, 0.8, 40, 3.3),
                                                   SystemVariable::Kind::DateTime);
    emissao->setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
    emissao->setFont(arial(8));
    // 254 + 30 = 284, so the page text ends flush with the status column.
    auto *pagina = pageFooter.add<SystemVariable>(QStringLiteral("Pagina"), QRectF(254, 0.8, 30, 3.3),
                                                  SystemVariable::Kind::PageDescription);
    pagina->setFont(arial(8));
    pagina->setAlignment(Qt::AlignRight);
    return report.pdf();
}

} // namespace OfficeIndex
