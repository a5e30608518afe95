/*
 * Puts the word-search lookup through complete uses: open with a statement, search or sort, then
 * confirm or cancel, and compare the key that Open returns. Each test queues its user actions with
 * a ModalDriver before it calls Open, because Open blocks until the dialog closes. The actions go
 * through real key presses and clicks, so focus, shortcuts and button states are checked along
 * with the rows. All tests share one dialog that keeps its state between uses; init resets the
 * word, the case mode and the recorded errors, and a test that changes anything else has to
 * restore it.
 */
#include "PesquisaGlobal5Test.h"

#include "LookupFixture.h"
#include "ModalDriver.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "platform/app/Application.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

QList<int> column0(platform::db::Query *q)
{
    return LookupFixture::codes(q);
}

void clickTitle(QTableView *grid, int column)
{
    LookupFixture::clickTitle(grid, column);
}

// Three of the twelve cost objects have a null parent, which makes the second column suitable for
// checking how a search treats nulls.
const QString costObjectsWithParent = QStringLiteral(
    "SELECT CODIGO_OBJETO_CUSTO \"Código\", CODIGO_OBJETO_CUSTO_PAI \"Pai\" FROM KORVA_GER.OBJETO_CUSTO");

} // namespace

PesquisaGlobal5Test::PesquisaGlobal5Test() = default;
PesquisaGlobal5Test::~PesquisaGlobal5Test() = default;

void PesquisaGlobal5Test::initTestCase()
{
    // Created before the dialog and released after it.
    m_fixture = std::make_unique<LookupFixture>();
    // Created and owned as the load sequence does.
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
    platform::app::Application::instance().own(F_PesquisaGlobal5);
    m_dialog = F_PesquisaGlobal5;
}

void PesquisaGlobal5Test::init()
{
    // The dialog keeps the last word and case mode by design, so each test has to start from known
    // values.
    m_dialog->Word_Search->clear();
    m_dialog->RadioMaiuscula->setChecked(true);
    m_fixture->takeErrors();
}

void PesquisaGlobal5Test::cleanupTestCase()
{
    // The dialog is deleted before the fixture is released, and the global is cleared so that no
    // one finds a stale pointer in it.
    delete F_PesquisaGlobal5;
    F_PesquisaGlobal5 = nullptr;
    m_fixture.reset();
}

void PesquisaGlobal5Test::singleMatchConfirmsAtOnce()
{
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        QCOMPARE(m_dialog->Query->recordCount(), 5); // four branches of company 1 and the head office
        QTest::keyClicks(m_dialog->Word_Search, QStringLiteral("campinas"));
        // "campinas" fits one of the five names, so this Return both searches and confirms; the
        // lambda has nothing left to close.
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
    });
    const QVariant code = m_dialog->Open(LookupFixture::branchStatement(1), 1, 2, 3, pgWordSearch);
    // Shows that the single match was confirmed from within the visible dialog and not by Open
    // before showing it.
    QVERIFY(driver.shown());
    QVERIFY(!driver.leftOpen());
    QCOMPARE(code.toInt(), 1);
    // The answer must have been read before the query was closed, since Open leaves no active
    // result behind.
    QVERIFY(!m_dialog->Query->isActive());
    QVERIFY(m_fixture->takeErrors().isEmpty());
}

void PesquisaGlobal5Test::severalMatchesLeaveFirstCurrentAndFocusInSearchBox()
{
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        QTest::keyClicks(m_dialog->Word_Search, QStringLiteral("ltda"));
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Enter);
        QVERIFY(m_dialog->isVisible());
        // One of the five branches, code 0, lacks the word, and four matches are too many to
        // confirm by themselves.
        QCOMPARE(column0(m_dialog->Query), (QList<int>{-1, 1, 2, 5}));
        QCOMPARE(m_dialog->Query->recNo(), 0);
        QCOMPARE(m_dialog->focusWidget(), m_dialog->Word_Search);
        // A depth of 0 means that every wait cursor set for the search has been taken off again.
        QCOMPARE(platform::app::WaitCursor::depth(), 0);
        // Enter anywhere else confirms the current row.
        QTest::keyClick(m_dialog->ComboBox2, Qt::Key_Return);
    });
    const QVariant code = m_dialog->Open(LookupFixture::branchStatement(1), 1, 2, 3, pgWordSearch);
    QVERIFY(!driver.leftOpen());
    // The first of the four rows is current after the search, and its code is -1.
    QCOMPARE(code.toInt(), -1);
    QVERIFY(m_fixture->takeErrors().isEmpty());
}

