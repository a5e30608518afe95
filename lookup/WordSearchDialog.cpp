#include "lookup/WordSearchDialog.h"

#include "lookup/MenuKeyDispatcher.h"
#include "platform/app/Seams.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>

namespace lookup {

WordSearchDialog::WordSearchDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Pesquisa "));

    Query = new platform::db::Query(this);
    Query->setObjectName(QStringLiteral("Query"));
    DataSource1 = new platform::db::DataSource(Query, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    Word_Search = new QLineEdit(this);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), this);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), this);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), this);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setTabKeyNavigation(true);
    DBGrid1->setShowGrid(true);
    DBGrid1->setSortingEnabled(false);
    QHeaderView *titles = DBGrid1->horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setHighlightSections(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setSortIndicatorShown(false);
    QFont bold = titles->font();
    bold.setBold(true);
    titles->setFont(bold);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 4);
    DataSource1->bindView(DBGrid1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = PopupMenu1->addAction(QStringLiteral("&Localizar"));
    Pesquisar1->setObjectName(QStringLiteral("Pesquisar1"));
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    OK1->setObjectName(QStringLiteral("OK1"));
    OK1->setShortcut(QKeySequence(Qt::Key_Return));
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = PopupMenu2->addAction(QStringLiteral("Localizar"));
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Localizar1->setShortcut(QKeySequence(Qt::Key_Return));
    // The shortcuts are shown in the menus; the keys themselves go through the dispatcher.
    for (QAction *a : {Pesquisar1, OK1, Cancela1, Localizar1})
        a->setShortcutContext(Qt::WidgetShortcut);

    Keys = new MenuKeyDispatcher(this);
    Keys->setMenu(this, PopupMenu1);
    Keys->setMenu(DBGrid1, PopupMenu1);
}

WordSearchDialog::~WordSearchDialog() = default;

CaseMode WordSearchDialog::caseMode() const
{
    if (RadioMinuscula->isChecked())
        return CaseMode::Minusculas;
    if (RadioIdentico->isChecked())
        return CaseMode::Identico;
    return CaseMode::Maiusculas;
}

void WordSearchDialog::setOperators(const QStringList &operators)
{
    ComboBox2->clear();
    ComboBox2->addItems(operators);
}

void WordSearchDialog::openStatement(const QString &sql, const QString &orderField)
{
    Query->close();
    Query->setSql(buildStatement(sql, orderField));
    Query->open();
}

QStringList WordSearchDialog::fillColumns()
{
    const QStringList names = Query->fieldNames();
    ComboBox1->clear();
    ComboBox1->addItems(names);
    return names;
}

void WordSearchDialog::search()
{
    platform::app::WaitCursor wait;
    QStringList lines = Query->sql();
    replaceCondition(lines, searchCondition(caseMode(), ComboBox1->currentText(), ComboBox2->currentText(),
                                            Word_Search->text(), Query->database().dialect()));
    Query->close();
    Query->setSql(lines);
    Query->open();
}

void WordSearchDialog::sortBy(int column)
{
    platform::app::WaitCursor wait;
    if (!Query->isActive() || column < 0 || column >= Query->fieldCount())
        return;
    QStringList lines = Query->sql();
    replaceOrder(lines, orderByLine(Query->field(column).name()));
    Query->close();
    Query->setSql(lines);
    Query->open();
}

QVariant WordSearchDialog::currentValue(int resultField)
{
    if (!Query->isActive() || Query->isEmpty() || Query->recNo() < 0)
        return {};
    return Query->field(resultField - 1).value();
}

} // namespace lookup
