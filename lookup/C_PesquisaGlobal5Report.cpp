/*
 * Lets the user search, filter by an active flag and pick one or several rows of a statement
 * described by parametrosPesquisa. Open runs the statement once just to learn its columns, notes
 * where the flag and marker columns are, closes it and starts the modal run. The first search is
 * queued by showEvent, and each search rebuilds the statement from the caller's text. The grid
 * reads Query through GridModel and the sorting GridOrder, so view rows must be mapped before they
 * are used on Query. The parameters are cleared after each use, so they must be filled anew before
 * every Open.
 */
#include "lookup/C_PesquisaGlobal5Report.h"

#include "lookup/ColumnSizer.h"
#include "lookup/MenuKeyDispatcher.h"
#include "platform/Error.h"
#include "platform/app/Application.h"
#include "platform/app/Seams.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using platform::app::guarded;
using platform::app::runHandler;

TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report = nullptr;

namespace {

// Compared with upper-cased column names, so it has to stay in capitals itself.
const QString markerName = QStringLiteral("SEL");
// Shared by the selection palette and the cell colours of the current row, so that the whole row
// looks alike.
const QColor navy(0x0A, 0x24, 0x6A);
// The view holds the marker, nine data columns and the flag column.
constexpr int dataColumns = 9;

QWidget *plainPanel(QWidget *parent, const QString &name)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    return panel;
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget *parent) : WordSearchDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    resize(526, 380);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    const lookup::ToolBarStrip strip = buildToolBar(QStringLiteral("ToolBar2"), 65, true);
    ToolBar2 = strip.toolBar;
    B_Localiza = addLocalizar(strip);

    // Search panel: lists and search box above the state boxes; the case modes stacked at the right.
    Panel1 = plainPanel(this, QStringLiteral("Panel1"));
    Panel1->setMinimumHeight(57);
    auto *panel = new QHBoxLayout(Panel1);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    Panel4 = plainPanel(Panel1, QStringLiteral("Panel4"));
    auto *left = new QVBoxLayout(Panel4);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    Panel5 = plainPanel(Panel4, QStringLiteral("Panel5"));
    Panel5->setMinimumHeight(35);
    auto *lists = new QHBoxLayout(Panel5);
    lists->setContentsMargins(2, 4, 4, 4);
    lists->setSpacing(5);
    placeSearchBox(Panel5, 150);
    // Keeps the line edit's own editing menu from opening; Qt leaves the right click to the parent
    // widget.
    Word_Search->setContextMenuPolicy(Qt::NoContextMenu);
    lists->addWidget(ComboBox1);
    lists->addWidget(ComboBox2);
    lists->addWidget(Word_Search, 1);
    left->addWidget(Panel5);
    pnlAtivo = plainPanel(Panel4, QStringLiteral("pnlAtivo"));
    pnlAtivo->setMinimumHeight(22);
    auto *states = new QHBoxLayout(pnlAtivo);
    states->setContentsMargins(15, 0, 4, 2);
    states->setSpacing(40);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    states->addWidget(chkAtivos);
    states->addWidget(chkInativos);
    states->addStretch(1);
    left->addWidget(pnlAtivo);
    panel->addWidget(Panel4, 1);
    Panel3 = plainPanel(Panel1, QStringLiteral("Panel3"));
    Panel3->setMinimumWidth(87);
    auto *modes = new QVBoxLayout(Panel3);
    modes->setContentsMargins(4, 2, 4, 2);
    modes->setSpacing(0);
    placeCaseModes(Panel3, modes);
    panel->addWidget(Panel3);

    // The base's grid is this dialog's grid: ticks in the marker column, local sorting.
    cxGrid1 = DBGrid1;
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    GridModel = new lookup::SelectionGridModel(Query, this);
    // The callback works with query rows, not with the sorted rows on screen.
    GridModel->setColours([this](int row) { return cxGrid1DBTableView1CustomDrawCell(row); });
    GridOrder = new QSortFilterProxyModel(this);
    GridOrder->setSourceModel(GridModel);
    // The proxy would otherwise compare the display text, which is Qt's default sort role.
    GridOrder->setSortRole(Qt::EditRole);
    // The view gets a new selection model here, so the connection to currentChanged further down
    // has to come after this line.
    cxGrid1->setModel(GridOrder);
    cxGrid1->setSortingEnabled(true);
    cxGrid1->sortByColumn(-1, Qt::AscendingOrder); // result-set order until the user sorts
    cxGrid1->horizontalHeader()->setSortIndicatorShown(true);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    QPalette focused = cxGrid1->palette();
    // Both groups are set so that the highlight keeps its colours when another window is active.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        focused.setColor(group, QPalette::Highlight, navy);
        focused.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    cxGrid1->setPalette(focused);

    pnlMultiplasSelecao = plainPanel(this, QStringLiteral("pnlMultiplasSelecao"));
    auto *marks = new QHBoxLayout(pnlMultiplasSelecao);
    marks->setContentsMargins(2, 1, 2, 1);
    marks->setSpacing(2);
    const struct
    {
        QToolButton **button;
        const char *name;
        QString hint;
        QStyle::StandardPixmap picture;
    } buttons[] = {
        {&b_SelecionarTodos, "b_SelecionarTodos", QStringLiteral("Selecionar Todos"),
         QStyle::SP_DialogApplyButton},
        {&b_DesmarcarTodos, "b_DesmarcarTodos", QStringLiteral("Desmarcar Todos"),
         QStyle::SP_DialogResetButton},
        {&b_InverterSelecao, "b_InverterSelecao", QStringLiteral("Inverter Seleção"),
         QStyle::SP_BrowserReload},
    };
    for (const auto &b : buttons) {
        *b.button = new QToolButton(pnlMultiplasSelecao);
        (*b.button)->setObjectName(QLatin1String(b.name));
        (*b.button)->setToolTip(b.hint);
        (*b.button)->setAutoRaise(true);
        (*b.button)->setIcon(style()->standardIcon(b.picture));
        (*b.button)->setFixedSize(28, 27);
        marks->addWidget(*b.button);
    }
    marks->addStretch(1);

    layOut(Panel1, pnlMultiplasSelecao);

    // The grid's current row and the query's current row move together.
    connect(cxGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &at) {
                // With the grid sorted, view row 0 may be query row 7, hence the mapping.
                // Comparing with recNo() ends the circle in which the grid moves the query and the
                // query moves the grid.
                const int row = GridOrder->mapToSource(at).row();
                if (at.isValid() && row != Query->recNo())
                    Query->setRecNo(row);
            });
    // The opposite direction: brings the grid to the query's row. It returns on -1, when no row is
    // current, and when the grid is already there.
    auto showCurrent = [this](int row) {
        const QModelIndex current = cxGrid1->currentIndex();
        if (row < 0 || GridOrder->mapToSource(current).row() == row)
            return;
        // Keeps the user's current column. With no current cell the column is -1, and qMax turns
        // that into 0.
        cxGrid1->setCurrentIndex(GridOrder->mapFromSource(GridModel->index(row, qMax(0, current.column()))));
    };
    connect(Query, &platform::db::Query::currentChanged, this, showCurrent);
    connect(GridOrder, &QAbstractItemModel::modelReset, this, [this, showCurrent] {
        for (int c = 0; c < GridModel->columnCount(); ++c)
            cxGrid1->setColumnHidden(c, false);
        int shown = 0;
        for (int c = 0; c < GridModel->columnCount(); ++c) {
            // The counter advances only for data columns, because && stops early at the marker and
            // the flag. With SEL and ten data columns but no flag, the tenth raises it to 10,
            // above dataColumns, and is hidden.
            const bool data = c != GridModel->markerColumn() && c != m_flagColumn;
            cxGrid1->setColumnHidden(c, c == m_flagColumn || (data && ++shown > dataColumns));
        }
        // A model reset clears the view's current cell, so the query's row has to be selected
        // again.
        showCurrent(Query->recNo());
    });

    // Must stay ahead of the modelReset connection below: Qt calls slots in the order they were
    // connected, so the marker width set there is applied last.
    connectHandlers(B_Localiza, false);
    bindSearchBox(B_Localiza);
    // After the columns are fitted to their content: the check-box column keeps its width.
    connect(GridOrder, &QAbstractItemModel::modelReset, this, [this] {
        if (GridModel->markerColumn() >= 0)
            cxGrid1->horizontalHeader()->resizeSection(GridModel->markerColumn(), 41);
    });
    // clicked fires for the user's clicks but not for setChecked, so FormShow can reset both boxes
    // without starting a search for each.
    connect(chkAtivos, &QCheckBox::clicked, this, guarded([this](auto &&...) { chkAtivosClick(); }));
    connect(chkInativos, &QCheckBox::clicked, this, guarded([this](auto &&...) { chkInativosClick(); }));
    connect(b_SelecionarTodos, &QToolButton::clicked, this,
            guarded([this](auto &&...) { b_SelecionarTodosClick(); }));
    connect(b_DesmarcarTodos, &QToolButton::clicked, this,
            guarded([this](auto &&...) { b_DesmarcarTodosClick(); }));
    connect(b_InverterSelecao, &QToolButton::clicked, this,
            guarded([this](auto &&...) { b_InverterSelecaoClick(); }));

    FormCreate();
}

