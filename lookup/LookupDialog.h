#pragma once

#include "lookup/LookupWidgets.h"

#include <QDialog>

class QAction;
class QMenu;
class QTableView;
class QToolButton;

namespace platform::db {
class DataSource;
class Query;
} // namespace platform::db

namespace lookup {

class ColumnSizer;
class MenuKeyDispatcher;

/// What every lookup dialog shares: the query and its grid (columns sized to their content),
/// the tool bar with OK and cancel, the grid's menu (search F3, OK Enter, cancel Esc), the
/// search panel's Enter menu, the key dispatch, and the handlers bound to all of them.
class LookupDialog : public QDialog
{
    Q_OBJECT
public:
    /// `searchCaption` is the caption of the grid menu's search item.
    LookupDialog(const QString &searchCaption, QWidget *parent);
    ~LookupDialog() override;

    platform::db::Query *Query;
    platform::db::DataSource *DataSource1;
    QFrame *Panel_ToolBar = nullptr;
    QWidget *Panel_TopToolBar = nullptr;
    QFrame *Bevel_Panel = nullptr;
    QToolButton *B_OK = nullptr;
    QToolButton *B_Cancela = nullptr;
    QTableView *DBGrid1;
    QMenu *PopupMenu1;
    QAction *Pesquisar1;
    QAction *N1;
    QAction *OK1;
    QAction *Cancela1;
    QMenu *PopupMenu2;

    virtual void B_OKClick();
    virtual void B_CancelaClick();
    void Pesquisar1Click();
    void OK1Click();
    void Cancela1Click();

protected:
    /// The dialog's search button action.
    virtual void searchClick() = 0;
    /// A double click in the grid.
    virtual void gridDoubleClick() = 0;
    /// A click on the title of grid column `column` (bound when connectHandlers is asked to).
    virtual void titleClick(int column) { Q_UNUSED(column); }

    /// The white strip with B_OK and B_Cancela; the dialog adds what follows them.
    ToolBarStrip buildToolBar(const QString &toolBarName, int buttonWidth, bool textUnderIcon);
    /// The Enter item of the search panel's menu: searches, then gives the focus to the grid.
    QAction *addSearchPanelItem(const QString &name, const QString &caption);
    /// Searches, then gives the focus to the grid (a search that ends the action keeps it).
    void searchThenFocusGrid();
    /// Binds the shared handlers: the tool bar, both menus, the grid's double click, `searchButton`
    /// to searchClick() and, when `titleClicks`, the title click. Call once the widgets exist.
    void connectHandlers(QToolButton *searchButton, bool titleClicks);
    /// The search panel "Panel1", at least `minimumHeight` pixels high; the dialog lays it out.
    QWidget *makeSearchPanel(int minimumHeight);
    /// The layout every lookup has: the tool bar strip, `searchPanel`, the grid filling the rest,
    /// then `bottom` when given.
    void layOut(QWidget *searchPanel, QWidget *bottom = nullptr);

    MenuKeyDispatcher *Keys;
    ColumnSizer *Columns = nullptr;
};

} // namespace lookup
