/*
 * Builds the common frame of a lookup dialog and routes its buttons, menu items and grid events to
 * a small set of virtual handlers. The constructor makes the query, the grid, the menus and the
 * key dispatcher. The tool bar comes from buildToolBar, which has to run before connectHandlers
 * and layOut because both use its widgets. The search button, the grid menu and the panel menu all
 * end in searchClick(), while OK and cancel end in accept() and reject().
 */
#include "lookup/LookupDialog.h"

#include "lookup/ColumnSizer.h"
#include "lookup/MenuKeyDispatcher.h"
#include "platform/app/Application.h"
#include "platform/app/FormFont.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using platform::app::guarded;

namespace lookup {

LookupDialog::LookupDialog(const QString &searchCaption, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    setFont(platform::app::formFont());

    Query = new platform::db::Query(this);
    Query->setObjectName(QStringLiteral("Query"));
    DataSource1 = new platform::db::DataSource(Query, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1 = makeGrid(this, QStringLiteral("DBGrid1"));

    const GridMenu menu = makeGridMenu(this, searchCaption);
    PopupMenu1 = menu.menu;
    Pesquisar1 = menu.search;
    N1 = menu.separator;
    OK1 = menu.ok;
    Cancela1 = menu.cancel;
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));

    Keys = new MenuKeyDispatcher(this);
    // Only the grid's menu is registered here; PopupMenu2 still has to be tied to a search panel
    // before its Enter item answers to the key.
    Keys->setMenu(DBGrid1, PopupMenu1);
}

LookupDialog::~LookupDialog() = default;

ToolBarStrip LookupDialog::buildToolBar(const QString &toolBarName, int buttonWidth, bool textUnderIcon)
{
    const ToolBarStrip strip = makeOkCancelStrip(this, toolBarName, buttonWidth, textUnderIcon);
    Panel_ToolBar = strip.panel;
    Panel_TopToolBar = strip.spacer;
    Bevel_Panel = strip.bevel;
    B_OK = strip.ok;
    B_Cancela = strip.cancel;
    return strip;
}

QAction *LookupDialog::addSearchPanelItem(const QString &name, const QString &caption)
{
    QAction *item = addEnterItem(PopupMenu2, name, caption);
    connect(item, &QAction::triggered, this, guarded([this](auto &&...) { searchThenFocusGrid(); }));
    return item;
}

// An exception from searchClick(), such as the abort thrown by checkSearchWord, skips the
// setFocus, so the focus stays where the search left it.
void LookupDialog::searchThenFocusGrid()
{
    searchClick();
    DBGrid1->setFocus();
}

// Meant to run once: a second call would bind each handler twice and replace the column sizer
// while the first still listens. The lambdas call virtual methods, so a derived class changes the
// behaviour by overriding, without rebinding.
void LookupDialog::connectHandlers(QToolButton *searchButton, bool titleClicks)
{
    connect(B_OK, &QToolButton::clicked, this, guarded([this](auto &&...) { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, guarded([this](auto &&...) { B_CancelaClick(); }));
    connect(searchButton, &QToolButton::clicked, this, guarded([this](auto &&...) { searchClick(); }));
    connect(Pesquisar1, &QAction::triggered, this, guarded([this](auto &&...) { Pesquisar1Click(); }));
    connect(OK1, &QAction::triggered, this, guarded([this](auto &&...) { OK1Click(); }));
    connect(Cancela1, &QAction::triggered, this, guarded([this](auto &&...) { Cancela1Click(); }));
    connect(DBGrid1, &QTableView::doubleClicked, this, guarded([this](auto &&...) { gridDoubleClick(); }));
    if (titleClicks)
        connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
                guarded([this](int column) { titleClick(column); }));
    // The sizer connects to the grid's model as it is created, so the grid must have its model by
    // now.
    Columns = new ColumnSizer(DBGrid1);
}

QWidget *LookupDialog::makeSearchPanel(int minimumHeight)
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setMinimumHeight(minimumHeight);
    return panel;
}

void LookupDialog::layOut(QWidget *searchPanel, QWidget *bottom)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(searchPanel);
    // The stretch of 1 hands spare height to the grid, as the other rows have none.
    layout->addWidget(DBGrid1, 1);
    if (bottom)
        layout->addWidget(bottom);
}

void LookupDialog::B_OKClick()
{
    accept();
}

void LookupDialog::B_CancelaClick()
{
    reject();
}

void LookupDialog::Pesquisar1Click()
{
    searchClick();
}

// Goes through the virtual B_OKClick instead of accept(), so an override also governs the menu
// item and its Enter key.
void LookupDialog::OK1Click()
{
    B_OKClick();
}

void LookupDialog::Cancela1Click()
{
    B_CancelaClick();
}

} // namespace lookup
