/*
 * Drives one shared lookup dialog through its own widgets and compares the rows its query returns,
 * or the key Open answers, with known codes. Open blocks until the dialog closes, so each use
 * first gives a ModalDriver the lambda that types, clicks and checks while the dialog is up.
 * searchCount wraps that cycle for the data-driven searches; the remaining tests write their own
 * lambda. The fixture and the dialog live for the whole run, so init clears the word, the case
 * mode and any recorded errors before every test and every data row.
 */
#include "PesquisaGlobal2Test.h"

#include "LookupFixture.h"
#include "ModalDriver.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "platform/app/Application.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// The codes 1 to 6 are what the expected lists refer to. Rows 1 to 3 differ in letter case, 4 and
// 5 differ only where an underscore may act as a wildcard, and 6 has a null name, which no search
// on the name may return.
const QString names = QStringLiteral("SELECT 1 \"Código\", 'Comercial Açaí' \"Nome\" FROM DUAL "
                                     "UNION ALL SELECT 2, 'COMERCIAL AÇAÍ' FROM DUAL "
                                     "UNION ALL SELECT 3, 'comercial' FROM DUAL "
                                     "UNION ALL SELECT 4, 'Loja_Centro' FROM DUAL "
                                     "UNION ALL SELECT 5, 'LojaXCentro' FROM DUAL "
                                     "UNION ALL SELECT 6, NULL FROM DUAL");

// Unscoped, so int() turns a mode into the plain int that the data column and QFETCH both use; the
// two types must agree or the fetch fails.
enum { upper, lower, same };

} // namespace

PesquisaGlobal2Test::PesquisaGlobal2Test() = default;
PesquisaGlobal2Test::~PesquisaGlobal2Test() = default;

void PesquisaGlobal2Test::initTestCase()
{
    // The fixture comes before the dialog, and cleanupTestCase takes them down in the opposite
    // order.
    m_fixture = std::make_unique<LookupFixture>();
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2;
    platform::app::Application::instance().own(F_PesquisaGlobal2);
    m_dialog = F_PesquisaGlobal2;
}

void PesquisaGlobal2Test::init()
{
    // A word or a case mode left by the previous test would still be in the dialog, which is
    // created once in initTestCase.
    m_dialog->Word_Search->clear();
    m_dialog->RadioMaiuscula->setChecked(true);
    // Takes away errors recorded earlier, so that a later isEmpty() check speaks for the current
    // row alone.
    m_fixture->takeErrors();
}

void PesquisaGlobal2Test::cleanupTestCase()
{
    // The dialog goes while the fixture still exists, and the global pointer is cleared so that
    // nothing can reach the deleted object through it.
    delete F_PesquisaGlobal2;
    F_PesquisaGlobal2 = nullptr;
    m_fixture.reset();
}

int PesquisaGlobal2Test::searchCount(const QString &sql, int caseMode, const QString &operador,
                                     const QString &word, QList<int> *codes)
{
    // Stays -1 when the search leaves no active result, which keeps a failed search apart from one
    // that found 0 rows.
    int count = -1;
    ModalDriver driver(m_dialog);
    // Runs inside Open's modal loop; the captures by reference are valid because Open does not
    // return to this function before the dialog is closed.
    driver.whenShown([&] {
        (caseMode == upper   ? m_dialog->RadioMaiuscula
         : caseMode == lower ? m_dialog->RadioMinuscula
                             : m_dialog->RadioIdentico)
            ->setChecked(true);
        // The operator is chosen after the dialog is shown and so replaces the default that Open
        // was given below.
        m_dialog->ComboBox2->setCurrentText(operador);
        m_dialog->Word_Search->setText(word);
        QTest::mouseClick(m_dialog->B_Pesquisa, Qt::LeftButton);
        if (m_dialog->Query->isActive()) {
            count = m_dialog->Query->recordCount();
            if (codes)
                for (int r = 0; r < count; ++r)
                    *codes << m_dialog->Query->valueAt(r, 0).toInt();
        }
        // The codes are copied out before this line, while the dialog and its result are still
        // open.
        m_dialog->reject();
    });
    m_dialog->Open(sql, 1, 2, 1, pgWordSearch);
    return count;
}

