/*
 * Runs the word search shared by the lookup dialogs, from the controls to the reopened query. The
 * query's own SQL lines are the only record of the current search and order: each step reads them,
 * replaces one part and opens the result. A derived dialog places the controls, binds the search
 * box and its button, opens its statement and fills the column list; after that, searches and
 * title clicks can work on it. runForValue wraps this in a modal run and returns the chosen value.
 */
#include "lookup/WordSearchDialog.h"

#include "lookup/ColumnSizer.h"
#include "lookup/MenuKeyDispatcher.h"
#include "platform/Error.h"
#include "platform/app/Application.h"
#include "platform/app/Placement.h"
#include "platform/app/Seams.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

#include <vector>

using platform::app::guarded;
using platform::app::runHandler;

namespace lookup {

// The controls start as children of the dialog itself; the place functions move them into a panel
// later.
WordSearchDialog::WordSearchDialog(QWidget *parent) : LookupDialog(QStringLiteral("&Localizar"), parent)
{
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Room for the longest entry, whatever the face.
    for (QComboBox *c : {ComboBox1, ComboBox2})
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Word_Search = new QLineEdit(this);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), this);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), this);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), this);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    Localizar1 = addSearchPanelItem(QStringLiteral("Localizar1"), QStringLiteral("Localizar"));
    // The window's own menu: F3, Enter and Esc from anywhere without a nearer menu.
    Keys->setMenu(this, PopupMenu1);
}

void WordSearchDialog::placeSearchBox(QWidget *panel, int searchBoxWidth)
{
    ComboBox1->setParent(panel);
    ComboBox1->setMinimumWidth(145);
    ComboBox2->setParent(panel);
    Word_Search->setParent(panel);
    Word_Search->setMinimumWidth(searchBoxWidth);
}

void WordSearchDialog::placeCaseModes(QWidget *panel, QBoxLayout *layout)
{
    // Qt keeps radio buttons exclusive among those with the same parent, so the three must move to
    // one panel together.
    for (QRadioButton *r : {RadioMaiuscula, RadioMinuscula, RadioIdentico}) {
        r->setParent(panel);
        layout->addWidget(r);
    }
}