void PesquisaGlobal5Test::noMatchMovesFocusToEmptyGridAndConfirmsNull()
{
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        QTest::keyClicks(m_dialog->Word_Search, QStringLiteral("nada disso"));
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
        QVERIFY(m_dialog->Query->isEmpty());
        QCOMPARE(m_dialog->focusWidget(), m_dialog->DBGrid1);
        // Confirming is allowed with no rows; there is no current record to take a key from, so
        // Open answers null, the same as for a cancel.
        QTest::keyClick(m_dialog->DBGrid1, Qt::Key_Return);
    });
    const QVariant code = m_dialog->Open(LookupFixture::branchStatement(1), 1, 2, 3, pgWordSearch);
    QVERIFY(!driver.leftOpen());
    QVERIFY(code.isNull());
}

void PesquisaGlobal5Test::emptyWordMatchesEveryNonNullRow()
{
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        QCOMPARE(m_dialog->ComboBox1->currentText(), QStringLiteral("Pai"));
        QCOMPARE(m_dialog->ComboBox2->currentText(), QStringLiteral("Contendo"));
        // Disabled because the word box is empty, yet the key below still has to search.
        QVERIFY(!m_dialog->B_Localiza->isEnabled());
        // F3 from a list box searches even with the search button disabled.
        QTest::keyClick(m_dialog->ComboBox1, Qt::Key_F3);
        QVERIFY(m_dialog->isVisible());
        // Containing an empty word is true for every value but not for null, so 12 rows become 9.
        QCOMPARE(m_dialog->Query->recordCount(), 9); // three roots have no parent
        m_dialog->reject();
    });
    QVERIFY(m_dialog->Open(costObjectsWithParent, 1, 2, 3, pgWordSearch).isNull());
    QVERIFY(m_fixture->takeErrors().isEmpty());
}

void PesquisaGlobal5Test::wordWithQuoteMatchedLiterally()
{
    // Row 2 has the same letters without the apostrophe, and row 3 has apostrophes in a text that
    // looks like a condition. Only row 1 contains D'Á, and a word placed unquoted in the statement
    // would raise an error or return other rows.
    const QString sql = QStringLiteral("SELECT 1 \"Código\", 'D''Ávila Transportes' \"Nome\" FROM DUAL "
                                       "UNION ALL SELECT 2, 'Dávila Comércio' FROM DUAL "
                                       "UNION ALL SELECT 3, 'x'' OR ''1''=''1' FROM DUAL");
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        m_dialog->RadioIdentico->setChecked(true);
        QTest::keyClicks(m_dialog->Word_Search, QStringLiteral("D'Á"));
        // F3 is sent to the grid, so this also covers searching from outside the word box. The
        // single match confirms and Open returns 1.
        QTest::keyClick(m_dialog->DBGrid1, Qt::Key_F3);
    });
    QCOMPARE(m_dialog->Open(sql, 1, 2, 3, pgWordSearch).toInt(), 1);
    QVERIFY(!driver.leftOpen());
    QVERIFY(m_fixture->takeErrors().isEmpty());
}

void PesquisaGlobal5Test::titleClickKeepsSearchAndSearchKeepsOrder()
{
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        QTest::keyClicks(m_dialog->Word_Search, QStringLiteral("ltda"));
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
        QCOMPARE(column0(m_dialog->Query), (QList<int>{-1, 1, 2, 5}));

        // The click reopens the query with both the condition and the order: the same four codes,
        // now sorted by name.
        clickTitle(m_dialog->DBGrid1, 1); // "Filial": the search stays
        QCOMPARE(column0(m_dialog->Query), (QList<int>{1, 5, 2, -1}));
        clickTitle(m_dialog->DBGrid1, 1); // always ascending
        QCOMPARE(column0(m_dialog->Query), (QList<int>{1, 5, 2, -1}));

        // A wider word brings code 0 back, and it lands at the front because its name sorts first,
        // not where the statement had it.
        m_dialog->Word_Search->setText(QStringLiteral("a"));
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return); // the order stays
        QCOMPARE(column0(m_dialog->Query), (QList<int>{0, 1, 5, 2, -1}));
        // The order comes from the server, so the header shows no arrow of its own.
        QVERIFY(!m_dialog->DBGrid1->horizontalHeader()->isSortIndicatorShown());
        // Condition and order are replaced in their places. Were they appended, the line count
        // would grow with each of the searches and clicks above.
        QCOMPARE(m_dialog->Query->sql().size(), 7);
        m_dialog->reject();
    });
    QVERIFY(m_dialog->Open(LookupFixture::branchStatement(1), 1, 2, 3, pgWordSearch).isNull());
    QVERIFY(m_fixture->takeErrors().isEmpty());
}