void PesquisaGlobal2Test::caseModes_data()
{
    QTest::addColumn<int>("caseMode");
    QTest::addColumn<QString>("operador");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<bool>("needsUnicodeServer");
    QTest::newRow("upper: any case of the word") << int(upper) << "Contendo"
                                                 << "comercial" << QList<int>{1, 2, 3} << false;
    QTest::newRow("lower: any case of the word") << int(lower) << "Iniciado"
                                                 << "COMERCIAL" << QList<int>{1, 2, 3} << false;
    QTest::newRow("identical: lower case only") << int(same) << "Contendo"
                                                << "comercial" << QList<int>{3} << false;
    QTest::newRow("identical: upper case only") << int(same) << "Iniciado"
                                                << "COMERCIAL" << QList<int>{2} << false;
    QTest::newRow("identical: mixed case matches nothing") << int(same) << "Contendo"
                                                           << "Comercial a" << QList<int>{} << false;
    // With the operator for word endings, "a_Centro" fits both Loja_Centro and LojaXCentro: the
    // underscore takes any one character, so codes 4 and 5 are expected.
    QTest::newRow("identical: underscore stays a wildcard") << int(same) << "Finalizado"
                                                            << "a_Centro" << QList<int>{4, 5} << false;
    QTest::newRow("identical: accented word as typed") << int(same) << "Finalizado"
                                                       << "Açaí" << QList<int>{1} << false;
    QTest::newRow("relational operator on the column") << int(same) << "="
                                                       << "comercial" << QList<int>{3} << false;
    // The last column is true for this row and the next because their result depends on the server
    // folding ç and í, not just the letters A to Z.
    QTest::newRow("upper: accented lower-case letters match too") << int(upper) << "Contendo"
                                                                  << "açaí" << QList<int>{1, 2} << true;
    QTest::newRow("lower: accented upper-case letters match too") << int(lower) << "Finalizado"
                                                                  << "AÇAÍ" << QList<int>{1, 2} << true;
}

void PesquisaGlobal2Test::caseModes()
{
    QFETCH(int, caseMode);
    QFETCH(QString, operador);
    QFETCH(QString, word);
    QFETCH(QList<int>, expected);
    QFETCH(bool, needsUnicodeServer);
    // Asks the server itself to fold one accented letter each way. A server that leaves them alone
    // fails here, and QCOMPARE returns before the search can give a misleading row count.
    if (needsUnicodeServer)
        QCOMPARE(m_fixture->scalar(QStringLiteral("SELECT UPPER('ç') || LOWER('Ç')")).toString(),
                 QStringLiteral("Çç"));
    QList<int> codes;
    // This call also fills codes, so it has to come before the comparison of the lists. Comparing
    // both count and list catches a search that left no result at all: it gives -1, while the list
    // would be empty just as for a word without matches.
    QCOMPARE(searchCount(names, caseMode, operador, word, &codes), expected.size());
    QCOMPARE(codes, expected);
    QVERIFY(m_fixture->takeErrors().isEmpty());
}

// PostgreSQL's LIKE escapes with a backslash; typed in a word it is a letter, as on the others.
void PesquisaGlobal2Test::backslashIsALetter_data()
{
    QTest::addColumn<int>("caseMode");
    QTest::addColumn<QString>("operador");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("inside the word") << int(same) << "Contendo"
                                     << "C:\\d" << QList<int>{1};
    QTest::newRow("inside the word, upper case") << int(upper) << "Iniciado"
                                                 << "c:\\D" << QList<int>{1};
    QTest::newRow("at the end of the word") << int(same) << "Finalizado"
                                            << "dados\\" << QList<int>{2};
    // C++ halves the backslashes: the word typed is two of them, and only code 4, whose name
    // starts with two, contains that pair.
    QTest::newRow("doubled") << int(same) << "Contendo"
                             << "\\\\" << QList<int>{4};
    QTest::newRow("relational operator") << int(same) << "="
                                         << "C:\\dados" << QList<int>{1};
}

void PesquisaGlobal2Test::backslashIsALetter()
{
    QFETCH(int, caseMode);
    QFETCH(QString, operador);
    QFETCH(QString, word);
    QFETCH(QList<int>, expected);
    // Rows 1 to 3 hold the same letters with the backslash inside, at the end and absent, so a
    // backslash lost or moved by the search would return a different code.
    const QString paths = QStringLiteral("SELECT 1 \"Código\", 'C:\\dados' \"Nome\" FROM DUAL "
                                         "UNION ALL SELECT 2, 'C:dados\\' FROM DUAL "
                                         "UNION ALL SELECT 3, 'C:dados' FROM DUAL "
                                         "UNION ALL SELECT 4, '\\\\servidor' FROM DUAL");
    QList<int> codes;
    QCOMPARE(searchCount(paths, caseMode, operador, word, &codes), expected.size());
    QCOMPARE(codes, expected);
    QVERIFY(m_fixture->takeErrors().isEmpty());
}

