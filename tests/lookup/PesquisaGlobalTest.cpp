/*
 * Drives the modal word-search dialog with clicks and keys, then checks the pattern it binds, the
 * rows it shows and the value it returns. Each test hands a ModalDriver a lambda before calling
 * Open(), because the lambda has to work the dialog, and close it, while Open() is still running.
 * Checks placed after Open() look at the result and at the errors and messages the fixture
 * collected. One dialog serves the whole run, so init() puts back the mode, result field, search
 * flag and statement that tests change.
 */
#include "PesquisaGlobalTest.h"

#include "LookupFixture.h"
#include "ModalDriver.h"
#include "lookup/C_PesquisaGlobal.h"
#include "platform/app/Application.h"
#include "platform/app/Seams.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// Cost objects whose description matches the pattern (upper-cased on the server).
const QString searched = QStringLiteral(
    "SELECT CODIGO_OBJETO_CUSTO \"Código\", DESCRICAO \"Descrição\" FROM KORVA_GER.OBJETO_CUSTO\n"
    "WHERE UPPER(DESCRICAO) LIKE :WordSearch\nORDER BY CODIGO_OBJETO_CUSTO");
// The children of one cost object, in code order.
const QString childrenOfOne = QStringLiteral(
    "SELECT CODIGO_OBJETO_CUSTO \"Código\", DESCRICAO \"Descrição\" FROM KORVA_GER.OBJETO_CUSTO\n"
    "WHERE CODIGO_OBJETO_CUSTO_PAI = :Pai\nORDER BY CODIGO_OBJETO_CUSTO");

} // namespace

PesquisaGlobalTest::PesquisaGlobalTest() = default;
PesquisaGlobalTest::~PesquisaGlobalTest() = default;

void PesquisaGlobalTest::initTestCase()
{
    m_fixture = std::make_unique<LookupFixture>();
    F_PesquisaGlobal = new TF_PesquisaGlobal;
    QCOMPARE(F_PesquisaGlobal->Word_Search->text(), QStringLiteral("%")); // as the form stores it
    platform::app::Application::instance().own(F_PesquisaGlobal);
    m_dialog = F_PesquisaGlobal;
}

// Runs before each test function and each data row, so a test may change these settings without
// restoring them.
void PesquisaGlobalTest::init()
{
    m_dialog->RadioButton1->setChecked(true);
    // Result fields count from 1: with the statements used here, 1 is the code and 2 the
    // description.
    m_dialog->ResultField = 1;
    m_dialog->WordSearch = true;
    m_dialog->Query->setSqlText(searched);
    // Drops whatever an earlier test left behind, so the later checks on errors and messages count
    // only those of the current test.
    m_fixture->takeErrors();
    m_fixture->takeMessages();
}

void PesquisaGlobalTest::cleanupTestCase()
{
    // The dialog goes before the fixture, the reverse of the order in initTestCase().
    delete F_PesquisaGlobal;
    F_PesquisaGlobal = nullptr;
    m_fixture.reset();
}

// Each row holds the mode (1 to 3), the word as typed, the pattern that must be bound and the
// codes expected in code order. The mode decides where the percent sign goes: "loja" becomes
// "%LOJA%" in mode 1, "LOJA%" in mode 2 and "%LOJA" in mode 3.
void PesquisaGlobalTest::patternModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QList<int>>("codes");
    QTest::newRow("Conteúdo: anywhere") << 1 << "vendas"
                                        << "%VENDAS%" << QList<int>{21, 22};
    QTest::newRow("Conteúdo: inside") << 1 << "ataca"
                                      << "%ATACA%" << QList<int>{22};
    QTest::newRow("Iniciado por: at the start") << 2 << "loja"
                                                << "LOJA%" << QList<int>{211, 212};
    QTest::newRow("Iniciado por: not at the start") << 2 << "centro"
                                                    << "CENTRO%" << QList<int>{};
    QTest::newRow("Finalizado por: at the end") << 3 << "a pagar"
                                                << "%A PAGAR" << QList<int>{111};
    QTest::newRow("Finalizado por: not at the end") << 3 << "loja"
                                                    << "%LOJA" << QList<int>{};
    QTest::newRow("blanks and control characters stripped") << 2 << " \tloja\n "
                                                            << "LOJA%" << QList<int>{211, 212};
    // Only a to z change: accented letters stay as typed.
    QTest::newRow("ASCII upper case only") << 1 << "ção"
                                           << "%çãO%" << QList<int>{};
    QTest::newRow("a quote is a character like any other") << 1 << "d'a"
                                                           << "%D'A%" << QList<int>{};
    // The word is a bound value: it changes which rows match, never what the statement does.
    QTest::newRow("statement text in the word")
        << 1 << "x'); DELETE FROM KORVA_GER.OBJETO_CUSTO; --"
        << "%X'); DELETE FROM KORVA_GER.OBJETO_CUSTO; --%" << QList<int>{};
    // Inside a bound value ":Pai" is plain text and adds no second parameter, and the comment
    // marks neither open nor close anything in the statement.
    QTest::newRow("a comment and a parameter in the word") << 1 << "*/ :Pai /*"
                                                           << "%*/ :PAI /*%" << QList<int>{};
    // The underscore stands for exactly one character, so "V_NDA%" finds the same two rows as
    // "vendas" does in the first data row.
    QTest::newRow("LIKE wildcards keep their meaning") << 2 << "v_nda"
                                                       << "V_NDA%" << QList<int>{21, 22};
}