void PesquisaGlobal5Test::initialOrderField()
{
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        QCOMPARE(column0(m_dialog->Query).mid(0, 3), (QList<int>{1, 2, 111}));
        // In order of description the rows start 1, 2, 111, so one step down makes code 2 current,
        // the key expected from Open.
        QTest::keyClick(m_dialog->DBGrid1, Qt::Key_Down);
        QTest::keyClick(m_dialog->DBGrid1, Qt::Key_Return);
    });
    // The order field is passed with blanks around it, and they must not end up in the quoted
    // column name.
    const QVariant code = m_dialog->Open(LookupFixture::costObjectStatement(), 1, 2, 3, pgWordSearch,
                                         QStringLiteral(" Descrição "));
    QCOMPARE(code.toInt(), 2);
}

void PesquisaGlobal5Test::rowidHiddenUnlistedButCounted()
{
    if (LookupFixture::isPostgreSQL())
        QSKIP("Oracle and SQLite only: ROWID is their pseudo-column, PostgreSQL has none");
    const QString sql =
        QStringLiteral("SELECT ROWID, CODIGO_OBJETO_CUSTO \"Código\", DESCRICAO \"Descrição\" "
                       "FROM KORVA_GER.OBJETO_CUSTO");
    // The value differs between databases, so it is read first; Open has to return it for the row
    // with code 112.
    const int rowid = m_fixture
                          ->scalar(QStringLiteral(
                              "SELECT ROWID FROM KORVA_GER.OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO = 112"))
                          .toInt();
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        QCOMPARE(m_dialog->Query->fieldNames().first().toUpper(), QStringLiteral("ROWID"));
        QVERIFY(m_dialog->DBGrid1->isColumnHidden(0));
        QVERIFY(!m_dialog->DBGrid1->isColumnHidden(1));
        // Three fields but two entries: ROWID is left out of the list, so positions in the list
        // are one lower than in the statement.
        QCOMPARE(m_dialog->ComboBox1->count(), 2);
        QCOMPARE(m_dialog->ComboBox1->itemText(0), QStringLiteral("Código"));
        QCOMPARE(m_dialog->ComboBox1->currentText(), QStringLiteral("Descrição")); // field 3 counting ROWID
        // Title column 2 is "Descrição", as the hidden column keeps its index. The click reopens
        // the query, which could bring ROWID back into view.
        clickTitle(m_dialog->DBGrid1, 2);
        QVERIFY(m_dialog->DBGrid1->isColumnHidden(0)); // hidden after every opening
        QTest::keyClicks(m_dialog->Word_Search, QStringLiteral("tesouraria"));
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
    });
    // Result field 1 is ROWID and default field 3 is the description; both count the hidden
    // column, and a hidden column can still be the answer.
    QCOMPARE(m_dialog->Open(sql, 1, 3, 3, pgWordSearch).toInt(), rowid);
    QVERIFY(!driver.leftOpen());
    QVERIFY(m_fixture->takeErrors().isEmpty());
}

