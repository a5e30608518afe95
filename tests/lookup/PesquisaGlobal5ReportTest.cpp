/*
 * Exercises the multi-select lookup from its parameters to its answer. A test fills
 * parametrosPesquisa, queues a lambda with a ModalDriver and calls Open, which blocks until the
 * dialog closes and returns an optional list: no value after a cancel, an empty list when nothing
 * was ticked. Open also puts the parameters back to their defaults, so they must be filled again
 * before each call. Ticks are made through the sorted grid but read from the query, whose rows
 * keep the order of the result set. One fixture and one dialog serve the whole run, and init
 * clears the word, errors and messages between tests.
 */
#include "PesquisaGlobal5ReportTest.h"

#include "LookupFixture.h"
#include "ModalDriver.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "platform/app/Application.h"
#include "platform/app/Seams.h"
#include "platform/db/Query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <optional>

namespace {

// Company 1's branches with the marker first and the flag last: codes -1, 0, 1, 2, 3, 5 are
// active, 4 (Santos) is not.
const QString branches =
    QStringLiteral("SELECT 0 SEL, F.CODIGO_FILIAL \"Código\", E.RAZAO_SOCIAL \"Filial\", F.ATIVO\n"
                   "  FROM KORVA_FIS.FILIAL F, KORVA_FIS.EMPRESA E\n"
                   " WHERE F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA AND F.CODIGO_EMPRESA = 1\n"
                   " ORDER BY F.CODIGO_FILIAL");
// The text ATIVO appears nowhere in this statement, so it serves the cases where no state filter
// and no red rows may appear.
const QString costObjects = QStringLiteral(
    "SELECT 0 SEL, CODIGO_OBJETO_CUSTO \"Código\", DESCRICAO \"Descrição\" FROM KORVA_GER.OBJETO_CUSTO\n"
    "ORDER BY CODIGO_OBJETO_CUSTO");

bool atDefaults(const TParametrosPesquisa &p)
{
    // A freshly constructed object supplies the reference values, so a changed default needs no
    // change here. A new field does need its own comparison below, or a missed reset of it goes
    // unnoticed.
    const TParametrosPesquisa d;
    return p.Sql == d.Sql && p.ResultField == d.ResultField && p.DefaultField == d.DefaultField &&
           p.DefaultOperator == d.DefaultOperator && p.nomeCampoAtivo == d.nomeCampoAtivo &&
           p.Style == d.Style && p.utilizaMultiplasSelecao == d.utilizaMultiplasSelecao &&
           p.EscondeCheckAtivoInativo == d.EscondeCheckAtivoInativo;
}

// Ticks the row with code `code` with the space bar on its check box, as a user does.
void tick(TF_PesquisaGlobal5Report *dialog, int code)
{
    // Searches the proxy, not the query: after a click on a title the two have different row
    // orders, and the grid takes indexes of the proxy.
    QSortFilterProxyModel *order = dialog->GridOrder;
    for (int r = 0; r < order->rowCount(); ++r)
        if (order->index(r, 1).data(Qt::EditRole).toInt() == code) {
            // Column 1 identified the row, but the current cell must be in column 0, the marker,
            // for the space bar to reach the check box.
            dialog->cxGrid1->setCurrentIndex(order->index(r, 0));
            QTest::keyClick(dialog->cxGrid1, Qt::Key_Space);
            return;
        }
    // QFAIL records the failure and returns from this helper only; the calling test goes on.
    QFAIL(qPrintable(QStringLiteral("no row with code %1").arg(code)));
}

QList<int> ticked(platform::db::Query *query)
{
    QList<int> codes;
    // Walks the query's own rows, so the codes come out in result-set order whatever order they
    // were ticked or displayed in.
    for (int r = 0; r < query->recordCount(); ++r)
        if (query->valueAt(r, 0).toInt() == 1)
            codes << query->valueAt(r, 1).toInt();
    return codes;
}

} // namespace

PesquisaGlobal5ReportTest::PesquisaGlobal5ReportTest() = default;
PesquisaGlobal5ReportTest::~PesquisaGlobal5ReportTest() = default;

