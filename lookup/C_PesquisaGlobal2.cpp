#include "lookup/C_PesquisaGlobal2.h"

#include "lookup/LookupWidgets.h"
#include "lookup/MenuKeyDispatcher.h"
#include "platform/app/Application.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using platform::app::guarded;
using platform::app::runHandler;

TF_PesquisaGlobal2 *F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent) : WordSearchDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    resize(705, 440);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setOperators({QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                  QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                  QStringLiteral(">="), QStringLiteral("<>")});
    Pesquisar1->setText(QStringLiteral("&Pesquisar"));
    Localizar1->setText(QStringLiteral("&Localizar"));

    const lookup::ToolBarStrip strip = lookup::makeToolBarStrip(this, QStringLiteral("ToolBar1"));
    Panel_ToolBar = strip.panel;
    Panel_TopToolBar = strip.spacer;
    ToolBar1 = strip.toolBar;
    Bevel_Panel = strip.bevel;
    B_OK = lookup::makeToolButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"),
                                  QStyle::SP_DialogOkButton, 76, false);
    B_Cancela = lookup::makeToolButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                                       QStyle::SP_DialogCancelButton, 76, false);
    strip.buttons->addWidget(B_OK);
    strip.buttons->addWidget(B_Cancela);
    strip.buttons->addWidget(lookup::makeDivider(ToolBar1));
    strip.buttons->addStretch(1);

    // The search panel keeps the stored layout's positions.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(51);
    ComboBox1->setParent(Panel1);
    ComboBox1->setGeometry(2, 3, 145, 21);
    ComboBox2->setParent(Panel1);
    ComboBox2->setGeometry(150, 3, 81, 21);
    QFont listFont = ComboBox2->font();
    listFont.setBold(true);
    ComboBox2->setFont(listFont);
    Word_Search->setParent(Panel1);
    Word_Search->setGeometry(234, 3, 197, 21);
    const int radioX[] = {9, 110, 216};
    int i = 0;
    for (QRadioButton *r : {RadioMaiuscula, RadioMinuscula, RadioIdentico}) {
        r->setParent(Panel1);
        r->setGeometry(radioX[i++], 28, 100, 17);
    }
    B_Pesquisa = lookup::makeToolButton(Panel1, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"),
                                        QStyle::SP_FileDialogContentsView, 81, false);
    B_Pesquisa->setGeometry(350, 27, 81, 22);
    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, Word_Search);
    setTabOrder(Word_Search, RadioMaiuscula);
    setTabOrder(RadioMaiuscula, RadioMinuscula);
    setTabOrder(RadioMinuscula, RadioIdentico);
    setTabOrder(RadioIdentico, B_Pesquisa);
    setTabOrder(B_Pesquisa, DBGrid1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    Keys->setMenu(Panel1, PopupMenu2);
    Keys->watchChildren();
    Keys->setFallback([this](QWidget *target, QKeyEvent *key) {
        if (target == DBGrid1)
            runHandler([&] { DBGrid1KeyDown(key); });
        return false;
    });

    connect(B_OK, &QToolButton::clicked, this, guarded([this](auto &&...) { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, guarded([this](auto &&...) { B_CancelaClick(); }));
    connect(B_Pesquisa, &QToolButton::clicked, this, guarded([this](auto &&...) { B_PesquisaClick(); }));
    connect(Pesquisar1, &QAction::triggered, this, guarded([this](auto &&...) { Pesquisar1Click(); }));
    connect(OK1, &QAction::triggered, this, guarded([this](auto &&...) { OK1Click(); }));
    connect(Cancela1, &QAction::triggered, this, guarded([this](auto &&...) { Cancela1Click(); }));
    connect(Localizar1, &QAction::triggered, this, guarded([this](auto &&...) { Localizar1Click(); }));
    connect(DBGrid1, &QTableView::doubleClicked, this, guarded([this](auto &&...) { DBGrid1DblClick(); }));
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            guarded([this](int column) { DBGrid1TitleClick(column); }));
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
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    } else {
        B_Pesquisa->hide();
        Panel1->hide();
        Pesquisar1->setEnabled(false);
    }

    QPointer<TF_PesquisaGlobal2> self(this);
    const int result = exec();
    if (!self)
        return {};
    QVariant value;
    try {
        if (result == QDialog::Accepted)
            value = currentValue(ResultField);
    } catch (...) {
        Query->close();
        throw;
    }
    Query->close();
    return value;
}

void TF_PesquisaGlobal2::B_OKClick()
{
    accept();
}

void TF_PesquisaGlobal2::B_CancelaClick()
{
    reject();
}

void TF_PesquisaGlobal2::B_PesquisaClick()
{
    search();
}

void TF_PesquisaGlobal2::Pesquisar1Click()
{
    B_PesquisaClick();
}

void TF_PesquisaGlobal2::OK1Click()
{
    B_OKClick();
}

void TF_PesquisaGlobal2::Cancela1Click()
{
    B_CancelaClick();
}

void TF_PesquisaGlobal2::Localizar1Click()
{
    B_PesquisaClick();
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal2::DBGrid1DblClick()
{
    B_OKClick();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(int column)
{
    sortBy(column);
}

void TF_PesquisaGlobal2::DBGrid1KeyDown(QKeyEvent *key)
{
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        B_OKClick();
}

void TF_PesquisaGlobal2::FormShow()
{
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
