// The printed list of inconsistencies: A4, header with company and period, one line per row
// whose reason wraps in full, footer with issue date and page number.
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"

#include "platform/db/QueryRowSource.h"
#include "platform/report/Label.h"
#include "platform/report/Line.h"
#include "platform/report/Memo.h"
#include "platform/report/DataText.h"
#include "platform/report/Report.h"
#include "platform/report/SystemVariable.h"

using namespace platform::report;

namespace {

// Length in millimetres shared by the four horizontal rules, three in the page header and one in
// the footer, so they change together.
constexpr qreal fullWidth = 202.142;

QFont arial(int points, bool bold = false, bool italic = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

/// Text height of a font size in millimetres (one line, with a little leading).
qreal lineMm(int points)
{
    // A point is 1/72 inch, about 0.3528 mm, and the factor 1.25 adds the leading: 9 points give 9
    // * 0.3528 * 1.25 = 3.97 mm, 8 points give 3.53 mm.
    return points * 0.3528 * 1.25;
}

// Adds a text of fixed size to a band; the height follows from the font size, so the caller gives
// only position and width in millimetres. The pointer is returned for callers that change the text
// later, as is done for the company and the period.
Label *label(Band &band, const QString &name, const QString &text, int points, qreal left, qreal top,
             qreal width, bool italic = false)
{
    auto *l = band.add<Label>(name, QRectF(left, top, width, lineMm(points)), text);
    l->setFont(arial(points, false, italic));
    l->setAutoSize(false);
    return l;
}

void line(Band &band, const QString &name, qreal left, qreal top, qreal width)
{
    band.add<Line>(name, QRectF(left, top, width, 0.265), Line::Position::Top);
}

} // namespace

// Builds the layout band by band and stores the report and the two variable labels in members. It
// has to run before B_ImprimeClick() and RelatorioBeforePrint(), because both use those pointers
// without a check. Vertical positions count from the top of the band, not of the page.
void TF_ProcessarContabilizacaoInconsistencia::createRelatorio()
{
    Relatorio = new Report(this);
    Relatorio->setObjectName(QStringLiteral("Relatorio"));
    Relatorio->setDocumentName(QStringLiteral("Relação Inconsistências Contabilização"));
    PageSetup setup;
    setup.paperSize = QPageSize(QPageSize::A4);
    // QMarginsF takes left, top, right, bottom, so the larger 19.05 mm is the bottom margin.
    setup.margins = QMarginsF(6.35, 6.35, 6.35, 19.05);
    Relatorio->setPageSetup(setup);
    // Q_Relatorio: the pipeline over DS_Inconsistencia
    Relatorio->setRowSource(std::make_unique<platform::db::QueryRowSource>(Q_Inconsistencia));
    // Company and period are read when printing starts, not while the layout is built, so values
    // assigned after this method has run still reach the paper.
    connect(Relatorio, &Report::beforePrint, this, [this] { RelatorioBeforePrint(); });

    Band &header = Relatorio->pageHeader();
    ppHeaderBand1 = &header;
    // The height has to cover the lowest item of the band, ppLine3, which ends at 37.306 + 0.265 =
    // 37.571 mm.
    header.setHeight(38.1);
    // The right edge lies at 99.748 + 97.102 = 196.85 mm, the same as that of the page number in
    // the footer (194.998 + 1.852).
    auto *title = header.add<Label>(QStringLiteral("ppLabel1"), QRectF(99.748, 11.377, 97.102, lineMm(14)),
                                    QStringLiteral("Relação Inconsistências Contabilização"));
    title->setFont(arial(14, true));
    title->setAutoSize(false);
    title->setAlignment(Qt::AlignRight);
    line(header, QStringLiteral("ppLine1"), 0.265, 18.256, fullWidth);
    label(header, QStringLiteral("ppLabel2"), QStringLiteral("Empresa:"), 9, 0.794, 20.638, 14.023, true);
    // The dash is a placeholder that RelatorioBeforePrint() overwrites; the same goes for
    // pplbPeriodo.
    pplbEmpresa =
        label(header, QStringLiteral("pplbEmpresa"), QStringLiteral("-"), 9, 15.61, 20.638, 113.242, true);
    label(header, QStringLiteral("ppLabel3"), QStringLiteral("Período:"), 9, 2.117, 25.4, 12.7, true);
    pplbPeriodo =
        label(header, QStringLiteral("pplbPeriodo"), QStringLiteral("-"), 9, 15.61, 25.4, 67.733, true);
    line(header, QStringLiteral("ppLine2"), 0, 32.808, fullWidth);
    // The headings are placed by hand to match the detail columns: "Documento" shares the left
    // edge 86.519, while "Chave" shares the right edge of its right-aligned column, 40.217 + 8.202
    // = 30.956 + 17.463 = 48.419. Move a column and its heading together.
    label(header, QStringLiteral("ppLabel5"), QStringLiteral("Empresa"), 8, 0.794, 33.338, 11.113);
    label(header, QStringLiteral("ppLabel4"), QStringLiteral("Data"), 8, 13.229, 33.338, 5.821);
    label(header, QStringLiteral("ppLabel8"), QStringLiteral("Chave"), 8, 40.217, 33.338, 8.202);
    label(header, QStringLiteral("ppLabel6"), QStringLiteral("Espécie"), 8, 49.477, 33.338, 10.054);
    label(header, QStringLiteral("ppLabel7"), QStringLiteral("Documento"), 8, 86.519, 33.338, 14.288);
    label(header, QStringLiteral("ppLabel9"), QStringLiteral("Descrição"), 8, 107.95, 33.338, 12.965);
    line(header, QStringLiteral("ppLine3"), 0, 37.306, fullWidth);

    Band &detail = Relatorio->detail();
    ppDetailBand1 = &detail;
    detail.setHeight(3.704);
    // Works together with the stretching memo below: 3.704 mm is the height of a single line, and
    // a row with a longer reason needs the band to grow with it.
    detail.setDynamicHeight(true);
    struct Column
    {
        const char *name;
        const char *field;
        Qt::Alignment alignment;
        qreal left;
        qreal width;
    };
    static const Column columns[] = {
        {"ppDBText5", "CODIGO_EMPRESA", Qt::AlignRight, 0.529, 11.113},
        {"ppDBText4", "DATA", Qt::AlignLeft, 13.229, 16.933},
        {"ppDBText8", "CHAVE", Qt::AlignRight, 30.956, 17.463},
        {"ppDBText6", "ESPECIE", Qt::AlignLeft, 49.213, 35.983},
        {"ppDBText12", "DOCUMENTO", Qt::AlignLeft, 86.519, 20.638},
    };
    // Automatic sizing is off so that each value stays in the box of its column, whatever its
    // length.
    for (const Column &c : columns) {
        auto *text = detail.add<DataText>(QString::fromLatin1(c.name), QRectF(c.left, 0, c.width, 3.704),
                                               QString::fromLatin1(c.field));
        text->setFont(arial(8));
        text->setAlignment(c.alignment);
        text->setAutoSize(false);
    }
    // Starts just after the DOCUMENTO column, which ends at 86.519 + 20.638 = 107.157 mm.
    auto *reason = detail.add<Memo>(QStringLiteral("ppDBMemo1"), QRectF(107.95, 0, 85.461, 3.704));
    reason->setDataField(QStringLiteral("DESCRICAO_ERRO")); // the whole reason, not the grid's cut
    reason->setFont(arial(8));
    reason->setWrap(Memo::Wrap::Word);
    reason->setStretch(true);

    Band &footer = Relatorio->pageFooter();
    ppFooterBand1 = &footer;
    footer.setHeight(5.027);
    line(footer, QStringLiteral("ppLine6"), 0, 0, fullWidth);
    label(footer, QStringLiteral("ppLabel28"), QStringLiteral("Korva Sistemas de Gestão"), 9, 0, 0.529,
          52.652);
    label(footer, QStringLiteral("ppLabel29"), QStringLiteral("Emissão:"), 9, 138.377, 0.529, 14.023);
    auto *issued =
        footer.add<SystemVariable>(QStringLiteral("ppSystemVariable5"),
                                   QRectF(153.723, 0.529, 16.404, lineMm(9)), SystemVariable::Kind::Date);
    issued->setFont(arial(9));
    label(footer, QStringLiteral("ppLabel30"), QStringLiteral("Pag.:"), 9, 178.859, 0.529, 7.408);
    auto *page = footer.add<SystemVariable>(QStringLiteral("ppSystemVariable6"),
                                            QRectF(194.998, 0.529, 1.852, lineMm(9)),
                                            SystemVariable::Kind::PageNumber);
    page->setFont(arial(9));
    page->setAlignment(Qt::AlignRight);
}

// Sends the report to the printer device; the labels are filled on the way, through the
// beforePrint connection.
void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    Relatorio->setDeviceType(DeviceType::Printer);
    Relatorio->print();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    pplbEmpresa->setText(sEmpresaContabil);
    pplbPeriodo->setText(sPeriodoContabil);
}