void PesquisaGlobal5ReportTest::initTestCase()
{
    m_fixture = std::make_unique<LookupFixture>();
    F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report;
    platform::app::Application::instance().own(F_PesquisaGlobal5Report);
    m_dialog = F_PesquisaGlobal5Report;
    // Checked on the untouched dialog, since the later tests take these defaults as the state that
    // Open must restore.
    QVERIFY(atDefaults(m_dialog->parametrosPesquisa));
}

void PesquisaGlobal5ReportTest::init()
{
    // The search word survives from one use to the next, and a leftover word would narrow the
    // first result of the following test.
    m_dialog->Word_Search->clear();
    m_fixture->takeErrors();
    m_fixture->takeMessages();
}

void PesquisaGlobal5ReportTest::cleanupTestCase()
{
    // Deleted while the fixture is still there; the global is cleared so that it does not point to
    // a deleted dialog.
    delete F_PesquisaGlobal5Report;
    F_PesquisaGlobal5Report = nullptr;
    m_fixture.reset();
}

void PesquisaGlobal5ReportTest::ativoRule_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("filter");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("errors");
    // Of the seven branches of company 1, Santos is inactive, which leaves 6 rows at first.
    QTest::newRow("an ATIVO column: active rows at first") << branches << true << 6 << 0;
    // The text rule also fires on a word: the result has no such column, the search fails.
    QTest::newRow("INATIVO in a literal only: the search reports the missing column")
        << QStringLiteral("SELECT CODIGO_OBJETO_CUSTO \"Código\", DESCRICAO \"Descrição\" FROM "
                          "KORVA_GER.OBJETO_CUSTO WHERE DESCRICAO <> 'inativo'")
        << true << 0 << 1;
    QTest::newRow("no ATIVO anywhere: no state filter") << costObjects << false << 12 << 0;
}

void PesquisaGlobal5ReportTest::ativoRule()
{
    QFETCH(QString, sql);
    QFETCH(bool, filter);
    QFETCH(int, rows);
    QFETCH(int, errors);
    // Set before Open, which reads the statement and derives nomeCampoAtivo from it; the lambda
    // sees the derived value before the reset on closing.
    m_dialog->parametrosPesquisa.Sql = sql;
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        QCOMPARE(m_dialog->parametrosPesquisa.nomeCampoAtivo, filter ? QStringLiteral("ATIVO") : QString());
        QCOMPARE(m_dialog->pnlAtivo->isVisible(), filter);
        QCOMPARE(m_dialog->DBGrid1->model()->rowCount(), rows);
        // Taken inside the lambda so that the one error expected for the literal case is consumed
        // by the row that causes it.
        QCOMPARE(m_fixture->takeErrors().size(), errors);
        QVERIFY(!m_dialog->pnlMultiplasSelecao->isVisible());
        QVERIFY(m_dialog->chkAtivos->isChecked());
        QVERIFY(!m_dialog->chkInativos->isChecked());
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Escape);
    });
    // An optional without a value is false, so this passes only for a cancelled use.
    QVERIFY(!m_dialog->Open());
    QVERIFY(!driver.leftOpen());
}

void PesquisaGlobal5ReportTest::stateBoxesBothAndNeither()
{
    m_dialog->parametrosPesquisa.Sql = branches;
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        QCOMPARE(LookupFixture::codes(m_dialog->Query, 1), (QList<int>{-1, 0, 1, 2, 3, 5}));
        // Each click on a box searches again: 6 active rows become 7 with both boxes ticked, as
        // Santos (4) joins them.
        QTest::mouseClick(m_dialog->chkInativos, Qt::LeftButton); // both: no state condition
        QCOMPARE(LookupFixture::codes(m_dialog->Query, 1), (QList<int>{-1, 0, 1, 2, 3, 4, 5}));
        QTest::mouseClick(m_dialog->chkInativos, Qt::LeftButton);
        // By now the inactive box is off again and the six active rows are back, so this click
        // removes the last state. The list checked after the message must be those same six rows.
        QTest::mouseClick(m_dialog->chkAtivos, Qt::LeftButton); // neither: a message, the rows stay
        QCOMPARE(m_fixture->takeMessages(),
                 QStringList{"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"});
        QCOMPARE(LookupFixture::codes(m_dialog->Query, 1), (QList<int>{-1, 0, 1, 2, 3, 5}));
        QVERIFY(m_fixture->takeErrors().isEmpty());
        QTest::keyClick(m_dialog->cxGrid1, Qt::Key_Escape);
    });
    QVERIFY(!m_dialog->Open());
    QVERIFY(!driver.leftOpen());

    // The boxes are reset at each showing; hidden boxes still filter the active rows.
    m_dialog->parametrosPesquisa.Sql = branches;
    // The statement is set again above because the previous Open reset all parameters. The flag
    // hides the boxes but not the panel around them, and the count of 6 shows that the active
    // filter still applies.
    m_dialog->parametrosPesquisa.EscondeCheckAtivoInativo = true;
    ModalDriver hidden(m_dialog);
    hidden.whenShown([&] {
        QVERIFY(m_dialog->pnlAtivo->isVisible());
        QVERIFY(!m_dialog->chkAtivos->isVisible());
        QVERIFY(m_dialog->chkAtivos->isChecked());
        QCOMPARE(m_dialog->Query->recordCount(), 6);
        m_dialog->reject();
    });
    QVERIFY(!m_dialog->Open());
    QVERIFY(!hidden.leftOpen());
}