void PesquisaGlobalTest::patternModes()
{
    QFETCH(int, mode);
    QFETCH(QString, word);
    QFETCH(QString, pattern);
    QFETCH(QList<int>, codes);
    ModalDriver driver(m_dialog);
    // A failed QCOMPARE or QVERIFY returns only from this lambda, before reject() is reached. The
    // leftOpen() check after Open() is there to report a dialog that the lambda did not close.
    driver.whenShown([&] {
        QRadioButton *modes[] = {m_dialog->RadioButton1, m_dialog->RadioButton2, m_dialog->RadioButton3};
        // Modes count from 1 and the array from 0, hence the subtraction.
        modes[mode - 1]->setChecked(true);
        QCOMPARE(LookupFixture::codes(m_dialog->Query).size(), 12); // changing the mode does not search
        m_dialog->Word_Search->setText(word);
        QTest::mouseClick(m_dialog->B_Pesquisa, Qt::LeftButton);
        // The pattern is checked apart from the rows because several data rows expect an empty
        // list, which a wrong pattern could give as well.
        QCOMPARE(m_dialog->Query->paramByName(QStringLiteral("WordSearch")).value().toString(), pattern);
        QCOMPARE(LookupFixture::codes(m_dialog->Query), codes);
        QVERIFY(m_dialog->Query->sqlText().contains(QLatin1String(":WordSearch"))); // bound, never written in
        m_dialog->reject();
    });
    QVERIFY(m_dialog->Open().isNull());
    QVERIFY(!driver.leftOpen());
    QVERIFY(m_fixture->takeErrors().isEmpty());
    // All 12 rows are still there, which shows that the DELETE typed as a search word was never
    // executed.
    QCOMPARE(m_fixture->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_GER.OBJETO_CUSTO")).toInt(), 12);
}

void PesquisaGlobalTest::searchBoxEmptyAtEveryShowing()
{
    // The order 1, 2, 3 matters: init() selects mode 1, and each pass selects the mode of the next
    // one only at its end. A different order would make the expectations inside the lambda
    // disagree with the selected radio button.
    for (const int mode : {1, 2, 3}) {
        ModalDriver driver(m_dialog);
        driver.whenShown([&] {
            // The previous pass typed "loja", so from the second pass on an empty box proves that
            // the text was cleared for the new showing.
            QVERIFY(m_dialog->Word_Search->text().isEmpty());
            QCOMPARE(m_dialog->focusWidget(), m_dialog->Word_Search);
            // Conteúdo gives "%%", the other two "%": every row with a description.
            QCOMPARE(m_dialog->Query->paramByName(QStringLiteral("WordSearch")).value().toString(),
                     mode == 1 ? QStringLiteral("%%") : QStringLiteral("%"));
            QCOMPARE(m_dialog->Query->recordCount(), 12);
            QTest::keyClicks(m_dialog->Word_Search, QStringLiteral("loja"));
            QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
            QCOMPARE(m_dialog->Query->recordCount(), mode == 3 ? 0 : 2); // "Loja ..." starts the text
            // Sent to the grid because Escape in the search box does nothing, as keys() checks.
            QTest::keyClick(m_dialog->DBGrid1, Qt::Key_Escape);
        });
        QVERIFY(m_dialog->Open().isNull());
        QVERIFY(!driver.leftOpen());
        // Open() must leave the query closed when it returns.
        QVERIFY(!m_dialog->Query->isActive());
        // The mode carries over to the next use.
        (mode == 1 ? m_dialog->RadioButton2 : m_dialog->RadioButton3)->setChecked(true);
    }
}

void PesquisaGlobalTest::threeClicksOnOneTitle()
{
    m_dialog->WordSearch = false;
    m_dialog->Query->setSqlText(childrenOfOne);
    // Set after the new text, since the statement from init() has no :Pai parameter.
    m_dialog->Query->paramByName(QStringLiteral("Pai")).setAsInteger(2);
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        QCOMPARE(LookupFixture::codes(m_dialog->Query), (QList<int>{21, 22})); // the caller's order
        QStringList directions;
        QList<QList<int>> orders;
        for (int click = 0; click < 3; ++click) {
            LookupFixture::clickTitle(m_dialog->DBGrid1, 1); // "Descrição"
            orders << LookupFixture::codes(m_dialog->Query);
            // The dialog marks a descending statement with this comment text, so the direction can
            // be read from the SQL without looking at the rows.
            directions << (m_dialog->Query->sqlText().contains(QLatin1String("DESC /* ORDER DESC */"))
                               ? "DESC"
                               : "ASC");
            // The caller's condition and its parameter stay; its own order is replaced.
            QCOMPARE(m_dialog->Query->sql().size(), 1);
            // The caller wrote WHERE in capitals after a line break. The lower-case form between
            // blanks therefore shows that the dialog has put the statement together again, with
            // the condition carried over.
            QVERIFY(
                m_dialog->Query->sqlText().contains(QLatin1String(" where CODIGO_OBJETO_CUSTO_PAI = :Pai")));
            // Ignoring case is needed to count the caller's own ORDER BY too; a count of 2 would
            // mean that it had not been removed.
            QCOMPARE(m_dialog->Query->sqlText().count(QLatin1String("order by"), Qt::CaseInsensitive), 1);
            QCOMPARE(m_dialog->Query->paramByName(QStringLiteral("Pai")).value().toInt(), 2);
        }
        QCOMPARE(directions, (QStringList{"ASC", "DESC", "ASC"}));
        QCOMPARE(orders, (QList<QList<int>>{{22, 21}, {21, 22}, {22, 21}})); // Atacado before Varejo
        QCOMPARE(platform::app::WaitCursor::depth(), 0);
        QTest::keyClick(m_dialog->DBGrid1, Qt::Key_Return);
    });
    // The third click sorts ascending again, as 22, 21. Return confirms the first row, so the
    // result is 22 and not the 21 that was first at opening.
    QCOMPARE(m_dialog->Open().toInt(), 22);
    QVERIFY(!driver.leftOpen());
    QVERIFY(m_fixture->takeErrors().isEmpty());
    QVERIFY(m_fixture->takeMessages().isEmpty());
}

