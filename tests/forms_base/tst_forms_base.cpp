/*
 * Exercises the behaviour shared by the form base classes with real widgets and key events: Enter
 * moving between controls and grid columns, Esc acting as a click on the exit button, the toolbar
 * of the consult form, and grid titles that reorder a query. Names tie the parts together, since
 * rows name a control and the test finds it by object name. The title-click tests also need the
 * in-memory SQLite table that initTestCase() creates and cleanupTestCase() releases.
 */
#include "forms/base/C_Consult_Form5.h"
#include "forms/print/C_Print_Form5.h"
#include "forms/base/EnterKeyNavigation.h"
#include "platform/app/Seams.h"
#include "platform/db/Database.h"
#include "platform/db/QueryModel.h"
#include "platform/views/DataSourceView.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace platform;

namespace {

/// A form with three fields, a memo and a grid, as a derived form would lay them out.
class FieldsForm : public TF_Single_Form5
{
public:
    FieldsForm()
    {
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        memo = new QPlainTextEdit(this);
        grid = new QTableView(this);
        model = new QStandardItemModel(2, 3, this);
        grid->setModel(model);
        // The casts give the braced list one common element type; four different pointer types
        // would not deduce. The layout keeps the widgets as children of the form, which deletes
        // them.
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(second),
                           static_cast<QWidget *>(memo), static_cast<QWidget *>(grid)})
            clientLayout()->addWidget(w);
    }
    QLineEdit *first;
    QLineEdit *second;
    QPlainTextEdit *memo;
    QTableView *grid;
    QStandardItemModel *model;
};

/// Replaces the exit handler by overriding it.
class OverridingForm : public TF_Single_Form5
{
public:
    int exits = 0;
    // Does not call the base handler, so the form stays open and the count shows how often the
    // button was clicked.
    void B_SairClick() override { ++exits; }
};

/// Every kind of control the Enter-key rules tell apart, in tab order.
class EnterRulesWindow : public QWidget
{
public:
    EnterRulesWindow()
    {
        auto *layout = new QVBoxLayout(this);
        // Adding to the layout makes the window the owner, and the object name is what
        // enterKeyRules() looks up.
        auto add = [&](QWidget *w, const char *name) {
            w->setObjectName(QString::fromLatin1(name));
            layout->addWidget(w);
        };
        add(new QLineEdit, "first");
        add(new QLineEdit, "second");
        add(new QPlainTextEdit, "plainMemo");
        add(new QTextEdit, "richMemo");
        auto *grid = new QTableView;
        grid->setModel(new QStandardItemModel(2, 3, grid));
        // With the middle column hidden, a move from column 0 has to land on 2; a plain step to
        // the next index would stop on a column nobody sees.
        grid->setColumnHidden(1, true);
        add(grid, "grid");
        auto *gridSite = new QTableView;
        gridSite->setModel(new QStandardItemModel(2, 3, gridSite));
        // This dynamic property is all that sets the view apart from the grid above, and it is
        // what makes the view keep Enter.
        gridSite->setProperty("cxGridSite", true);
        add(gridSite, "gridSite");
        add(new QLineEdit, "last");
        // Placed in the grid's viewport, where item views put their cell editors. It is a
        // QLineEdit like the first field, so only its parent tells the rules to leave Enter alone.
        auto *editor = new QLineEdit(grid->viewport());
        editor->setObjectName(QStringLiteral("gridEditor"));
    }
};

// Key and focus checks need a window that is really on screen. A failed QVERIFY marks the test as
// failed but returns only from this helper.
void showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

} // namespace