void PesquisaGlobal5ReportTest::inactiveOnlyConfirmsItsOneRow()
{
    m_dialog->parametrosPesquisa.Sql = branches;
    m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        // The inactive box goes on first. In the other order both boxes would be off for a moment
        // and the dialog would show its message instead of searching.
        QTest::mouseClick(m_dialog->chkInativos, Qt::LeftButton);
        QTest::mouseClick(m_dialog->chkAtivos, Qt::LeftButton); // one row left: confirmed at once
    });
    // The lambda never confirms or cancels, so an answer here can only come from the dialog
    // closing itself on the single row.
    const std::optional<QStringList> answer = m_dialog->Open();
    QVERIFY(!driver.leftOpen());
    QVERIFY(answer);
    // One row left answers with its whole record, not with ticked keys: marker 0, code 4, the
    // name, and the flag 0 for inactive.
    QCOMPARE(*answer, (QStringList{"0", "4", "Comércio São João Filial Santos Ltda", "0"}));
}

void PesquisaGlobal5ReportTest::ticksAndMarkingButtons()
{
    m_dialog->parametrosPesquisa.Sql = branches;
    m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        QVERIFY(m_dialog->pnlMultiplasSelecao->isVisible());
        QCOMPARE(m_dialog->cxGrid1->model()->headerData(0, Qt::Horizontal).toString(), QString());
        QCOMPARE(m_dialog->cxGrid1->horizontalHeader()->sectionSize(0), 41);
        // Of the four columns, code and name remain in the list. The default field is the name,
        // hence "Filial" as the current text.
        QCOMPARE(m_dialog->ComboBox1->count(), 2); // neither the marker nor the flag is searched
        QCOMPARE(m_dialog->ComboBox1->currentText(), QStringLiteral("Filial"));
        QVERIFY(m_dialog->cxGrid1->isColumnHidden(3));
        tick(m_dialog, 2);
        tick(m_dialog, 5);
        QCOMPARE(ticked(m_dialog->Query), (QList<int>{2, 5}));
        // The marking buttons work through all rows, so the current record is noted here to check
        // that they come back to it.
        const int current = m_dialog->Query->recNo();
        QTest::mouseClick(m_dialog->b_InverterSelecao, Qt::LeftButton);
        // Inversion covers every row shown: with 2 and 5 ticked out of -1, 0, 1, 2, 3, 5, the
        // others become ticked.
        QCOMPARE(ticked(m_dialog->Query), (QList<int>{-1, 0, 1, 3}));
        QCOMPARE(m_dialog->Query->recNo(), current);
        QTest::mouseClick(m_dialog->b_SelecionarTodos, Qt::LeftButton);
        QCOMPARE(ticked(m_dialog->Query).size(), 6);
        QTest::mouseClick(m_dialog->b_DesmarcarTodos, Qt::LeftButton);
        QVERIFY(ticked(m_dialog->Query).isEmpty());
        tick(m_dialog, 3);
        // A new search starts from the caller's statement: no tick survives it.
        m_dialog->Word_Search->setText(QStringLiteral("ltda"));
        // The word fits all six names, so row 3 is still in the result. Its tick is gone because
        // the statement ran again, not because the row was filtered out.
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
        QCOMPARE(m_dialog->Query->recordCount(), 6);
        QVERIFY(ticked(m_dialog->Query).isEmpty());
        tick(m_dialog, 3);
        QTest::mouseClick(m_dialog->chkInativos, Qt::LeftButton); // so does a state box
        QVERIFY(ticked(m_dialog->Query).isEmpty());
        // The ticks never reached the server.
        QVERIFY(!m_dialog->Query->sqlText().contains(QLatin1String("UPDATE"), Qt::CaseInsensitive));
        // Counts the whole table, including the branch that does not belong to company 1.
        QCOMPARE(m_fixture->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.FILIAL")).toInt(), 8);
        m_dialog->reject();
    });
    QVERIFY(!m_dialog->Open());
    QVERIFY(!driver.leftOpen());
    QVERIFY(m_fixture->takeErrors().isEmpty());
}