void PesquisaGlobal2Test::hostileWordsChangeNothingButTheLiteral_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("expected");
    QTest::newRow("quote and OR") << "x' OR '1'='1" << 0;
    QTest::newRow("statement separator and delete") << "'; DELETE FROM KORVA_FIS.EMPRESA; --" << 0;
    QTest::newRow("comment closer") << "*/ OR 1=1 /*" << 0;
    QTest::newRow("line comment") << "-- x" << 0;
    QTest::newRow("parameter marker") << ":WordSearch" << 0;
    QTest::newRow("double-quoted name") << "\"Nome\"" << 0;
    // The statement has seven rows, one with a null name; the wildcard matches the other 6.
    QTest::newRow("percent sign is a wildcard") << "%" << 6;
    // Only the row added in the test, D'Ávila, contains an apostrophe.
    QTest::newRow("quote found in the data") << "'" << 1;
    QTest::newRow("backslash before a quote") << "\\' OR 1=1 --" << 0;
    QTest::newRow("backslash at the end") << "x\\" << 0;
}

void PesquisaGlobal2Test::hostileWordsChangeNothingButTheLiteral()
{
    QFETCH(QString, word);
    QFETCH(int, expected);
    // The doubled apostrophe is SQL's way of writing one inside a literal, so the stored name is
    // D'Ávila.
    const QString sql = names + QStringLiteral(" UNION ALL SELECT 7, 'D''Ávila' FROM DUAL");
    // Counted before and after the searches; the row with the DELETE would make the two numbers
    // differ if its text ever ran as a statement.
    const int companies = m_fixture->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA")).toInt();
    for (const int mode : {int(upper), int(same)}) {
        // Contains and "<>" complement each other: a word that broke out of its literal and made
        // the condition true would return more rows than expected here.
        QCOMPARE(searchCount(sql, mode, QStringLiteral("Contendo"), word), expected);
        QCOMPARE(searchCount(sql, mode, QStringLiteral("<>"), word), 6); // every non-null name differs
    }
    QCOMPARE(m_fixture->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA")).toInt(), companies);
    QVERIFY(m_fixture->takeErrors().isEmpty());
}

void PesquisaGlobal2Test::oneRowDoesNotConfirm()
{
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        QCOMPARE(m_dialog->ComboBox2->currentText(), QStringLiteral("Contendo"));
        QVERIFY(m_dialog->B_Pesquisa->isEnabled());
        QCOMPARE(m_dialog->focusWidget(), m_dialog->Word_Search);
        QTest::keyClicks(m_dialog->Word_Search, QStringLiteral("tesouraria"));
        // The first Return only searches, and with one row found the focus moves to the grid; the
        // second Return, sent to the grid, is what confirms code 112.
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_dialog->Query->recordCount(), 1);
        QCOMPARE(m_dialog->focusWidget(), m_dialog->DBGrid1);
        QTest::keyClick(m_dialog->DBGrid1, Qt::Key_Return);
    });
    QCOMPARE(m_dialog->Open(LookupFixture::costObjectStatement(), 1, 2, 1, pgWordSearch).toInt(), 112);
    QVERIFY(!driver.leftOpen());
}

void PesquisaGlobal2Test::enterInSearchPanelSearchesAndFocusesGrid()
{
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        m_dialog->Word_Search->setText(QStringLiteral("loja"));
        // Return is sent to a radio button, and further down to the column list, because the key
        // must search from any of these controls and not just from the word box.
        QTest::keyClick(m_dialog->RadioMinuscula, Qt::Key_Return);
        QCOMPARE(m_dialog->Query->recordCount(), 2);
        QCOMPARE(m_dialog->focusWidget(), m_dialog->DBGrid1);
        m_dialog->Word_Search->setText(QStringLiteral("vendas"));
        QTest::keyClick(m_dialog->ComboBox1, Qt::Key_Enter);
        QCOMPARE(m_dialog->Query->recordCount(), 2);
        QTest::keyClick(m_dialog->DBGrid1, Qt::Key_Escape);
    });
    // Escape ends the use with a null answer although two rows were found.
    QVERIFY(m_dialog->Open(LookupFixture::costObjectStatement(), 1, 2, 1, pgWordSearch).isNull());
    QVERIFY(!driver.leftOpen());
}

void PesquisaGlobal2Test::rowidIsAnOrdinaryColumn()
{
    if (LookupFixture::isPostgreSQL())
        QSKIP("Oracle and SQLite only: ROWID is their pseudo-column, PostgreSQL has none");
    // Open gets result field 2 and default field 1, counted from one with ROWID included, so the
    // column list must start on index 0, ROWID itself.
    const QString sql =
        QStringLiteral("SELECT ROWID, CODIGO_OBJETO_CUSTO \"Código\" FROM KORVA_GER.OBJETO_CUSTO");
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        QCOMPARE(m_dialog->ComboBox1->count(), 2);
        QCOMPARE(m_dialog->ComboBox1->currentIndex(), 0);
        QVERIFY(!m_dialog->DBGrid1->isColumnHidden(0));
        m_dialog->reject();
    });
    QVERIFY(m_dialog->Open(sql, 2, 1, 1, pgWordSearch).isNull());
}
