/*
 * Shows a caller's statement as a pick list and keeps any ROWID column out of the user's sight,
 * both in the grid and in the list of search columns. Open fills the lists and records the style
 * in Tag, which FormShow reads later to choose the focus. QueryAfterOpen hangs on the query's
 * opened signal, so the hiding is renewed whenever a search or a new order reopens it.
 */
#include "lookup/C_PesquisaGlobal5.h"

#include "lookup/MenuKeyDispatcher.h"
#include "platform/app/Application.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/views/DataSourceView.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using platform::app::guarded;
using platform::app::runHandler;

TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent) : WordSearchDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    resize(540, 438);
    const lookup::ToolBarStrip strip = buildToolBar(QStringLiteral("ToolBar2"), 65, true);
    ToolBar2 = strip.toolBar;
    B_Localiza = addLocalizar(strip);

    // Search panel: the two lists and the search box in a row, the case modes stacked at the right.
    Panel1 = makeSearchPanel(54);
    auto *row = new QHBoxLayout(Panel1);
    row->setContentsMargins(2, 4, 4, 2);
    row->setSpacing(5);
    placeSearchBox(Panel1, 196);
    row->addWidget(ComboBox1, 0, Qt::AlignTop);
    row->addWidget(ComboBox2, 0, Qt::AlignTop);
    row->addWidget(Word_Search, 1, Qt::AlignTop);
    auto *modes = new QVBoxLayout;
    modes->setSpacing(0);
    QFont radioFont = font();
    radioFont.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans")});
    radioFont.setBold(true);
    placeCaseModes(Panel1, modes);
    for (QRadioButton *r : {RadioMaiuscula, RadioMinuscula, RadioIdentico})
        r->setFont(radioFont);
    row->addLayout(modes);
    setSearchTabOrder({DBGrid1});

    layOut(Panel1);

    platform::views::bindView(*DataSource1, DBGrid1);
    connectHandlers(B_Localiza, true);
    bindSearchBox(B_Localiza);
    connect(Query, &platform::db::Query::opened, this, guarded([this](auto &&...) { QueryAfterOpen(); }));
}

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString &OrderField)
{
    openStatement(SQL, OrderField);
    if (Style == pgWordSearch) {
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        const QStringList names = fillColumns();
        int rowid = -1;
        // The comparison ignores case, and -1 means the result has no such column.
        for (int i = 0; i < names.size(); ++i)
            if (names[i].toUpper() == QLatin1String("ROWID"))
                rowid = i;
        // Selected before the ROWID entry goes, because DefaultField counts that column. With
        // ROWID, CODIGO, NOME and DefaultField 3, index 2 selects NOME; removing entry 0 then
        // moves the selection along to index 1, still NOME.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        if (rowid >= 0)
            ComboBox1->removeItem(rowid);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        Tag = 1;
    } else {
        B_Localiza->hide();
        Panel1->hide();
        Pesquisar1->setEnabled(false);
        Tag = 0;
    }

    return runForValue(ResultField);
}

void TF_PesquisaGlobal5::B_LocalizaClick()
{
    search();
    // Called here and not in QueryAfterOpen, so in this class a single row is confirmed after a
    // search and not merely because the query was opened.
    confirmSingleMatch();
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    for (int i = 0; i < Query->fieldCount(); ++i) {
        const bool rowid = Query->field(i).name().toUpper() == QLatin1String("ROWID");
        Query->field(i).setVisible(!rowid);
        // Sets the hidden state for every column, not just for ROWID, so a column hidden for an
        // earlier statement shows again when its position now holds something else.
        DBGrid1->setColumnHidden(i, rowid);
    }
}

void TF_PesquisaGlobal5::FormShow()
{
    if (Tag == 1) {
        Word_Search->setFocus();
        // With the old word selected, the first key typed replaces it.
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::showEvent(QShowEvent *event)
{
    WordSearchDialog::showEvent(event);
    runHandler([this] { FormShow(); });
}