// The dialog cuts at the first "where" it finds, even inside a literal. For 'no where here' the
// part before the cut ends in "no " and the part after it starts with "here"; joined by " where "
// they give "no  where here", with two blanks after "no".
void PesquisaGlobalTest::literalWithWhereCutAtFirstOccurrence_data()
{
    QTest::addColumn<QString>("literal");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("shown");
    // Cut after "where" and one character: a blank comes back as " where ", a quote is lost.
    QTest::newRow("blank after where: the literal widens, the order applies")
        << "'no where here'" << false << "no  where here";
    // Here the character dropped after "where" is the closing quote. What remains is 'some where
    // "Lugar", ... with no quote to end the literal, so the server cannot parse it.
    QTest::newRow("quote after where: the server refuses, the statement comes back")
        << "'somewhere'" << true << "somewhere";
}

void PesquisaGlobalTest::literalWithWhereCutAtFirstOccurrence()
{
    QFETCH(QString, literal);
    QFETCH(bool, refused);
    QFETCH(QString, shown);
    m_dialog->WordSearch = false;
    const QString sql =
        QStringLiteral("SELECT %1 \"Lugar\", CODIGO_OBJETO_CUSTO \"Código\", DESCRICAO "
                       "\"Descrição\"\nFROM KORVA_GER.OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO_PAI "
                       "= :Pai")
            .arg(literal);
    m_dialog->Query->setSqlText(sql);
    m_dialog->Query->paramByName(QStringLiteral("Pai")).setAsInteger(2);
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        // Kept line by line, to prove that a refused sort puts back exactly the caller's
        // statement.
        const QStringList before = m_dialog->Query->sql();
        // The literal takes column 0, so the description is column 2, and codes() below is told to
        // read column 1.
        LookupFixture::clickTitle(m_dialog->DBGrid1, 2);
        QVERIFY(m_dialog->isVisible());
        QVERIFY(m_dialog->Query->isActive());
        QCOMPARE(m_dialog->Query->valueAt(0, 0).toString(), shown);
        if (refused) {
            QCOMPARE(m_fixture->takeMessages(), QStringList{QStringLiteral("Erro no filtro!")});
            QCOMPARE(m_dialog->Query->sql(), before);
            // The statement has no order of its own, so these are the rows as first shown; the
            // refused sort must not have disturbed them.
            QCOMPARE(LookupFixture::codes(m_dialog->Query, 1), (QList<int>{21, 22}));
        } else {
            QVERIFY(m_fixture->takeMessages().isEmpty());
            QCOMPARE(LookupFixture::codes(m_dialog->Query, 1), (QList<int>{22, 21}));
        }
        QCOMPARE(m_dialog->Query->paramByName(QStringLiteral("Pai")).value().toInt(), 2);
        // No wait cursor may be left over, on the refused path as well as on the successful one.
        QCOMPARE(platform::app::WaitCursor::depth(), 0);
        m_dialog->reject();
    });
    m_dialog->Open();
    QVERIFY(!driver.leftOpen());
    QVERIFY(m_fixture->takeErrors().isEmpty()); // the refusal ends silently after its message
}