void PesquisaGlobal5Test::hostileColumnNames()
{
    // Column names that would change the statement if they were not quoted. (Qt's SQLite driver
    // drops double quotes from reported names; doubling them is covered without a server.)
    const QString sql = QStringLiteral("SELECT CODIGO_OBJETO_CUSTO \"a) OR (1\", "
                                       "DESCRICAO \"x FROM DUAL; --\" FROM KORVA_GER.OBJETO_CUSTO");
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        QCOMPARE(m_dialog->ComboBox1->currentText(), QStringLiteral("x FROM DUAL; --"));
        // Orders by the second name, while the search below uses it in the condition, so both
        // places where a column name is written are covered.
        clickTitle(m_dialog->DBGrid1, 1);
        QCOMPARE(column0(m_dialog->Query).mid(0, 2), (QList<int>{1, 2}));
        m_dialog->Word_Search->setText(QStringLiteral("folha"));
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
    });
    // "folha" fits one description, so the search confirms code 121.
    QCOMPARE(m_dialog->Open(sql, 1, 2, 3, pgWordSearch).toInt(), 121);
    QVERIFY(!driver.leftOpen());
    QVERIFY(m_fixture->takeErrors().isEmpty());
}

void PesquisaGlobal5Test::singleStyleAfterWordSearch()
{
    // This first use exists to fill the column list and show the search panel, so that the second
    // can prove what the single style hides and what it leaves alone.
    ModalDriver first(m_dialog);
    first.whenShown([&] { QTest::keyClick(m_dialog->Word_Search, Qt::Key_Escape); });
    QVERIFY(m_dialog->Open(LookupFixture::branchStatement(1), 1, 2, 3, pgWordSearch).isNull());
    QVERIFY(!first.leftOpen());
    // Noted after the first use, because the single style must not refill the list although its
    // statement has other columns.
    const QStringList columns{m_dialog->ComboBox1->itemText(0), m_dialog->ComboBox1->itemText(1)};

    ModalDriver second(m_dialog);
    second.whenShown([&] {
        QVERIFY(!m_dialog->Panel1->isVisible());
        QVERIFY(!m_dialog->B_Localiza->isVisible());
        QVERIFY(!m_dialog->Pesquisar1->isEnabled());
        QCOMPARE(m_dialog->Tag, 0);
        QCOMPARE(m_dialog->focusWidget(), m_dialog->DBGrid1);
        QCOMPARE((QStringList{m_dialog->ComboBox1->itemText(0), m_dialog->ComboBox1->itemText(1)}), columns);
        // All 12 rows must remain after this key; the shortcut's action is disabled in this style
        // and the key must not search by another route.
        QTest::keyClick(m_dialog->DBGrid1, Qt::Key_F3); // no search in this style
        QCOMPARE(m_dialog->Query->recordCount(), 12);
        // One step down from the first row makes code 11 current, which Return then confirms.
        QTest::keyClick(m_dialog->DBGrid1, Qt::Key_Down);
        QTest::keyClick(m_dialog->DBGrid1, Qt::Key_Return);
    });
    QCOMPARE(m_dialog->Open(LookupFixture::costObjectStatement(), 1, 2, 3, pgSingle).toInt(), 11);
    QVERIFY(!second.leftOpen());
}

void PesquisaGlobal5Test::cancelReturnsNullEvenWithCurrentRow()
{
    // Escape and the cancel button are separate routes out and get a full use each.
    for (const bool byKey : {true, false}) {
        ModalDriver driver(m_dialog);
        driver.whenShown([&] {
            QTest::keyClick(m_dialog->DBGrid1, Qt::Key_Down);
            // Makes sure that a record is current, so a null answer comes from cancelling and not
            // from an empty position.
            QCOMPARE(m_dialog->Query->recNo(), 1);
            if (byKey)
                QTest::keyClick(m_dialog->DBGrid1, Qt::Key_Escape);
            else
                QTest::mouseClick(m_dialog->B_Cancela, Qt::LeftButton);
        });
        QVERIFY(m_dialog->Open(LookupFixture::costObjectStatement(), 1, 2, 3, pgWordSearch).isNull());
        QVERIFY(!driver.leftOpen());
    }
}

