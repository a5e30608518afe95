#include "lookup/C_PesquisaGlobal5.h"

#include "lookup/LookupWidgets.h"
#include "lookup/MenuKeyDispatcher.h"
#include "platform/Error.h"
#include "platform/app/Application.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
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
    setOperators({QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                  QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                  QStringLiteral(">="), QStringLiteral("<>")});

    const lookup::ToolBarStrip strip = lookup::makeToolBarStrip(this, QStringLiteral("ToolBar2"));
    Panel_ToolBar = strip.panel;
    Panel_TopToolBar = strip.spacer;
    ToolBar2 = strip.toolBar;
    Bevel_Panel = strip.bevel;
    B_OK = lookup::makeToolButton(ToolBar2, QStringLiteral("B_OK"), QStringLiteral("&OK"),
                                  QStyle::SP_DialogOkButton, 65, true);
    B_Cancela = lookup::makeToolButton(ToolBar2, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                                       QStyle::SP_DialogCancelButton, 65, true);
    B_Localiza = lookup::makeToolButton(ToolBar2, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                        QStyle::SP_FileDialogContentsView, 65, true);
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    B_Localiza->setEnabled(false);
    auto *spacer = new QWidget(ToolBar2);
    spacer->setFixedWidth(1);
    strip.buttons->addWidget(B_OK);
    strip.buttons->addWidget(B_Cancela);
    strip.buttons->addWidget(lookup::makeDivider(ToolBar2));
    strip.buttons->addWidget(spacer);
    strip.buttons->addWidget(B_Localiza);
    strip.buttons->addStretch(1);

    // The search panel keeps the stored layout's positions.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(54);
    ComboBox1->setParent(Panel1);
    ComboBox1->setGeometry(2, 4, 145, 21);
    ComboBox2->setParent(Panel1);
    ComboBox2->setGeometry(152, 4, 81, 21);
    Word_Search->setParent(Panel1);
    Word_Search->setGeometry(237, 4, 196, 21);
    QFont radioFont(QStringLiteral("Tahoma"));
    radioFont.setBold(true);
    int top = 4;
    for (QRadioButton *r : {RadioMaiuscula, RadioMinuscula, RadioIdentico}) {
        r->setParent(Panel1);
        r->setFont(radioFont);
        r->setGeometry(435, top, 100, 16);
        top += 16;
    }
    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, Word_Search);
    setTabOrder(Word_Search, RadioMaiuscula);
    setTabOrder(RadioMaiuscula, RadioMinuscula);
    setTabOrder(RadioMinuscula, RadioIdentico);
    setTabOrder(RadioIdentico, DBGrid1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    Keys->setMenu(Word_Search, PopupMenu2);
    Keys->watchChildren();
    Keys->setFallback([this](QWidget *target, QKeyEvent *key) {
        if (target == Word_Search)
            runHandler([&] { Word_SearchKeyDown(key); });
        return false;
    });

    connect(B_OK, &QToolButton::clicked, this, guarded([this](auto &&...) { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, guarded([this](auto &&...) { B_CancelaClick(); }));
    connect(B_Localiza, &QToolButton::clicked, this, guarded([this](auto &&...) { B_LocalizaClick(); }));
    connect(Pesquisar1, &QAction::triggered, this, guarded([this](auto &&...) { Pesquisar1Click(); }));
    connect(OK1, &QAction::triggered, this, guarded([this](auto &&...) { OK1Click(); }));
    connect(Cancela1, &QAction::triggered, this, guarded([this](auto &&...) { Cancela1Click(); }));
    connect(Localizar1, &QAction::triggered, this, guarded([this](auto &&...) { Localizar1Click(); }));
    connect(DBGrid1, &QTableView::doubleClicked, this, guarded([this](auto &&...) { DBGrid1DblClick(); }));
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            guarded([this](int column) { DBGrid1TitleClick(column); }));
    connect(Word_Search, &QLineEdit::textChanged, this, guarded([this](auto &&...) { Word_SearchChange(); }));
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
        for (int i = 0; i < names.size(); ++i)
            if (names[i].toUpper() == QLatin1String("ROWID"))
                rowid = i;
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

    QPointer<TF_PesquisaGlobal5> self(this);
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

void TF_PesquisaGlobal5::B_OKClick()
{
    accept();
}

void TF_PesquisaGlobal5::B_CancelaClick()
{
    reject();
}

void TF_PesquisaGlobal5::B_LocalizaClick()
{
    search();
    if (Query->isEmpty())
        return;
    // Exactly one row confirms it; two or more leave the first current and end the action.
    Query->first();
    Query->next();
    if (Query->eof()) {
        B_OKClick();
        return;
    }
    Query->first();
    throw platform::Abort();
}

void TF_PesquisaGlobal5::Pesquisar1Click()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5::OK1Click()
{
    B_OKClick();
}

void TF_PesquisaGlobal5::Cancela1Click()
{
    B_CancelaClick();
}

void TF_PesquisaGlobal5::Localizar1Click()
{
    B_LocalizaClick();
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal5::DBGrid1DblClick()
{
    B_OKClick();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column)
{
    sortBy(column);
}

void TF_PesquisaGlobal5::Word_SearchChange()
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::Word_SearchKeyDown(QKeyEvent *key)
{
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        B_LocalizaClick();
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    for (int i = 0; i < Query->fieldCount(); ++i) {
        const bool rowid = Query->field(i).name().toUpper() == QLatin1String("ROWID");
        Query->field(i).setVisible(!rowid);
        DBGrid1->setColumnHidden(i, rowid);
    }
}

void TF_PesquisaGlobal5::FormShow()
{
    if (Tag == 1) {
        Word_Search->setFocus();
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