void PesquisaGlobalTest::cancelKeepsResults()
{
    ModalDriver first(m_dialog);
    first.whenShown([&] {
        QTest::keyClick(m_dialog->DBGrid1, Qt::Key_Down);
        // Model indexes count from 0 while ResultField counts from 1, so this cell is the second
        // row's description: code 2, "Comercial". The double click confirms that row.
        LookupFixture::doubleClick(m_dialog->DBGrid1, m_dialog->DBGrid1->model()->index(1, 1));
    });
    m_dialog->ResultField = 2;
    QCOMPARE(m_dialog->Open().toString(), QStringLiteral("Comercial")); // codes 1, 2, 3, 11, ...
    QVERIFY(!first.leftOpen());
    QCOMPARE(m_dialog->GetResults(1).toInt(), 2);
    QCOMPARE(m_dialog->GetResults(2).toString(), QStringLiteral("Comercial"));

    ModalDriver second(m_dialog);
    second.whenShown([&] {
        QTest::keyClick(m_dialog->DBGrid1, Qt::Key_End);
        QTest::mouseClick(m_dialog->B_Cancela, Qt::LeftButton);
    });
    QVERIFY(m_dialog->Open().isNull());
    QVERIFY(!second.leftOpen());
    // Cancelling leaves GetResults() on the last confirmed row. A caller has to go by the null
    // from Open() to notice a cancel, because the results alone still look like a choice.
    QCOMPARE(m_dialog->GetResults(1).toInt(), 2);
    QCOMPARE(m_dialog->GetResults(2).toString(), QStringLiteral("Comercial"));
}

void PesquisaGlobalTest::keys()
{
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Escape); // nothing
        QVERIFY(m_dialog->isVisible());
        // Mode 1 from init() turns this into "%TESOUR%", which matches code 112 alone. That makes
        // it the case for checking that a single match is not confirmed by itself.
        QTest::keyClicks(m_dialog->Word_Search, QStringLiteral("tesour"));
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return); // searches, then the grid
        QCOMPARE(LookupFixture::codes(m_dialog->Query), (QList<int>{112}));
        QCOMPARE(m_dialog->focusWidget(), m_dialog->DBGrid1);
        QVERIFY(m_dialog->isVisible()); // no confirmation by itself
        m_dialog->Word_Search->setText(QStringLiteral("vendas"));
        // Setting the text does not search. F3 does, even though the focus is in the grid and not
        // in the search box.
        QTest::keyClick(m_dialog->DBGrid1, Qt::Key_F3);
        QCOMPARE(LookupFixture::codes(m_dialog->Query), (QList<int>{21, 22}));
        QTest::keyClick(m_dialog->DBGrid1, Qt::Key_Down);
        // Down has moved from 21 to 22, and Return in the grid confirms the current row, whereas
        // in the search box it starts a search.
        QTest::keyClick(m_dialog->DBGrid1, Qt::Key_Return); // OK
    });
    QCOMPARE(m_dialog->Open().toInt(), 22);
    QVERIFY(!driver.leftOpen());
}