void PesquisaGlobal5Test::stateCarriesOverBetweenUses()
{
    ModalDriver first(m_dialog);
    first.whenShown([&] {
        // Three settings are changed and the use is cancelled: the word and the case mode should
        // survive, the operator should not.
        m_dialog->Word_Search->setText(QStringLiteral("loja"));
        m_dialog->RadioMinuscula->setChecked(true);
        // Chosen by hand here; the next Open sets the operator again from its own argument.
        m_dialog->ComboBox2->setCurrentIndex(0);
        m_dialog->reject();
    });
    m_dialog->Open(LookupFixture::costObjectStatement(), 1, 2, 3, pgWordSearch);

    ModalDriver second(m_dialog);
    second.whenShown([&] {
        QCOMPARE(m_dialog->Word_Search->text(), QStringLiteral("loja"));
        // The kept word is selected, so the first letter typed replaces it.
        QCOMPARE(m_dialog->Word_Search->selectedText(), QStringLiteral("loja")); // offered for overwriting
        QCOMPARE(m_dialog->focusWidget(), m_dialog->Word_Search);
        QVERIFY(m_dialog->RadioMinuscula->isChecked());
        QCOMPARE(m_dialog->ComboBox2->currentText(), QStringLiteral("Iniciado")); // from DefaultOperator 1
        QTest::keyClick(m_dialog, Qt::Key_F3); // "loja" starting the description: two rows
        QCOMPARE(column0(m_dialog->Query), (QList<int>{211, 212}));
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Escape);
    });
    // The operator argument is 1 here and 3 above; it selects "Iniciado", so "loja" must start the
    // description.
    m_dialog->Open(LookupFixture::costObjectStatement(), 1, 2, 1, pgWordSearch);
    QVERIFY(!second.leftOpen());
}

void PesquisaGlobal5Test::searchButtonFollowsSearchBox()
{
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        QVERIFY(!m_dialog->B_Localiza->isEnabled());
        // Typed and deleted with real keys, since the button must react to each change of the text
        // and not just to a search.
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_A);
        QVERIFY(m_dialog->B_Localiza->isEnabled());
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Backspace);
        QVERIFY(!m_dialog->B_Localiza->isEnabled());
        m_dialog->Word_Search->setText(QStringLiteral("tesour"));
        // Clicking works only because setText enabled the button as well. The word fits one row,
        // and Open returns 112.
        QTest::mouseClick(m_dialog->B_Localiza, Qt::LeftButton);
    });
    QCOMPARE(m_dialog->Open(LookupFixture::costObjectStatement(), 1, 2, 3, pgWordSearch).toInt(), 112);
    QVERIFY(!driver.leftOpen());
}

void PesquisaGlobal5Test::rejectedStatementRaisesBeforeShowing()
{
    bool shown = false;
    // Queued before Open as a probe: if Open entered its modal loop, this would run there, note
    // the visible dialog and close it, so the test could not hang.
    QTimer::singleShot(0, m_dialog, [&] {
        shown = m_dialog->isVisible();
        if (shown)
            m_dialog->reject();
    });
    QVERIFY_THROWS_EXCEPTION(
        platform::db::DatabaseError,
        m_dialog->Open(QStringLiteral("SELECT NADA FROM KORVA_FIS.NAO_EXISTE"), 1, 1, 3, pgWordSearch));
    // Open throws before any event loop runs, so the probe is still pending. It is run here while
    // the local variable it refers to still exists.
    QCoreApplication::processEvents();
    QVERIFY(!shown);
}

void PesquisaGlobal5Test::rejectedSearchReportedAndDialogStaysUsable()
{
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        // The error is raised and caught inside the modal loop, so it has to be reported there and
        // leave the dialog open.
        m_dialog->ComboBox1->setCurrentIndex(-1); // no column chosen: the server rejects the search
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
        // Taking the error also removes it, which lets the check at the end demand that the second
        // search added none.
        QCOMPARE(m_fixture->takeErrors().size(), 1);
        QCOMPARE(platform::app::WaitCursor::depth(), 0);
        // The failed search leaves the query closed, and the grid must show 0 rows instead of the
        // previous result.
        QVERIFY(!m_dialog->Query->isActive());
        QCOMPARE(m_dialog->DBGrid1->model()->rowCount(), 0);
        QVERIFY(m_dialog->isVisible());

        // Choosing a column again is all it takes to recover: "varejo" fits one row, and that
        // match confirms code 21.
        m_dialog->ComboBox1->setCurrentIndex(1);
        m_dialog->Word_Search->setText(QStringLiteral("varejo"));
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
    });
    QCOMPARE(m_dialog->Open(LookupFixture::costObjectStatement(), 1, 2, 3, pgWordSearch).toInt(), 21);
    QVERIFY(!driver.leftOpen());
    QVERIFY(m_fixture->takeErrors().isEmpty());
}

