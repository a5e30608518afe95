/*
 * Builds the form that lists the accounting inconsistencies and keeps grid and footer in step with
 * one query. When Q_Inconsistencia opens, the handler of its opened signal sets captions and
 * visibility; the model reset that follows runs layoutGrid and updateFooter. The table in
 * gridColumns() drives both steps, matching columns by field name, so the order of fields in the
 * statement does not matter. FormCreate opens the query and prepares the company and period texts.
 */
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"

#include "data/U_FuncoesBanco.h"
#include "platform/app/FormFont.h"
#include "platform/db/QueryModel.h"
#include "platform/views/DataSourceView.h"
#include "platform/format/Format.h"
#include "platform/report/Label.h"
#include "platform/report/Report.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using platform::app::guarded;

namespace {

QFont gridFont()
{
    return platform::app::formFont();
}

} // namespace

const QList<TF_ProcessarContabilizacaoInconsistencia::GridColumn> &
TF_ProcessarContabilizacaoInconsistencia::gridColumns()
{
    // Built once, on the first call. The order here is the display order, and the entry of width 0
    // must stay last, because the header stretches its last section.
    static const QList<GridColumn> columns{
        {QStringLiteral("cxGrid1DBTableView1CODIGO_EMPRESA"), QStringLiteral("Empresa"),
         QStringLiteral("CODIGO_EMPRESA"), 76},
        {QStringLiteral("cxGrid1DBTableView1DATA"), QStringLiteral("Data"), QStringLiteral("DATA"), 74},
        {QStringLiteral("cxGrid1DBTableView1CHAVE"), QStringLiteral("Chave"), QStringLiteral("CHAVE"), 69},
        {QStringLiteral("cxGrid1DBTableView1ESPECIE"), QStringLiteral("Espécie"), QStringLiteral("ESPECIE"),
         126},
        {QStringLiteral("cxGrid1DBTableView1DOCUMENTO"), QStringLiteral("Documento"),
         QStringLiteral("DOCUMENTO"), 146},
        {QStringLiteral("cxGrid1DBTableView1DESCRICAO"), QStringLiteral("Descrição"),
         QStringLiteral("DESCRICAO"), 0},
    };
    return columns;
}

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(885, 560);

    Q_Inconsistencia = new platform::db::Query(this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    // Captions and visibility are set before the model resets, so the grid picks them up.
    connect(Q_Inconsistencia, &platform::db::Query::opened, this, [this] {
        // Hides the fields first, so that those not named in gridColumns() stay out of the grid. A
        // listed field that the statement does not return is skipped.
        for (int c = 0; c < Q_Inconsistencia->fieldCount(); ++c)
            Q_Inconsistencia->field(c).setVisible(false);
        for (const GridColumn &column : gridColumns()) {
            const int index = Q_Inconsistencia->fieldIndex(column.field);
            if (index >= 0) {
                Q_Inconsistencia->field(index).setDisplayLabel(column.caption);
                Q_Inconsistencia->field(index).setVisible(true);
            }
        }
    });
    DS_Inconsistencia = new platform::db::DataSource(Q_Inconsistencia, this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));

    ToolButton1 = newDivider(QStringLiteral("ToolButton1"));
    addToToolBar(ToolButton1);
    B_Imprime = newSpeedButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                               QStringLiteral("Imprimir o relatório"));
    addToToolBar(B_Imprime);
    connect(B_Imprime, &QToolButton::clicked, this, guarded([this](bool) { B_ImprimeClick(); }));

    cxGrid1 = new QWidget(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    auto *gridLayout = new QVBoxLayout(cxGrid1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    cxGrid1DBTableView1 = new QTableView(cxGrid1);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setProperty("cxGridSite", true);
    cxGrid1DBTableView1->setFont(gridFont());
    cxGrid1DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1DBTableView1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1DBTableView1->setAlternatingRowColors(true);
    cxGrid1DBTableView1->verticalHeader()->hide();
    cxGrid1DBTableView1->verticalHeader()->setDefaultSectionSize(18);
    cxGrid1DBTableView1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Gives the "Descrição" column the width the others leave.
    cxGrid1DBTableView1->horizontalHeader()->setStretchLastSection(true);
    // Stops the user from dragging columns; layoutGrid can still move them from code.
    cxGrid1DBTableView1->horizontalHeader()->setSectionsMovable(false);
    platform::views::bindView(*DS_Inconsistencia, cxGrid1DBTableView1);
    // A reset can bring other columns and another number of rows, so order, widths and total are
    // applied again after it.
    connect(DS_Inconsistencia->model(), &QAbstractItemModel::modelReset, this, [this] {
        layoutGrid();
        updateFooter();
    });

    auto *footer = new QFrame(cxGrid1);
    footer->setObjectName(QStringLiteral("cxGrid1Footer"));
    footer->setFrameShape(QFrame::StyledPanel);
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(1, 2, 1, 2);
    cxGrid1Footer = new QLabel(footer);
    cxGrid1Footer->setFont(gridFont());
    // As wide as the "Empresa" column (76), so the total sits beneath it.
    cxGrid1Footer->setFixedWidth(gridColumns().first().width);
    footerLayout->addWidget(cxGrid1Footer);
    footerLayout->addStretch(1);
    // Only the table has a stretch factor, so it takes the spare height and the footer keeps its
    // own.
    gridLayout->addWidget(cxGrid1DBTableView1, 1);
    gridLayout->addWidget(footer);
    clientLayout()->addWidget(cxGrid1, 1);

    createRelatorio();
    // The query is not open yet, so the footer starts with a count of 0.
    updateFooter();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    TF_Single_Form5::FormCreate();
    Q_Inconsistencia->loadStatement(QStringLiteral("ProcessarContabilizacaoInconsistencia"));
    Q_Inconsistencia->open();
    // With no current company EmpresaAtual gives 0, which NomeEmpresa answers with "<Todas>"
    // without asking the server.
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toDouble());
    const QString shortDate = platform::format::settings().shortDateFormat;
    // Both ends of the period come from the server's date, not from this computer's clock.
    const QString from = platform::format::formatDateTime(shortDate, DataServidor());
    const QString to = platform::format::formatDateTime(shortDate, DataServidor());
    sPeriodoContabil = from + QStringLiteral(" a ") + to;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow()
{
    TF_Single_Form5::FormShow();
}

QString TF_ProcessarContabilizacaoInconsistencia::footerText() const
{
    // A closed query counts as 0 rows and is not asked for its count. With 1234 rows the text is
    // "Total:1.234" where the thousands separator is a point.
    const int count = Q_Inconsistencia->isActive() ? Q_Inconsistencia->recordCount() : 0;
    return platform::format::formatFloat(QStringLiteral("Total:,0"), count);
}

int TF_ProcessarContabilizacaoInconsistencia::gridColumnOf(const QString &field) const
{
    // The answer is -1 both for a closed query and for a field the result does not have.
    return Q_Inconsistencia->isActive() ? Q_Inconsistencia->fieldIndex(field) : -1;
}

// Moves the listed columns to the front, one by one in table order. If DATA comes first from the
// server and CODIGO_EMPRESA second, the first step moves position 1 to 0, which pushes DATA to 1,
// where the second step leaves it.
void TF_ProcessarContabilizacaoInconsistencia::layoutGrid()
{
    QHeaderView *header = cxGrid1DBTableView1->horizontalHeader();
    int visual = 0;
    for (const GridColumn &column : gridColumns()) {
        const int logical = gridColumnOf(column.field);
        if (logical < 0)
            continue;
        // moveSection takes visual positions, while resizeSection takes the logical index. The
        // visual index is read again at each step because earlier moves shift the other sections.
        // The target advances only for columns found, so a missing field leaves no gap.
        header->moveSection(header->visualIndex(logical), visual++);
        if (column.width > 0)
            header->resizeSection(logical, column.width);
    }
}

void TF_ProcessarContabilizacaoInconsistencia::updateFooter()
{
    // Runs at construction and after each model reset, so the label does not keep an earlier
    // result's count.
    cxGrid1Footer->setText(footerText());
}