void PesquisaGlobal5ReportTest::answers_data()
{
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QList<int>>("ticks");
    QTest::addColumn<QString>("finish"); // "enter", "double click" or "cancel"
    QTest::addColumn<std::optional<QStringList>>("expected");
    const QString campinas = QStringLiteral("Comércio São João Filial Campinas Ltda");
    // The grid is put on its first row, code -1, and without multiple selection the answer is that
    // row's four fields in column order.
    QTest::newRow("single: every field of the current row, as text")
        << false << "" << QList<int>{} << "enter"
        << std::optional<QStringList>({"0", "-1", "Posto Avançado Guarulhos Ltda", "1"});
    // The finish is empty because the search itself confirms: one match closes the dialog, even
    // with multiple selection on.
    QTest::newRow("multi, one row: every field, marker included")
        << true << "campinas" << QList<int>{} << "" << std::optional<QStringList>({"0", "1", campinas, "1"});
    // Ticked as 5 then 2 but answered as 2, 5, which is the order of the result set.
    QTest::newRow("multi, several rows: the ticked keys")
        << true << "" << QList<int>{5, 2} << "enter" << std::optional<QStringList>({"2", "5"});
    // Confirming without ticks gives a list that exists and is empty, unlike the cancel case
    // below, which gives no list.
    QTest::newRow("multi, nothing ticked: an empty list")
        << true << "" << QList<int>{} << "enter" << std::optional<QStringList>(QStringList{});
    // Row 3 is ticked beforehand and the double click falls on code 0; the answer holds both keys,
    // 0 first as in the result set.
    QTest::newRow("multi, double click ticks the row and confirms")
        << true << "" << QList<int>{3} << "double click" << std::optional<QStringList>({"0", "3"});
    QTest::newRow("cancel: nothing") << true << "" << QList<int>{2} << "cancel"
                                     << std::optional<QStringList>();
}

void PesquisaGlobal5ReportTest::answers()
{
    QFETCH(bool, multi);
    QFETCH(QString, word);
    QFETCH(QList<int>, ticks);
    QFETCH(QString, finish);
    QFETCH(std::optional<QStringList>, expected);
    m_dialog->parametrosPesquisa.Sql = branches;
    m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = multi;
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        for (const int code : ticks)
            tick(m_dialog, code);
        if (!word.isEmpty()) {
            m_dialog->Word_Search->setText(word);
            QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
            // Returns at once because the search has already confirmed; further keys or clicks
            // would go to a dialog that is closing.
            return;
        }
        if (finish == QLatin1String("double click")) {
            LookupFixture::doubleClick(m_dialog->cxGrid1, m_dialog->GridOrder->index(1, 2)); // code 0
        } else if (finish == QLatin1String("cancel")) {
            QTest::mouseClick(m_dialog->B_Cancela, Qt::LeftButton);
        } else {
            // Column 2 is chosen so that the current cell is not the check box.
            m_dialog->cxGrid1->setCurrentIndex(m_dialog->GridOrder->index(0, 2));
            QTest::keyClick(m_dialog->cxGrid1, Qt::Key_Return); // confirms without ticking
        }
    });
    const std::optional<QStringList> answer = m_dialog->Open();
    QVERIFY(!driver.leftOpen());
    // Comparing the optionals, not their contents, keeps an empty list and no answer apart.
    QCOMPARE(answer, expected);
    // Runs for each data row, so the reset is proved after confirming, cancelling and a double
    // click alike.
    QVERIFY(atDefaults(m_dialog->parametrosPesquisa));
    QVERIFY(!m_dialog->Query->isActive());
    QVERIFY(m_fixture->takeErrors().isEmpty());
}