void PesquisaGlobal5Test::resultFieldBeyondColumnsRaises()
{
    ModalDriver driver(m_dialog);
    driver.whenShown([&] { QTest::keyClick(m_dialog->DBGrid1, Qt::Key_Return); });
    // The result field 3 lies beyond the statement's columns. The error has to come out of Open to
    // the caller, and the query must be closed on this path too.
    QVERIFY_THROWS_EXCEPTION(platform::db::DatabaseError,
                             m_dialog->Open(LookupFixture::costObjectStatement(), 3, 2, 3, pgWordSearch));
    QVERIFY(!m_dialog->Query->isActive());
}

void PesquisaGlobal5Test::markerTextInColumnNames()
{
    // Only the lines the dialog wrote are markers: the same text in a quoted column name, in the
    // condition or the order line, never moves the parts.
    const QString sql = QStringLiteral("SELECT CODIGO_OBJETO_CUSTO \"/* Clausula WHERE */\", "
                                       "DESCRICAO \"/* Clausula ORDER BY */\" FROM KORVA_GER.OBJETO_CUSTO");
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        QCOMPARE(m_dialog->ComboBox1->currentText(), QStringLiteral("/* Clausula ORDER BY */"));
        m_dialog->Word_Search->setText(QStringLiteral("vendas"));
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
        // Codes 21 and 22 appear in the statement's order here. By description they come as 22,
        // 21, which makes it visible below whether an order was applied.
        QCOMPARE(column0(m_dialog->Query), (QList<int>{21, 22}));
        clickTitle(m_dialog->DBGrid1, 1);
        QCOMPARE(column0(m_dialog->Query), (QList<int>{22, 21}));
        clickTitle(m_dialog->DBGrid1, 0);
        QCOMPARE(column0(m_dialog->Query), (QList<int>{21, 22}));
        m_dialog->Word_Search->setText(QStringLiteral("loja"));
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
        QCOMPARE(column0(m_dialog->Query), (QList<int>{211, 212}));
        // Sorts while "loja" is the condition; the next search replaces the word, and its 22, 21
        // shows that the order line was kept.
        clickTitle(m_dialog->DBGrid1, 1);
        m_dialog->Word_Search->setText(QStringLiteral("vendas"));
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
        QCOMPARE(column0(m_dialog->Query), (QList<int>{22, 21}));
        const QStringList lines = m_dialog->Query->sql();
        // count() on a string list compares whole lines, so the marker text inside a quoted name
        // on a longer line is not counted.
        QCOMPARE(lines.count(QStringLiteral("/* Clausula WHERE */")), 1);
        QCOMPARE(lines.count(QStringLiteral("/* Clausula ORDER BY */")), 1);
        // Searches and title clicks in any sequence leave the same seven lines.
        QCOMPARE(lines.size(), 7);
        m_dialog->reject();
    });
    QVERIFY(m_dialog->Open(sql, 1, 2, 3, pgWordSearch).isNull());
    QVERIFY(!driver.leftOpen());
    QVERIFY(m_fixture->takeErrors().isEmpty());
}

void PesquisaGlobal5Test::wordTooLongRefusedWithMessage_data()
{
    QTest::addColumn<bool>("identical");
    QTest::newRow("upper case: LIKE") << false;
    // The identical mode sends the word in two patterns, so the length limit has to hold for both.
    QTest::newRow("identical: LIKE and its GLOB twin") << true;
}