class TestFormsBase : public QObject
{
    Q_OBJECT
    QSqlDatabase m_sql;
    // Is given a pointer to m_sql and therefore has to go before it; cleanupTestCase() resets it
    // first.
    std::unique_ptr<db::Database> m_database;

private slots:
    void initTestCase()
    {
        // An in-memory SQLite database belongs to its connection, so the table exists only while
        // m_sql stays open.
        m_sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("forms_base"));
        m_sql.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(m_sql.open());
        QSqlQuery q(m_sql);
        QVERIFY(q.exec("create table CONTA (CODIGO integer, NOME text, \"A\"\"B\" integer)"));
        // The rows are stored in neither order: unsorted the top row is 2 b, by NOME it is 3 a,
        // and by CODIGO it is 1 c. The top row alone therefore tells which ordering ran.
        QVERIFY(q.exec("insert into CONTA values (2, 'b', 1), (1, 'c', 3), (3, 'a', 2)"));
        m_database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        m_database->adopt(&m_sql);
    }

    void cleanupTestCase()
    {
        // The order matters: removeDatabase() expects that no QSqlDatabase handle for the
        // connection is left, so the wrapper goes first and the member is then replaced by an
        // empty handle.
        m_database.reset();
        m_sql = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("forms_base"));
    }

    // Enter through each form base's key preview: real key events, the shared rules.
    void enterInEitherFormBase_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("column"); ///< current column of the grid before Enter
        QTest::addColumn<QString>("focusAfter");
        QTest::addColumn<int>("columnAfter");
        // Each row is added once per form base, so both bases have to give the same result for the
        // same key. A column of -1 means that the control is not a grid.
        for (const char *base : {"single", "print"}) {
            const auto row = [base](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", base, name);
            };
            row("edit: on to the next control, nothing typed")
                << base << "first" << int(Qt::Key_Return) << -1 << "second" << -1;
            row("edit: the keypad's Enter too")
                << base << "second" << int(Qt::Key_Enter) << -1 << "memo" << -1;
            row("memo: a line break") << base << "memo" << int(Qt::Key_Return) << -1 << "memo" << -1;
            row("grid: first column to the second")
                << base << "grid" << int(Qt::Key_Return) << 0 << "grid" << 1;
            row("grid: middle column to the last")
                << base << "grid" << int(Qt::Key_Return) << 1 << "grid" << 2;
            row("grid: last column wraps to the first")
                << base << "grid" << int(Qt::Key_Return) << 2 << "grid" << 0;
            row("grid-control data area keeps Enter")
                << base << "gridSite" << int(Qt::Key_Return) << 0 << "gridSite" << 0;
        }
    }
    void enterInEitherFormBase()
    {
        QFETCH(QString, base);
        QFETCH(QString, focused);
        QFETCH(int, key);
        QFETCH(int, column);
        QFETCH(QString, focusAfter);
        QFETCH(int, columnAfter);
        std::unique_ptr<QDialog> form;
        if (base == QLatin1String("print"))
            form = std::make_unique<TF_Print_Form5>();
        else
            form = std::make_unique<TF_Single_Form5>();
        // Both grids show this one model, but the current index belongs to each view's own
        // selection, so moving in one leaves the other alone.
        QStandardItemModel model(2, 3);
        int top = 40;
        // Controls are placed by hand below one another, starting at 40, which works for either
        // base without using its layout.
        const auto add = [&](QWidget *w, const char *name, int height) {
            w->setObjectName(QLatin1String(name));
            w->setGeometry(10, top, 300, height);
            top += height + 2;
        };
        add(new QLineEdit(form.get()), "first", 20);
        add(new QLineEdit(form.get()), "second", 20);
        add(new QPlainTextEdit(form.get()), "memo", 30);
        for (const char *name : {"grid", "gridSite"}) {
            auto *grid = new QTableView(form.get());
            grid->setModel(&model);
            // The plain grid gets the property too, set to false, so the rule has to read its
            // value and not just check that it exists.
            grid->setProperty("cxGridSite", QByteArray(name) == "gridSite");
            add(grid, name, 40);
        }
        showActive(form.get());
        auto *control = form->findChild<QWidget *>(focused);
        auto *view = qobject_cast<QTableView *>(control);
        if (view)
            view->setCurrentIndex(model.index(1, column));
        control->setFocus();
        // The key goes to the focused control as a real event, so the form has to catch it before
        // the control or the dialog's default handling uses it.
        QTest::keyClick(control, Qt::Key(key));
        QCOMPARE(form->focusWidget()->objectName(), focusAfter);
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            QVERIFY(edit->text().isEmpty());
        // The memo must receive exactly one line break: none would mean the form took the key, two
        // that it was handled twice.
        if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
            QCOMPARE(memo->toPlainText(), QStringLiteral("\n"));
        if (view) {
            // The row must stay at 1 even when the last column wraps; Enter moves sideways and
            // does not step to the next record.
            QCOMPARE(view->currentIndex().row(), 1);
            QCOMPARE(view->currentIndex().column(), columnAfter);
        }
    }

    // The consumed column is the return value of enterMovesOn(). For a plain grid it is false
    // although the call itself changes the current column, so the result does not tell whether
    // something moved.
    void enterKeyRules_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("column"); ///< current column of a grid before Enter
        QTest::addColumn<bool>("consumed");
        QTest::addColumn<int>("columnAfter");
        QTest::newRow("edit: on to the next control") << "first" << -1 << true << -1;
        QTest::newRow("plain memo keeps Enter") << "plainMemo" << -1 << false << -1;
        QTest::newRow("rich memo keeps Enter") << "richMemo" << -1 << false << -1;
        QTest::newRow("grid: next visible column") << "grid" << 0 << false << 2;
        QTest::newRow("grid: last column wraps to the first") << "grid" << 2 << false << 0;
        QTest::newRow("grid-control data area keeps Enter") << "gridSite" << 0 << false << 0;
        QTest::newRow("editor open in a grid keeps Enter") << "gridEditor" << -1 << false << -1;
    }
    // Calls the rule directly, without a key event, so its return value can be checked. The focus
    // comparison first makes sure the control really accepted the focus.
    void enterKeyRules()
    {
        QFETCH(QString, focused);
        QFETCH(int, column);
        QFETCH(bool, consumed);
        QFETCH(int, columnAfter);
        EnterRulesWindow window;
        showActive(&window);
        auto *control = window.findChild<QWidget *>(focused);
        QVERIFY(control);
        auto *view = qobject_cast<QAbstractItemView *>(control);
        if (view)
            view->setCurrentIndex(view->model()->index(1, column));
        control->setFocus();
        QCOMPARE(window.focusWidget(), control);
        QCOMPARE(forms::enterMovesOn(control), consumed);
        if (view) {
            QCOMPARE(view->currentIndex().row(), 1);
            QCOMPARE(view->currentIndex().column(), columnAfter);
        }
    }

    void escClicksTheExitButton_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("base handler closes") << "base";
        QTest::newRow("overridden handler") << "override";
        QTest::newRow("handler connected by the derived form") << "reconnected";
    }
    // Esc has to go through a click on B_Sair and not through QDialog's own reject, which would
    // hide the form. That is why the second and third cases also check that the form is still
    // visible.
    void escClicksTheExitButton()
    {
        QFETCH(QString, how);
        if (how == "base") {
            FieldsForm form;
            showActive(&form);
            form.first->setFocus();
            QTest::keyClick(form.first, Qt::Key_Escape);
            QVERIFY(!form.isVisible());
        } else if (how == "override") {
            OverridingForm form;
            showActive(&form);
            QTest::keyClick(&form, Qt::Key_Escape);
            QCOMPARE(form.exits, 1);
            QVERIFY(form.isVisible());
        } else {
            FieldsForm form;
            int clicks = 0;
            // Called without arguments, disconnect() drops everything connected to the button's
            // signals, the base handler included, so only the counter below reacts to the click.
            form.B_Sair->disconnect();
            QObject::connect(form.B_Sair, &QToolButton::clicked, &form, [&] { ++clicks; });
            showActive(&form);
            form.first->setFocus();
            QTest::keyClick(form.first, Qt::Key_Escape);
            QCOMPARE(clicks, 1);
            QVERIFY(form.isVisible());
        }
    }

    void exitEndsModalLoopWithCancel()
    {
        TF_Single_Form5 form;
        // exec() blocks until the dialog ends, so the click is queued beforehand and runs once the
        // modal loop starts.
        QTimer::singleShot(0, &form, [&] { form.B_Sair->click(); });
        QCOMPARE(form.exec(), int(QDialog::Rejected));
    }

    void consultToolbar()
    {
        TF_Consult_Form5 form;
        showActive(&form);
        QCOMPARE(form.windowTitle(), QStringLiteral("F_Consult_Form5"));
        QCOMPARE(form.B_Sair->toolTip(), QStringLiteral("Fechar a janela"));
        // isHidden() reports that the button was hidden on purpose; a check with isVisible() would
        // also depend on its parents being shown.
        QVERIFY(form.b_grafico->isHidden());
        // Left to right after the 1-pixel separator: Sair, divider, Localizar, Detalhes, Imprime.
        QCOMPARE(form.B_Sair->x(), 1);
        // The step from Sair is 73 pixels because it spans the divider; the next two steps are 65
        // each, 74 to 139 to 204.
        QCOMPARE(form.B_Localiza->x(), 74);
        QCOMPARE(form.b_detalhe->x(), 139);
        QCOMPARE(form.b_imprime->x(), 204);
    }

    void localizaEndsTheEdit()
    {
        TF_Consult_Form5 form;
        auto *edit = new QLineEdit(&form);
        form.layout()->addWidget(edit);
        showActive(&form);
        edit->setFocus();
        QTest::keyClicks(edit, "12");
        // The spy starts after the typing, so it counts only what the click causes. A click from
        // code does not move the focus by itself, so the button's handler has to take it from the
        // edit for editingFinished to fire.
        QSignalSpy finished(edit, &QLineEdit::editingFinished);
        form.B_Localiza->click();
        QCOMPARE(finished.count(), 1);
        QVERIFY(!edit->hasFocus());
    }

    // The ordering is always written as the last lines: order marker, then ORDER BY with the
    // quoted field. Text without an order marker first gets the search marker as well, so a first
    // click adds three lines and later clicks add none.
    void replaceOrderBy_data()
    {
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no markers: search marker, order marker, ordering")
            << QStringList{"select *", "  from CONTA"} << "NOME"
            << QStringList{"select *", "  from CONTA", clausulaWhere, clausulaOrderBy, "ORDER BY \"NOME\""};
        QTest::newRow("second click replaces the last two lines")
            << QStringList{"select *", "  from CONTA", clausulaWhere, clausulaOrderBy, "ORDER BY \"NOME\""}
            << "CODIGO"
            << QStringList{"select *", "  from CONTA", clausulaWhere, clausulaOrderBy, "ORDER BY \"CODIGO\""};
        QTest::newRow("marker on the first line only counts as none")
            << QStringList{"select * /* Clausula ORDER BY */", "  from CONTA"} << "NOME"
            << QStringList{"select * /* Clausula ORDER BY */", "  from CONTA", clausulaWhere, clausulaOrderBy,
                           "ORDER BY \"NOME\""};
        // Everything from the last marker on is replaced, however many lines follow: both order by
        // 2 and desc go, while the earlier marker stays.
        QTest::newRow("the last of two markers is the one cut")
            << QStringList{"select *", clausulaOrderBy, "  from CONTA", clausulaOrderBy, "order by 2", "desc"}
            << "NOME"
            << QStringList{"select *", clausulaOrderBy, "  from CONTA", clausulaOrderBy, "ORDER BY \"NOME\""};
        QTest::newRow("a double quote in the name is doubled")
            << QStringList{"select *", "  from CONTA"} << "A\"B"
            << QStringList{"select *", "  from CONTA", clausulaWhere, clausulaOrderBy, "ORDER BY \"A\"\"B\""};
    }
    // The leading :: in the call is needed because this slot hides the global function of the same
    // name. The list is changed in place.
    void replaceOrderBy()
    {
        QFETCH(QStringList, sql);
        QFETCH(QString, field);
        QFETCH(QStringList, expected);
        ::replaceOrderBy(sql, field);
        QCOMPARE(sql, expected);
    }

    // Clicks two titles in turn on a bound grid and follows the change from the query text to the
    // rows shown.
    void titleClickReordersTheGrid()
    {
        TF_Consult_Form5 form;
        db::Query query;
        query.setSql({"select CODIGO, NOME", "  from CONTA"});
        db::DataSource source(&query);
        QTableView grid;
        platform::views::bindView(source, &grid);
        query.open();

        form.CliqueTitulo(&grid, 1);
        // The first two lines are the original select and must stay untouched; column 1 of the
        // grid is NOME.
        QCOMPARE(query.sql().mid(2), (QStringList{clausulaWhere, clausulaOrderBy, "ORDER BY \"NOME\""}));
        QVERIFY(query.isActive());
        QCOMPARE(grid.model()->index(0, 1).data().toString(), QStringLiteral("a"));

        form.CliqueTitulo(&grid, 0);
        // Still five lines after the second click: the ordering was replaced, where appending
        // again would give more.
        QCOMPARE(query.sql().size(), 5);
        QCOMPARE(query.sql().last(), QStringLiteral("ORDER BY \"CODIGO\""));
        QCOMPARE(grid.model()->index(0, 0).data().toString(), QStringLiteral("1"));
        // The wait cursor is counted by depth, so 0 means each raise during the two clicks was
        // matched by a release.
        QCOMPARE(app::WaitCursor::depth(), 0);
    }

    void titleClickErrorRestoresCursorAndKeepsOrdering()
    {
        TF_Consult_Form5 form;
        db::Query query;
        // An ordering without markers: the appended one makes a second ORDER BY, which the server refuses.
        query.setSql({"select CODIGO, NOME from CONTA", "order by NOME"});
        db::DataSource source(&query);
        QTableView grid;
        platform::views::bindView(source, &grid);
        query.open();
        // The text now has order by NOME followed by a second ORDER BY, so reopening fails and the
        // error has to reach the caller.
        QVERIFY_THROWS_EXCEPTION(platform::Error, form.CliqueTitulo(&grid, 0));
        QCOMPARE(app::WaitCursor::depth(), 0);
        // The new ordering stays in the query text after the failure; nothing puts the earlier
        // lines back.
        QCOMPARE(query.sql().last(), QStringLiteral("ORDER BY \"CODIGO\""));
    }
};

// Widgets need a full QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestFormsBase)
#include "tst_forms_base.moc"