void PesquisaGlobalTest::plainPickListFeedsNothing()
{
    m_dialog->WordSearch = false;
    // The statement from init() still contains :WordSearch, but with the flag off the dialog must
    // not fill it. The caller binds it, and that value has to survive both the opening and F3.
    m_dialog->Query->paramByName(QStringLiteral("WordSearch")).setAsString(QStringLiteral("LOJA%"));
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        QVERIFY(!m_dialog->Panel1->isVisible());
        QVERIFY(!m_dialog->Pesquisar1->isEnabled());
        QCOMPARE(m_dialog->focusWidget(), m_dialog->DBGrid1);
        QCOMPARE(LookupFixture::codes(m_dialog->Query), (QList<int>{211, 212})); // the caller's value
        QTest::keyClick(m_dialog->DBGrid1, Qt::Key_F3);                          // disabled
        QCOMPARE(m_dialog->Query->paramByName(QStringLiteral("WordSearch")).value().toString(),
                 QStringLiteral("LOJA%"));
        QTest::keyClick(m_dialog->DBGrid1, Qt::Key_Escape);
    });
    QVERIFY(m_dialog->Open().isNull());
    QVERIFY(!driver.leftOpen());
}

void PesquisaGlobalTest::wordTooLongRefusedWithMessage()
{
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        // Past what SQLite takes as a LIKE pattern ("pattern too complex").
        m_dialog->Word_Search->setText(QString(60000, QLatin1Char('a')));
        // The word is refused before any statement runs: one message naming the limit, no server
        // error, and the rows of the opening search left in place.
        QTest::mouseClick(m_dialog->B_Pesquisa, Qt::LeftButton);
        const QStringList messages = m_fixture->takeMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].contains(QStringLiteral("no máximo 500 caracteres")));
        QVERIFY(m_fixture->takeErrors().isEmpty());
        QCOMPARE(m_dialog->Query->recordCount(), 12); // the rows stay
        // Exactly 500 characters is the upper boundary and must still be accepted.
        m_dialog->Word_Search->setText(QString(500, QLatin1Char('a')));
        QTest::mouseClick(m_dialog->B_Pesquisa, Qt::LeftButton); // the longest word is taken
        QVERIFY(m_fixture->takeErrors().isEmpty());
        QVERIFY(m_dialog->Query->isActive());
        // Active but empty means that the search ran and matched nothing. After a refusal the 12
        // earlier rows would still be there.
        QVERIFY(m_dialog->Query->isEmpty());
        m_dialog->reject();
    });
    m_dialog->Open();
    QVERIFY(!driver.leftOpen());
}

void PesquisaGlobalTest::rejectedStatementReportedAndDialogUsable()
{
    // The server refuses this statement when the dialog opens, yet the dialog must still appear
    // with an empty grid and exactly one reported error.
    m_dialog->Query->setSqlText(
        QStringLiteral("SELECT NADA FROM KORVA_GER.OBJETO_CUSTO WHERE X LIKE :WordSearch"));
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        QCOMPARE(m_fixture->takeErrors().size(), 1);
        QCOMPARE(m_dialog->DBGrid1->model()->rowCount(), 0);
        QCOMPARE(platform::app::WaitCursor::depth(), 0);
        // With no row to confirm, Return still has to close the dialog, and Open() then gives
        // null; the lambda makes no separate call to reject().
        QTest::keyClick(m_dialog->DBGrid1, Qt::Key_Return); // nothing to confirm
    });
    QVERIFY(m_dialog->Open().isNull());
    QVERIFY(!driver.leftOpen());
}