void PesquisaGlobal5ReportTest::answerInResultSetOrderAfterResort()
{
    m_dialog->parametrosPesquisa.Sql = branches;
    m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
    // The fields count from zero with the marker as 0, so 2 is "Filial" and the answer consists of
    // names instead of codes.
    m_dialog->parametrosPesquisa.ResultField = 2; // the name
    ModalDriver driver(m_dialog);
    driver.whenShown([&] {
        // Descending by name, in the grid only: Posto, Indústria, Distribuidora, ...
        LookupFixture::clickTitle(m_dialog->cxGrid1, 2);
        // The first click sorts ascending, this one descending.
        LookupFixture::clickTitle(m_dialog->cxGrid1, 2);
        QCOMPARE(m_dialog->GridOrder->index(0, 1).data(Qt::EditRole).toInt(), -1);
        QCOMPARE(m_dialog->GridOrder->index(1, 1).data(Qt::EditRole).toInt(), 3);
        // The query still has its own order, since the titles sort the proxy only.
        QCOMPARE(LookupFixture::codes(m_dialog->Query, 1), (QList<int>{-1, 0, 1, 2, 3, 5}));
        // Three orders differ on purpose: ticked 3, -1, 1; shown -1, 3, 1; stored -1, 1, 3. The
        // answer below follows the stored one.
        for (const int code : {3, -1, 1})
            tick(m_dialog, code);
        QTest::keyClick(m_dialog->cxGrid1, Qt::Key_Return);
    });
    const std::optional<QStringList> answer = m_dialog->Open();
    QVERIFY(!driver.leftOpen());
    QCOMPARE(answer, std::optional<QStringList>({"Posto Avançado Guarulhos Ltda",
                                                 "Comércio São João Filial Campinas Ltda",
                                                 "Indústria Pão de Açúcar Ltda"}));
}

void PesquisaGlobal5ReportTest::cellColours()
{
    const QColor navy(0x0A, 0x24, 0x6A);
    auto colours = [&](int row) {
        // Reads GridModel beneath the sorting proxy, so the row numbers are those of the query.
        const QModelIndex i = m_dialog->GridModel->index(row, 2);
        return qMakePair(i.data(Qt::ForegroundRole).value<QColor>(),
                         i.data(Qt::BackgroundRole).value<QColor>());
    };
    m_dialog->parametrosPesquisa.Sql = branches;
    ModalDriver withState(m_dialog);
    withState.whenShown([&] {
        QTest::mouseClick(m_dialog->chkInativos, Qt::LeftButton); // every row: -1, 0, 1, 2, 3, 4, 5
        // No title has been clicked in this use, so row 2 of the proxy is also row 2 of the query,
        // as the next check confirms.
        m_dialog->cxGrid1->setCurrentIndex(m_dialog->GridOrder->index(2, 2));
        QCOMPARE(m_dialog->Query->recNo(), 2);
        QCOMPARE(colours(2), qMakePair(QColor(Qt::white), navy));     // focused
        QCOMPARE(colours(1), qMakePair(QColor(Qt::black), QColor())); // active
        QCOMPARE(colours(5), qMakePair(QColor(Qt::red), QColor()));   // inactive (code 4)
        // Moves the focus to the inactive row: its red must give way to white on navy, and the row
        // left behind must return to black without a background.
        m_dialog->cxGrid1->setCurrentIndex(m_dialog->GridOrder->index(5, 2));
        QCOMPARE(colours(5), qMakePair(QColor(Qt::white), navy)); // focused whatever its state
        QCOMPARE(colours(2), qMakePair(QColor(Qt::black), QColor()));
        // The Inactive group colours the selection while another window is active, so the
        // highlight has to be navy there as well.
        QCOMPARE(m_dialog->cxGrid1->palette().color(QPalette::Inactive, QPalette::Highlight), navy);
        m_dialog->reject();
    });
    QVERIFY(!m_dialog->Open());
    QVERIFY(!withState.leftOpen());

    m_dialog->parametrosPesquisa.Sql = costObjects;
    ModalDriver withoutState(m_dialog);
    withoutState.whenShown([&] {
        // The first row is current as soon as the dialog opens.
        QCOMPARE(colours(0).second, navy);
        QCOMPARE(colours(3), qMakePair(QColor(Qt::black), QColor())); // no flag column: never red
        m_dialog->reject();
    });
    QVERIFY(!m_dialog->Open());
    QVERIFY(!withoutState.leftOpen());
}

