#pragma once

#include "lookup/LookupDialog.h"
#include "lookup/SearchStatement.h"
#include "lookup/pgStyle.h"

#include <QVariant>

#include <functional>
#include <initializer_list>

class QBoxLayout;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QRadioButton;

namespace lookup {

/// What the word-search lookups add to a lookup: the statement wrapped between the marker lines,
/// the search column, operator, word and case mode, the search and sort steps, and the window's
/// own menu. Each dialog lays its components out and adds its own steps.
class WordSearchDialog : public LookupDialog
{
    Q_OBJECT
public:
    explicit WordSearchDialog(QWidget *parent = nullptr);

    QComboBox *ComboBox1; ///< search column
    QComboBox *ComboBox2; ///< operator
    QLineEdit *Word_Search;
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;
    QAction *Localizar1; ///< Enter in the search box or panel

    /// The case mode the radio buttons choose.
    CaseMode caseMode() const;

    /// Searches, then gives the focus to the grid.
    void Localizar1Click();
    void DBGrid1TitleClick(int column);
    /// Enables the search button exactly when the search box is not empty.
    void Word_SearchChange();
    /// Enter searches; other keys pass.
    void Word_SearchKeyDown(QKeyEvent *key);
    /// A double click in the grid confirms the dialog.
    void DBGrid1DblClick();

protected:
    void titleClick(int column) override { DBGrid1TitleClick(column); }
    void gridDoubleClick() override { DBGrid1DblClick(); }

    /// B_Localiza "&Localizar" after a 1-pixel spacer, disabled until a word is typed, and the
    /// operator list that goes with it ("Iniciado" first).
    QToolButton *addLocalizar(const ToolBarStrip &strip);
    /// The search box with its own menu (Enter searches), its key handler and the search button
    /// enabled only while the box holds text.
    void bindSearchBox(QToolButton *searchButton);
    /// The search panel's menu (Enter, F3, Esc) for `menuOwner` and its children; keys the menu
    /// leaves to `keyTarget` go to `keyDown`.
    void routeKeys(QWidget *menuOwner, QWidget *keyTarget, std::function<void(QKeyEvent *)> keyDown);
    /// Moves the column and operator lists and the search box into `panel` (the column list at
    /// least 145 pixels wide, the box at least `searchBoxWidth`).
    void placeSearchBox(QWidget *panel, int searchBoxWidth);
    /// Moves the case modes into `panel`, added to `layout` in their order.
    void placeCaseModes(QWidget *panel, QBoxLayout *layout);
    /// Tab order: the lists, the search box, the case modes, then `after` in its order.
    void setSearchTabOrder(std::initializer_list<QWidget *> after);

    /// Closes the query and rebuilds the statement around `sql`, then opens it (a server error
    /// propagates). Widths the user gave the columns are forgotten.
    void openStatement(const QString &sql, const QString &orderField);
    /// Fills ComboBox1 with the result's field names.
    QStringList fillColumns();
    /// `lines` with the search condition the controls describe (a word too long for the server
    /// is refused with a message).
    QStringList withSearchCondition(QStringList lines);
    /// Replaces the statement and opens it, under the hourglass.
    void reopen(const QStringList &lines);
    /// Replaces the search condition from the controls and reopens the query.
    void search();
    /// Exactly one row confirms the dialog; two or more leave the first current and end the action.
    void confirmSingleMatch();
    /// Orders by the field of grid column `column` (always ascending) and reopens the query.
    void sortBy(int column);
    /// Runs the dialog modally; after OK, field `resultField` (1-based) of the current row, else
    /// null (also when no row is current). The query is closed afterwards.
    QVariant runForValue(int resultField);
    void setOperators(const QStringList &operators);

private:
    QToolButton *m_searchButton = nullptr;
};

} // namespace lookup
