/*
 * Runs the caller's statement in a modal dialog and hands back one column of the confirmed row.
 * Open starts the modal loop, and the query itself is opened by FormShow, which showEvent calls as
 * the dialog appears. In search mode FormShow and the search button both turn the typed word into
 * the parameter WordSearch before they reopen Query. A click on a column title rewrites the
 * statement and carries the bound values over. Query is the state these steps share, so Open reads
 * the row from it before closing it.
 */
#include "lookup/C_PesquisaGlobal.h"

#include "lookup/ColumnSizer.h"
#include "lookup/LookupWidgets.h"
#include "lookup/MenuKeyDispatcher.h"
#include "lookup/SearchStatement.h"
#include "platform/Error.h"
#include "platform/app/Application.h"
#include "platform/app/Placement.h"
#include "platform/app/Seams.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/format/AsciiCase.h"
#include "platform/views/DataSourceView.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using platform::app::runHandler;

TF_PesquisaGlobal *F_PesquisaGlobal = nullptr;

namespace {

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget *parent) : LookupDialog(QStringLiteral("&Pesquisar"), parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    resize(426, 336);
    // Needs the resize above, since rect() gives the size to centre. For 426 x 336 the dialog's
    // centre is (212, 167), so on a 1920 x 1040 work area at the origin, centred at (959, 519),
    // the corner goes to (747, 352). Without a screen the position is left alone.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    const lookup::ToolBarStrip strip = buildToolBar(QStringLiteral("ToolBar1"), 76, false);
    ToolBar1 = strip.toolBar;
    strip.buttons->addStretch(1);

    // Search panel: the mode caption and the three modes in a row, the search box and its button.
    Panel1 = makeSearchPanel(62);
    auto *panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(1, 3, 4, 3);
    panel->setSpacing(3);
    auto *modes = new QHBoxLayout;
    modes->setSpacing(10);
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    modes->addWidget(Label1);
    QFont italic = font();
    italic.setItalic(true);
    // Each entry points at the member to fill, and the loop creates the buttons in this order,
    // which is also their order on screen.
    const struct
    {
        QRadioButton **button;
        const char *name;
        QString caption;
        QString hint;
    } radios[] = {
        {&RadioButton1, "RadioButton1", QStringLiteral("Conteúdo"),
         QStringLiteral("Considera o conteúdo do campo para executar a pesquisa")},
        {&RadioButton2, "RadioButton2", QStringLiteral("Iniciado por"),
         QStringLiteral("Considera o início do campo para executar a pesquisa")},
        {&RadioButton3, "RadioButton3", QStringLiteral("Finalizado por"),
         QStringLiteral("Considera o final do campo para executar a pesquisa")},
    };
    for (const auto &r : radios) {
        *r.button = new QRadioButton(r.caption, Panel1);
        (*r.button)->setObjectName(QLatin1String(r.name));
        (*r.button)->setToolTip(r.hint);
        (*r.button)->setFont(italic);
        modes->addWidget(*r.button);
    }
    // The three buttons share one parent, so Qt keeps exactly one checked. "Conteúdo" is the
    // starting mode and the final else of setSearchParameter.
    RadioButton1->setChecked(true);
    modes->addStretch(1);
    panel->addLayout(modes);
    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    Word_Search = new QLineEdit(QStringLiteral("%"), Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setMinimumWidth(311);
    B_Pesquisa = lookup::makeToolButton(Panel1, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"),
                                        QStyle::SP_FileDialogContentsView, 81, false);
    searchRow->addWidget(Word_Search, 1);
    searchRow->addWidget(B_Pesquisa);
    panel->addLayout(searchRow);

    Pesquisar2 = addSearchPanelItem(QStringLiteral("Pesquisar2"), QStringLiteral("&Localizar"));
    layOut(Panel1);
    platform::views::bindView(*DataSource1, DBGrid1);

    // Only the grid and the search panel carry menus; Esc elsewhere does nothing.
    Keys->setMenu(Panel1, PopupMenu2);
    Keys->watchChildren();
    Keys->setFallback([](QWidget *, QKeyEvent *key) { return key->key() == Qt::Key_Escape; });
    connectHandlers(B_Pesquisa, true);
}

QVariant TF_PesquisaGlobal::Open()
{
    Columns->forget();
    // exec() runs a nested event loop in which the dialog may be destroyed. The guarded pointer
    // turns null then, and Open returns without touching a member.
    QPointer<TF_PesquisaGlobal> self(this);
    platform::app::placeOnAnchor(this);
    const int result = exec();
    if (!self)
        return {};
    QVariant value;
    // A row must be current, not just the dialog accepted. field() counts from zero, so
    // ResultField 2 reads field(1).
    if (result == QDialog::Accepted && Query->isActive() && Query->recNo() >= 0) {
        try {
            value = Query->field(ResultField - 1).value();
            QVector<QVariant> row(Query->fieldCount());
            for (int i = 0; i < row.size(); ++i)
                row[i] = Query->field(i).value();
            // Assigned after every field has been read, so a failure halfway leaves the previous
            // Results whole.
            Results = row;
        } catch (...) {
            Query->close();
            throw;
        }
    }
    Query->close();
    return value;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    // GetResults(3) reads Results[2]. Index 0, an index past the last column, or a call before the
    // first confirmed row gives a null QVariant.
    return index >= 1 && index <= Results.size() ? Results[index - 1] : QVariant();
}

void TF_PesquisaGlobal::setSearchParameter()
{
    lookup::checkSearchWord(Word_Search->text(), Word_Search);
    const QString word = lookup::trimControl(platform::format::asciiUpper(Word_Search->text()));
    QString pattern;
    // For the word ANA the modes give ANA% (starts with), %ANA (ends with) and %ANA% (contains). A
    // % typed by the user stays in the word and acts as a wildcard too.
    if (RadioButton2->isChecked())
        pattern = word + QLatin1Char('%');
    else if (RadioButton3->isChecked())
        pattern = QLatin1Char('%') + word;
    else
        pattern = QLatin1Char('%') + word + QLatin1Char('%');
    Query->paramByName(QStringLiteral("WordSearch")).setAsString(pattern);
}

void TF_PesquisaGlobal::FormShow()
{
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    if (WordSearch) {
        Panel1->show();
        Word_Search->setFocus();
        // The parameter has to hold its pattern before the open below runs the statement.
        setSearchParameter();
    } else {
        Panel1->hide();
        DBGrid1->setFocus();
    }
    platform::app::WaitCursor wait;
    Query->close();
    Query->open();
}

void TF_PesquisaGlobal::B_PesquisaClick()
{
    setSearchParameter();
    platform::app::WaitCursor wait;
    Query->close();
    Query->open();
}

void TF_PesquisaGlobal::Pesquisar2Click()
{
    searchThenFocusGrid();
}

void TF_PesquisaGlobal::DBGrid1DblClick()
{
    B_OKClick();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column)
{
    platform::app::WaitCursor wait;
    if (!Query->isActive() || column < 0 || column >= Query->fieldCount())
        return;
    const QStringList previous = Query->sql();
    QString text;
    for (const QString &line : previous)
        text += line + QStringLiteral("\r\n");
    // Bound values are copied by name before setSql replaces the statement. restoreValues skips a
    // name the new statement no longer has, and unbound parameters are not recorded.
    QList<QPair<QString, QVariant>> values;
    for (const QString &name : Query->paramNames())
        if (const platform::db::Param &p = Query->paramByName(name); p.isBound())
            values << qMakePair(name, p.value());
    auto restoreValues = [&] {
        for (const auto &[param, value] : std::as_const(values))
            if (platform::db::Param *p = Query->findParam(param))
                p->setValue(value);
    };

    // Read while the query is still open, because the fields belong to the open result.
    const QString name = Query->field(column).name();
    Query->close();
    Query->setSql({OrdenarPorColuna(text, name)});
    restoreValues();
    try {
        Query->open();
    } catch (const platform::db::DatabaseError &) {
        platform::app::messages().error(QStringLiteral("Erro no filtro!"), this);
        // The rejected order is undone by putting back the old statement with its values and
        // reopening it, so the user keeps a filled grid. The message has been shown by then, so
        // Abort goes on to the caller in place of the database error.
        Query->setSql(previous);
        restoreValues();
        Query->open();
        throw platform::Abort();
    }
}

void TF_PesquisaGlobal::showEvent(QShowEvent *event)
{
    LookupDialog::showEvent(event);
    runHandler([this] { FormShow(); });
}
