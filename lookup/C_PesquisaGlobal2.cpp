/*
 * Shows the rows of a caller's statement, with or without a search panel, and returns one field of
 * the confirmed row. Open runs the statement first, because the column list is filled from its
 * result, then sets up the panel for the requested style and hands over to runForValue. FormShow
 * picks the focus once the dialog is on screen. Searching and the modal run are done by the base
 * class.
 */
#include "lookup/C_PesquisaGlobal2.h"

#include "lookup/MenuKeyDispatcher.h"
#include "platform/app/Application.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/views/DataSourceView.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using platform::app::runHandler;

TF_PesquisaGlobal2 *F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent) : WordSearchDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    resize(705, 440);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The order is part of the contract with callers, since Open's DefaultOperator is a 1-based
    // position in this list: 1 is "Contendo", 4 is "=" and 9 is "<>". New operators belong at the
    // end.
    setOperators({QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                  QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                  QStringLiteral(">="), QStringLiteral("<>")});
    Pesquisar1->setText(QStringLiteral("&Pesquisar"));
    Localizar1->setText(QStringLiteral("&Localizar"));

    const lookup::ToolBarStrip strip = buildToolBar(QStringLiteral("ToolBar1"), 76, false);
    ToolBar1 = strip.toolBar;
    strip.buttons->addStretch(1);

    // Search panel: the lists and the search box above one row of case modes and the button.
    Panel1 = makeSearchPanel(51);
    auto *grid = new QGridLayout(Panel1);
    grid->setContentsMargins(2, 3, 4, 2);
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(2);
    placeSearchBox(Panel1, 197);
    QFont listFont = ComboBox2->font();
    listFont.setBold(true);
    ComboBox2->setFont(listFont);
    auto *lists = new QHBoxLayout;
    lists->setSpacing(5);
    lists->addWidget(ComboBox1);
    lists->addWidget(ComboBox2);
    lists->addWidget(Word_Search, 1);
    grid->addLayout(lists, 0, 0);
    auto *modes = new QHBoxLayout;
    modes->setSpacing(12);
    modes->setContentsMargins(7, 0, 0, 0);
    placeCaseModes(Panel1, modes);
    B_Pesquisa = lookup::makeToolButton(Panel1, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"),
                                        QStyle::SP_FileDialogContentsView, 81, false);
    modes->addWidget(B_Pesquisa);
    modes->addStretch(1);
    grid->addLayout(modes, 1, 0);
    setSearchTabOrder({B_Pesquisa, DBGrid1});

    layOut(Panel1);

    platform::views::bindView(*DataSource1, DBGrid1);
    connectHandlers(B_Pesquisa, true);
    routeKeys(Panel1, DBGrid1, [this](QKeyEvent *key) { DBGrid1KeyDown(key); });
}

QVariant TF_PesquisaGlobal2::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    openStatement(SQL, QString());
    if (Style == pgWordSearch) {
        B_Pesquisa->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        fillColumns();
        // Must follow fillColumns, which supplies the entries. DefaultField 1 selects index 0, and
        // 0 gives -1, which Qt takes as no selection.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    } else {
        // The dialog object can be opened again in the other style, so both branches set all
        // three: the button, the panel and the menu action.
        B_Pesquisa->hide();
        Panel1->hide();
        Pesquisar1->setEnabled(false);
    }

    return runForValue(ResultField);
}

void TF_PesquisaGlobal2::B_PesquisaClick()
{
    search();
}

void TF_PesquisaGlobal2::DBGrid1KeyDown(QKeyEvent *key)
{
    // Qt reports the main key as Key_Return and the keypad key as Key_Enter; both confirm the row.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        B_OKClick();
}

void TF_PesquisaGlobal2::FormShow()
{
    // A child widget counts as visible only once its window is shown, so this test works from
    // showEvent but would be false if made in Open before the dialog appears.
    if (Panel1->isVisible() && Word_Search->isEnabled())
        Word_Search->setFocus();
    else
        DBGrid1->setFocus();
}

void TF_PesquisaGlobal2::showEvent(QShowEvent *event)
{
    WordSearchDialog::showEvent(event);
    runHandler([this] { FormShow(); });
}