void TF_PesquisaGlobal5Report::FormCreate()
{
    LimparParametros();
}

void TF_PesquisaGlobal5Report::LimparParametros()
{
    parametrosPesquisa = TParametrosPesquisa();
}

QStringList TF_PesquisaGlobal5Report::wrappedStatement() const
{
    // Wrapping lets conditions be added on the result's column names whatever the inner text looks
    // like: SELECT A FROM X becomes SELECT T.* FROM (SELECT A FROM X) T.
    return lookup::wrapStatement(QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql,
                                 QStringLiteral(") T "));
}

void TF_PesquisaGlobal5Report::MontarSQL()
{
    Query->close();
    Columns->forget();
    Query->setSql(wrappedStatement());
    Query->open();
}

bool TF_PesquisaGlobal5Report::stateFilterShown() const
{
    // isHidden() reports the panel's own setting, so the answer is right even before the dialog is
    // on screen, when isVisible() would still be false.
    return !pnlAtivo->isHidden();
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::optional<QStringList> answer;
    try {
        TParametrosPesquisa &p = parametrosPesquisa;
        const bool multi = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setHidden(!multi);
        // A name given by the caller wins. Otherwise the text ATIVO in the statement, in whatever
        // case, makes ATIVO the flag column's name.
        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        pnlAtivo->setHidden(p.nomeCampoAtivo.isEmpty());
        // Hides the boxes but not their panel, so the state filter stays in force: FormShow ticks
        // chkAtivos, and the search is limited to rows whose flag is 1.
        chkAtivos->setHidden(p.EscondeCheckAtivoInativo);
        chkInativos->setHidden(p.EscondeCheckAtivoInativo);

        // The columns are known once the statement runs: the grid is configured before it fills,
        // in result-set order until the user sorts it.
        cxGrid1->sortByColumn(-1, Qt::AscendingOrder);
        // These positions belong to the previous statement. They are cleared before MontarSQL so
        // that grid handlers running during the open do not hide or widen the wrong columns.
        m_flagColumn = -1;
        m_flagName = p.nomeCampoAtivo;
        GridModel->setMarkerColumn(-1);
        MontarSQL();
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        QStringList names = Query->fieldNames();
        // The limit is 11 columns with multiple selection (nine, marker, flag) and 10 without. The
        // error is caught at the end of Open, which then returns no answer.
        if (names.size() > dataColumns + (multi ? 2 : 1))
            throw platform::Error(QStringLiteral("O resultado tem mais colunas do que a pesquisa mostra."));
        for (int i = 0; i < names.size(); ++i) {
            if (!p.nomeCampoAtivo.isEmpty() && names[i].toUpper() == p.nomeCampoAtivo.toUpper()) {
                // The name is kept as the result spells it, because the search quotes it later.
                m_flagColumn = i;
                m_flagName = names[i];
            }
            if (multi && names[i].toUpper() == markerName)
                GridModel->setMarkerColumn(i);
        }
        const int marker = GridModel->markerColumn();
        QStringList searchable;
        for (int i = 0; i < names.size(); ++i)
            if (i != m_flagColumn && i != marker)
                searchable << names[i];
        ComboBox1->clear();
        ComboBox1->addItems(searchable);
        // DefaultField counts the searchable columns only. For SEL, CODIGO, NOME, ATIVO the list
        // is CODIGO, NOME, and 2 selects NOME.
        ComboBox1->setCurrentIndex(p.DefaultField - 1);
        ComboBox2->setCurrentIndex(p.DefaultOperator - 1);
        Query->close(); // the first search fills the grid, configured now

        if (lookup::runModal(this) == QDialog::Accepted) {
            // From here the answer exists even if it stays empty: an empty list means confirmed
            // with nothing ticked, while no value at all means cancelled or failed.
            answer = QStringList();
            if (!multi) {
                *answer = currentRowTexts();
            } else if (Query->recordCount() == 1) {
                // A lone record answers with the texts of all its fields, ticked or not, whereas
                // several records answer with one text for each ticked row.
                Query->first();
                *answer = currentRowTexts();
            } else {
                const int resultField = p.ResultField;
                // Walks the query's own order, not the order the user sorted the grid into.
                // field() counts from zero, so with SEL as column 0 a ResultField of 1 is the
                // column after it.
                for (Query->first(); !Query->eof(); Query->next())
                    if (Query->field(marker).asInteger() == 1)
                        *answer << Query->field(resultField).asString();
            }
            LimparParametros();
        }
        Query->close();
    } catch (...) {
        // Open's own failures end the use quietly; the dialog's actions report theirs while shown.
        LimparParametros();
        Query->close();
    }
    return answer;
}