void PesquisaGlobal5ReportTest::parametersResetOnEveryWayOut_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("OK") << "ok";
    QTest::newRow("cancel button") << "cancel";
    QTest::newRow("window closed") << "close";
    QTest::newRow("a statement the server refuses: nothing, silently") << "refused";
    QTest::newRow("more columns than the grid holds: nothing, silently") << "wide";
    QTest::newRow("the first search confirms at once") << "first search";
}

void PesquisaGlobal5ReportTest::parametersResetOnEveryWayOut()
{
    QFETCH(QString, way);
    // A reference to the dialog's own member, so the atDefaults check at the end looks at what
    // Open left there and not at a copy.
    TParametrosPesquisa &p = m_dialog->parametrosPesquisa;
    // Filled by hand before each way out, to give Open values it has to put back.
    p.Sql = branches;
    p.ResultField = 2;
    p.DefaultField = 1;
    p.DefaultOperator = 1;
    p.Style = pgSingle;
    p.utilizaMultiplasSelecao = true;
    p.EscondeCheckAtivoInativo = true;
    if (way == QLatin1String("refused"))
        p.Sql = QStringLiteral("SELECT NADA FROM KORVA_FIS.NAO_EXISTE");
    // Twelve columns, the marker and A to K, are more than the grid takes.
    if (way == QLatin1String("wide"))
        p.Sql =
            QStringLiteral("SELECT 0 SEL, 1 A, 2 B, 3 C, 4 D, 5 E, 6 F, 7 G, 8 H, 9 I, 10 J, 11 K FROM DUAL");
    if (way == QLatin1String("first search")) {
        // Only one branch name contains this word, so the search made while opening leaves one row
        // and Open answers with no key pressed. The default field 2 points the search at the
        // names.
        m_dialog->Word_Search->setText(QStringLiteral("guarulhos")); // kept from an earlier use
        p.DefaultField = 2;
        p.DefaultOperator = 3;
    }

    // Closes whatever is still open, without a driver's timer outliving the use.
    QTimer closer;
    // A single shot, as Open is called once and the dialog needs closing at most once.
    closer.setSingleShot(true);
    connect(&closer, &QTimer::timeout, m_dialog, [&] {
        if (way == QLatin1String("ok"))
            QTest::mouseClick(m_dialog->B_OK, Qt::LeftButton);
        else if (way == QLatin1String("cancel"))
            QTest::mouseClick(m_dialog->B_Cancela, Qt::LeftButton);
        else
            m_dialog->close();
    });
    // Started before Open because Open blocks; the timer fires from the dialog's own event loop
    // after 50 ms.
    closer.start(50);
    const std::optional<QStringList> answer = m_dialog->Open();
    // When Open comes back earlier, as for a refused statement, the timer may still be running and
    // is cancelled here.
    closer.stop();
    // Just two ways give an answer; the button, the closed window and both unusable statements
    // must give none.
    QCOMPARE(answer.has_value(), way == QLatin1String("ok") || way == QLatin1String("first search"));
    // Position 1 of the record is the code, and -1 is Guarulhos.
    if (way == QLatin1String("first search"))
        QCOMPARE(answer->value(1), QStringLiteral("-1"));
    QVERIFY(atDefaults(p));
    QVERIFY(!m_dialog->Query->isActive());
    QVERIFY(m_fixture->takeErrors().isEmpty());
    // Together with the error check above this is what "silently" means in the data rows: neither
    // an error nor a message.
    QVERIFY(m_fixture->takeMessages().isEmpty());
}