void WordSearchDialog::setSearchTabOrder(std::initializer_list<QWidget *> after)
{
    std::vector<QWidget *> order{ComboBox1,      ComboBox2,      Word_Search,
                                 RadioMaiuscula, RadioMinuscula, RadioIdentico};
    order.insert(order.end(), after);
    // Each call links one neighbouring pair, so two widgets in `after` make eight in the chain and
    // seven links. Those widgets must be in this window, as Qt links only within one.
    for (size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QToolButton *WordSearchDialog::addLocalizar(const ToolBarStrip &strip)
{
    // The first three texts must match those SearchStatement tests for LIKE; the others are
    // written into the SQL unchanged. The combo box was just emptied, so it selects the first
    // entry.
    setOperators({QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                  QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                  QStringLiteral(">="), QStringLiteral("<>")});
    QToolButton *button =
        makeToolButton(strip.toolBar, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                       QStyle::SP_FileDialogContentsView, 65, true);
    button->setToolTip(QStringLiteral("Localiza um registro"));
    // Word_SearchChange enables it, which happens only after bindSearchBox has been given this
    // button.
    button->setEnabled(false);
    auto *spacer = new QWidget(strip.toolBar);
    spacer->setFixedWidth(1);
    strip.buttons->addWidget(spacer);
    strip.buttons->addWidget(button);
    strip.buttons->addStretch(1);
    return button;
}

void WordSearchDialog::routeKeys(QWidget *menuOwner, QWidget *keyTarget,
                                 std::function<void(QKeyEvent *)> keyDown)
{
    Keys->setMenu(menuOwner, PopupMenu2);
    // Covers only the controls that exist now, so call this once the dialog has been built.
    Keys->watchChildren();
    // There is one fallback per dispatcher: a second call to routeKeys replaces the key handler of
    // the first.
    Keys->setFallback([this, keyTarget, keyDown = std::move(keyDown)](QWidget *target, QKeyEvent *key) {
        if (target == keyTarget)
            runHandler([&] { keyDown(key); });
        // Not consumed, so the control still receives the key after the handler has seen it.
        return false;
    });
}

void WordSearchDialog::DBGrid1DblClick()
{
    B_OKClick();
}

void WordSearchDialog::bindSearchBox(QToolButton *searchButton)
{
    // Set before the signal is connected, since Word_SearchChange does nothing without a button.
    m_searchButton = searchButton;
    routeKeys(Word_Search, Word_Search, [this](QKeyEvent *key) { Word_SearchKeyDown(key); });
    connect(Word_Search, &QLineEdit::textChanged, this, guarded([this](auto &&...) { Word_SearchChange(); }));
}

CaseMode WordSearchDialog::caseMode() const
{
    if (RadioMinuscula->isChecked())
        return CaseMode::Minusculas;
    if (RadioIdentico->isChecked())
        return CaseMode::Identico;
    // Upper case is also the answer when no button is checked.
    return CaseMode::Maiusculas;
}

void WordSearchDialog::Localizar1Click()
{
    searchThenFocusGrid();
}

void WordSearchDialog::DBGrid1TitleClick(int column)
{
    sortBy(column);
}

void WordSearchDialog::Word_SearchChange()
{
    if (m_searchButton)
        m_searchButton->setEnabled(!Word_Search->text().isEmpty());
}

void WordSearchDialog::Word_SearchKeyDown(QKeyEvent *key)
{
    // Reached only when no menu item took Enter, because the dispatcher offers the key to the
    // menus first.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        searchClick();
}

void WordSearchDialog::setOperators(const QStringList &operators)
{
    ComboBox2->clear();
    ComboBox2->addItems(operators);
}

void WordSearchDialog::openStatement(const QString &sql, const QString &orderField)
{
    // Closed before the widths are forgotten and the text changes. If opening fails, the new
    // statement stays in the query and the error goes to the caller.
    Query->close();
    if (Columns)
        Columns->forget();
    Query->setSql(buildStatement(sql, orderField));
    Query->open();
}

QStringList WordSearchDialog::fillColumns()
{
    const QStringList names = Query->fieldNames();
    // Names of an earlier statement must go first. The first field then becomes the selected one,
    // and the selected text is what a search quotes as its column.
    ComboBox1->clear();
    ComboBox1->addItems(names);
    return names;
}

QStringList WordSearchDialog::withSearchCondition(QStringList lines)
{
    // The word is checked before the condition is built. `lines` is a copy, so the query keeps its
    // statement until reopen() sets the new one.
    checkSearchWord(Word_Search->text(), Word_Search);
    replaceCondition(lines, searchCondition(caseMode(), ComboBox1->currentText(), ComboBox2->currentText(),
                                            Word_Search->text(), Query->database().dialect()));
    return lines;
}

void WordSearchDialog::reopen(const QStringList &lines)
{
    // Restores the cursor on leaving the scope, also when opening the query throws.
    platform::app::WaitCursor wait;
    Query->close();
    Query->setSql(lines);
    Query->open();
}

void WordSearchDialog::search()
{
    // Starts from the statement in use, so an order chosen by a title click survives the search.
    reopen(withSearchCondition(Query->sql()));
}

void WordSearchDialog::confirmSingleMatch()
{
    if (Query->isEmpty())
        return;
    // Stepping once past the first row tells one match from several without counting the rows: at
    // the end after one step means exactly one.
    Query->first();
    Query->next();
    if (Query->eof()) {
        B_OKClick();
        return;
    }
    Query->first();
    // Unwinds the caller as well, so the steps it has after this call do not run when there are
    // several matches.
    throw platform::Abort();
}

void WordSearchDialog::sortBy(int column)
{
    // Title clicks can arrive with no open result, or with a column that has no field behind it.
    if (!Query->isActive() || column < 0 || column >= Query->fieldCount())
        return;
    QStringList lines = Query->sql();
    replaceOrder(lines, orderByLine(Query->field(column).name()));
    reopen(lines);
}

QVariant WordSearchDialog::runForValue(int resultField)
{
    // The modal loop can run code that deletes the dialog; when that happens no member, the query
    // included, may be touched afterwards.
    QPointer<WordSearchDialog> self(this);
    platform::app::placeOnAnchor(this);
    const int result = exec();
    if (!self)
        return {};
    QVariant value;
    try {
        // Fields are counted from 0 and `resultField` from 1, so 1 reads field 0. The tests before
        // it make sure there is a current row to read.
        if (result == QDialog::Accepted && Query->isActive() && !Query->isEmpty() && Query->recNo() >= 0)
            value = Query->field(resultField - 1).value();
    } catch (...) {
        // A failed read closes the query too, so both ways out leave it closed before the value or
        // the error reaches the caller.
        Query->close();
        throw;
    }
    Query->close();
    return value;
}

} // namespace lookup