QStringList TF_PesquisaGlobal5Report::currentRowTexts()
{
    QStringList texts;
    // Takes every column of the result, including the flag and marker columns, so positions follow
    // the statement and not the grid.
    for (int i = 0; i < Query->fieldCount(); ++i)
        texts << Query->field(i).asString();
    return texts;
}

void TF_PesquisaGlobal5Report::done(int result)
{
    // Only a rejected run clears here. After an accepted one Open still needs ResultField and
    // clears the parameters itself.
    if (result != QDialog::Accepted)
        LimparParametros();
    WordSearchDialog::done(result);
}

void TF_PesquisaGlobal5Report::showEvent(QShowEvent *event)
{
    WordSearchDialog::showEvent(event);
    // The first search may confirm the dialog: it runs once the modal run has begun.
    QMetaObject::invokeMethod(
        this, [this] { runHandler([this] { FormShow(); }); }, Qt::QueuedConnection);
}

void TF_PesquisaGlobal5Report::FormShow()
{
    // The call was queued, so the dialog may have been closed before it arrives.
    if (!isVisible())
        return;
    Word_Search->setFocus();
    Word_Search->selectAll();
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::B_LocalizaClick()
{
    // Stops before the query is touched, so the rows already listed stay.
    if (stateFilterShown() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        platform::app::messages().information(
            QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"), this);
        throw platform::Abort();
    }
    // Rebuilt from the caller's statement: every tick made so far goes.
    QStringList lines = withSearchCondition(wrappedStatement());
    // Only "Ativos" adds flag = 1 and only "Inativos" adds flag = 0. With both ticked an empty
    // line is added and rows of either state pass. The leading AND relies on withSearchCondition
    // having begun the condition.
    if (stateFilterShown()) {
        // Quoted as the result names it: a server folding names to lower case finds it too.
        const QString flag = lookup::quoteIdentifier(m_flagName);
        if (chkAtivos->isChecked() && !chkInativos->isChecked())
            lines << QStringLiteral(" AND ") + flag + QStringLiteral(" = 1 ");
        else if (chkInativos->isChecked() && !chkAtivos->isChecked())
            lines << QStringLiteral(" AND ") + flag + QStringLiteral(" = 0 ");
        else
            lines << QString();
    }
    reopen(lines);
    // Needs the fresh result, and may confirm the dialog at once.
    confirmSingleMatch();
}

void TF_PesquisaGlobal5Report::chkAtivosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::chkInativosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::markRows(const std::function<int(int)> &mark)
{
    // Passes each row's present mark to the function and stores what it returns. Without a marker
    // column or without rows nothing happens. Rows are taken from the grid's order and mapped to
    // query rows before writing.
    const int marker = GridModel->markerColumn();
    if (marker < 0 || !Query->isActive() || Query->isEmpty())
        return;
    const platform::db::Query::Bookmark bookmark = Query->bookmark();
    for (int r = 0; r < GridOrder->rowCount(); ++r) {
        const int row = GridOrder->mapToSource(GridOrder->index(r, marker)).row();
        Query->setValueAt(row, marker, mark(Query->valueAt(row, marker).toInt()));
    }
    // Puts the query back on the row that was current before the marks were written.
    Query->gotoBookmark(bookmark);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick()
{
    markRows([](int) { return 1; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick()
{
    markRows([](int) { return 0; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick()
{
    // Any value other than 0 counts as ticked and becomes 0; a null reads as 0 and becomes 1.
    markRows([](int value) { return value != 0 ? 0 : 1; });
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    // In multiple selection the double-clicked row is ticked first, so it is among the returned
    // rows together with those ticked before.
    if (parametrosPesquisa.utilizaMultiplasSelecao && GridModel->markerColumn() >= 0 && Query->recNo() >= 0)
        Query->setValueAt(Query->recNo(), GridModel->markerColumn(), 1);
    B_OKClick();
}

lookup::CellColours TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(int row) const
{
    // Tested first, so the current row is white on navy whatever its state.
    if (row == Query->recNo())
        return {Qt::white, navy};
    const bool active =
        m_flagColumn >= 0 && Query->valueAt(row, m_flagColumn).toString() == QLatin1String("1");
    // Rows whose flag is 0 or null are drawn in red, but only while the state filter is in use;
    // otherwise the text is black.
    if (!active && stateFilterShown())
        return {Qt::red, QColor()};
    return {Qt::black, QColor()};
}