void PesquisaGlobal5Test::wordTooLongRefusedWithMessage()
{
    QFETCH(bool, identical);
    // The raw pointer is for reading the recorded messages; ownership goes to the shared pointer
    // handed to setMessages on the next line. It is used only inside the lambda, before the
    // earlier object is put back.
    auto *messages = new platform::app::RecordingMessageBoxes;
    const auto previous = platform::app::setMessages(std::shared_ptr<platform::app::MessageBoxes>(messages));
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        m_dialog->RadioIdentico->setChecked(identical);
        // Past what SQLite takes as a LIKE or GLOB pattern ("pattern too complex").
        m_dialog->Word_Search->setText(QString(60000, QLatin1Char('*')));
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
        // One message and no question sent: the length is checked before the statement is touched,
        // so the twelve rows of the opening are still there.
        QCOMPARE(messages->shown.size(), 1);
        QCOMPARE(messages->shown[0].text,
                 QStringLiteral("O texto a pesquisar pode ter no máximo 500 caracteres."));
        QCOMPARE(m_dialog->focusWidget(), m_dialog->Word_Search);
        QCOMPARE(m_dialog->Query->recordCount(), 12); // nothing was sent
        // Exactly at the limit and accepted. The asterisk is GLOB's wildcard, so a run of them
        // taken as a pattern would match every row; the empty result shows that they were searched
        // as plain characters.
        m_dialog->Word_Search->setText(QString(500, QLatin1Char('*')));
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return); // the longest word the servers take
        QVERIFY(m_fixture->takeErrors().isEmpty());
        QVERIFY(m_dialog->Query->isActive());
        QVERIFY(m_dialog->Query->isEmpty());
        m_dialog->reject();
    });
    m_dialog->Open(LookupFixture::costObjectStatement(), 1, 2, 3, pgWordSearch);
    // Put back before the checks below, since a failing QVERIFY returns from the test and would
    // leave the recorder in place for later ones.
    platform::app::setMessages(previous);
    QVERIFY(!driver.leftOpen());
    QVERIFY(m_fixture->takeErrors().isEmpty());
}

void PesquisaGlobal5Test::columnsFitContentAndKeepDraggedWidths()
{
    // A fixed width makes the sums below predictable and leaves room for the name column to
    // stretch; the last line of the test sets the size the other tests run with.
    m_dialog->resize(700, 438);
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        QTableView *grid = m_dialog->DBGrid1;
        QHeaderView *header = grid->horizontalHeader();
        const QFontMetrics metrics(grid->font());
        // The code column fits its title; the name column, the last, reaches the grid's edge.
        const int codeWidth = header->sectionSize(0);
        QVERIFY(codeWidth >= QFontMetrics(header->font()).horizontalAdvance(QStringLiteral("Código")));
        // The upper bound catches a code column that was given an equal share of the width instead
        // of the width of its content.
        QVERIFY(codeWidth < 150);
        QVERIFY(header->sectionSize(1) >=
                metrics.horizontalAdvance(QStringLiteral("Comércio São João Filial Campinas Ltda")));
        // Both widths together fill the viewport exactly, so there is neither a gap nor a
        // horizontal scroll bar.
        QCOMPARE(header->sectionSize(0) + header->sectionSize(1), grid->viewport()->width());

        // The user drags the border of the code column wider.
        const int border = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
        const int y = header->height() / 2;
        // Pressed on the last pixel of the code column, inside the zone where the header starts a
        // resize. Moving 60 pixels must widen it by more than 40, a margin for what the style
        // takes.
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(border, y));
        QTest::mouseMove(header->viewport(), QPoint(border + 60, y));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(border + 60, y));
        const int dragged = header->sectionSize(0);
        QVERIFY(dragged > codeWidth + 40);

        clickTitle(grid, 1); // a sort reopens the query: the dragged width stays
        // Proves that the click really reopened the query with a new order; otherwise the
        // unchanged width below would mean nothing.
        QVERIFY(m_dialog->Query->sqlText().contains(QStringLiteral("ORDER BY \"Filial\"")));
        QCOMPARE(header->sectionSize(0), dragged);
        m_dialog->Word_Search->setText(QStringLiteral("ltda"));
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return); // so does a search
        QCOMPARE(header->sectionSize(0), dragged);
        m_dialog->reject();
    });
    m_dialog->Open(LookupFixture::branchStatement(1), 1, 2, 3, pgWordSearch);
    QVERIFY(!driver.leftOpen());

    // A new statement starts from its content again.
    ModalDriver next(m_dialog);
    next.whenShown([&] {
        // The drag made the column more than 40 pixels wider than its content; under 150 again
        // means that this Open measured the content anew.
        QVERIFY(m_dialog->DBGrid1->horizontalHeader()->sectionSize(0) < 150);
        m_dialog->reject();
    });
    m_dialog->Open(LookupFixture::branchStatement(1), 1, 2, 3, pgWordSearch);
    QVERIFY(!next.leftOpen());
    // Undoes the resize at the start, since the dialog is shared with the other tests.
    m_dialog->resize(540, 438);
}
