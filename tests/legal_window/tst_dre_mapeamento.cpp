// "Mapeamento da DRE" driven on the demo, on both servers: the rows, the filter and the search;
// a code chosen in the combo of the code column and written; the refusals with their reasons;
// confirming an unmapped account refused; pre-filled codes left unconfirmed; the list of a DRE
// line's accounts with its total.
#include "doubles/RecordingMessageBoxes.h"
#include "support/DemoServer.h"
#include "support/ReportFormRig.h"

#include "forms/controls/NumEdit.h"
#include "forms/print/U_Preview.h"
#include "platform/report/Report.h"
#include "platform/report/viewer/ReportViewer.h"
#include "reports/form/U_RelDemonstrativoResultadoAnual.h"

#include "reports/core/IncomeStatement.h"
#include "reports/core/IncomeStatementChoices.h"
#include "reports/legal/DreLegal.h"
#include "reports/legal/DreMapping.h"
#include "reports/legal/widgets/TF_DreContasLinha.h"
#include "reports/legal/widgets/TF_DreMapeamento.h"

#include "platform/app/Seams.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QMenu>
#include <QToolButton>

using platform::app::RecordingMessageBoxes;

namespace {

// Calls DreMapping::contas() anew each time and takes nothing from an open window, so what grava()
// wrote can be compared with something other than the grid itself.
QList<DreAccount> contasDoPlano()
{
    DreMapping::Parametros p;
    p.empresa = QStringLiteral("1");
    p.ano = 2025;
    return DreMapping::contas(p);
}

// Returns a pointer into the caller's list, or null when the classification is absent. The list
// must outlive the pointer: a temporary list is good only within the same expression. The tests
// dereference the result directly, so they must ask for accounts that the demo plan holds.
const DreAccount *conta(const QList<DreAccount> &contas, const QString &classificacao)
{
    for (const DreAccount &a : contas)
        if (a.classificacao == classificacao)
            return &a;
    return nullptr;
}

// Compares the text of the classification column in all the grid's rows, hidden or not, and gives
// -1 when none matches. Qt's item() returns null for row -1, so callers must name an account that
// has a row.
int linha(const TF_DreMapeamento &w, const QString &classificacao)
{
    for (int row = 0; row < w.grid->rowCount(); ++row)
        if (w.grid->item(row, TF_DreMapeamento::Classificacao)->text() == classificacao)
            return row;
    return -1;
}

// A failed statement ends the whole run through qFatal: with the set-up incomplete, the checks
// after it would mean nothing.
void exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        qFatal("%s", qPrintable(q.lastError().text()));
}

} // namespace

// QtTest calls init() and cleanup() around each test function, and around each data row of
// refusals(). The tests share only the message recorder: each one adopts its own demo, so a
// mapping changed or deleted in one is not carried in a member to the next.
class tst_DreMapeamento : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowsFilterAndSearch();
    void comboChoiceIsSaved();
    void refusals_data();
    void refusals();
    void preFillLeavesUnconfirmed();
    void accountsOfALine();
    void fromTheFormAndThePreview();

private:
    std::shared_ptr<RecordingMessageBoxes> m_boxes;
};

// A new recorder for each run makes the box counts start at zero, which checks such as "exactly
// one box" rely on.
void tst_DreMapeamento::init()
{
    m_boxes = std::make_shared<RecordingMessageBoxes>();
    platform::app::setMessages(m_boxes);
}

void tst_DreMapeamento::cleanup()
{
    platform::app::setMessages(nullptr);
}

void tst_DreMapeamento::rowsFilterAndSearch()
{
    // Adopted before the plan is read or the window built, as both need the database; being
    // declared first, it is also destroyed last, after the window.
    testserver::AdoptedDemo demo;
    int analiticas = 0;
    // Only analytic accounts have a row. Synthetic ones are in the plan too, so the expected count
    // is taken from the flag and not from the size of the list.
    for (const DreAccount &a : contasDoPlano())
        analiticas += a.analitica ? 1 : 0;
    TF_DreMapeamento w(QStringLiteral("1"), 2025);
    QCOMPARE(w.grid->rowCount(), analiticas);
    QCOMPARE(w.cbModelo->count(), 2);
    QCOMPARE(w.grid->item(linha(w, QStringLiteral("4.2.01.002.0001")), TF_DreMapeamento::Codigo)->text(),
             QStringLiteral("3.04.02"));
    QCOMPARE(w.grid->item(linha(w, QStringLiteral("4.2.01.002.0001")), TF_DreMapeamento::Linha)->text(),
             QStringLiteral("(−) Despesas gerais e administrativas"));
    // The demo is mapped and confirmed: nothing pending.
    w.ckPendentes->setChecked(true);
    QVERIFY(w.visiveis().isEmpty());
    w.ckPendentes->setChecked(false);
    // The account found has no such letters in its classification, so the search must also look at
    // other text of the row. Further down, the same box is given the start of a classification and
    // finds the two accounts below it.
    QTest::keyClicks(w.edPesquisa, QStringLiteral("alug"));
    QCOMPARE(w.visiveis(), QStringList{QStringLiteral("4.2.01.002.0001")});
    w.edPesquisa->clear();
    QTest::keyClicks(w.edPesquisa, QStringLiteral("4.2.02"));
    QCOMPARE(w.visiveis(),
             (QStringList{QStringLiteral("4.2.02.001.0001"), QStringLiteral("4.2.02.001.0002")}));
    w.edPesquisa->clear();
    // Unmapped, an account is pending.
    QVERIFY(w.defineCodigo(QStringLiteral("4.2.02.001.0002"), QString()));
    // An empty code was accepted as "no mapping", without a message box, and the one account it
    // cleared is now the whole pending list.
    w.ckPendentes->setChecked(true);
    QCOMPARE(w.visiveis(), QStringList{QStringLiteral("4.2.02.001.0002")});
    QVERIFY(m_boxes->shown.isEmpty());
}

// A double click opens the combo of the code column; the line chosen is the account's code,
// typed and confirmed, and "Gravar" writes it.
void tst_DreMapeamento::comboChoiceIsSaved()
{
    testserver::AdoptedDemo demo;
    TF_DreMapeamento w(QStringLiteral("1"), 2025);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const int row = linha(w, QStringLiteral("4.2.01.002.0001"));
    QTableWidgetItem *cell = w.grid->item(row, TF_DreMapeamento::Codigo);
    // Scrolling must come before the rectangle is read: visualItemRect() is in viewport
    // coordinates, which move with the scroll position.
    w.grid->scrollToItem(cell);
    const QRect r = w.grid->visualItemRect(cell);
    // An item view accepts a double click only on the index that was pressed before it; without
    // this first click the double click could count as a plain press and open no editor.
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(w.grid->viewport(), Qt::LeftButton, {}, r.center());
    // The cell editor is created as a child of the viewport, so it can be found there once the
    // double click has opened it.
    auto *combo = w.grid->viewport()->findChild<QComboBox *>();
    QVERIFY(combo);
    const int at = combo->findData(QStringLiteral("3.04.03"));
    // findData() gives -1 for a code that is not offered, and entry 0 is not one of the detail
    // lines, so a valid choice is above 0. The loop below starts at 1 for the same reason.
    QVERIFY(at > 0);
    // Every choice is a detail line of the model.
    for (int i = 1; i < combo->count(); ++i)
        QVERIFY(!combo->itemData(i).toString().contains(QLatin1Char('T')));
    // What choosing the line in the open list does.
    combo->setCurrentIndex(at);
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // signal has to be sent by hand.
    emit combo->activated(at);
    QCOMPARE(w.grid->item(row, TF_DreMapeamento::Codigo)->text(), QStringLiteral("3.04.03"));
    QCOMPARE(w.grid->item(row, TF_DreMapeamento::Origem)->text(), DreMapping::Digitado);
    // The account is already confirmed by the choice, yet still counts as pending because it is
    // not written: 1 before grava(), 0 after it.
    QCOMPARE(w.pendentes(), 1);
    QVERIFY(w.grava());
    QCOMPARE(w.pendentes(), 0);
    // Kept in a variable because the pointer taken from it is used over several statements.
    const QList<DreAccount> planoGravada = contasDoPlano();
    const DreAccount *gravada = conta(planoGravada, QStringLiteral("4.2.01.002.0001"));
    QCOMPARE(gravada->codAgl, QStringLiteral("3.04.03"));
    QCOMPARE(gravada->origem, DreMapping::Digitado);
    QVERIFY(gravada->confirmado);
    QCOMPARE(m_boxes->shown.size(), 1);
    QVERIFY(m_boxes->shown.first().text.startsWith(QStringLiteral("Mapeamento gravado: 1 conta(s)")));
}

// Each row pairs one bad value with a good one. The first two give a valid account a code that is
// a total or does not exist; the last two give the valid code 3.04.02 to an account that cannot
// take it.
void tst_DreMapeamento::refusals_data()
{
    QTest::addColumn<QString>("classificacao");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("a total") << "4.2.01.002.0001"
                             << "3.T04"
                             << "O código 3.T04 (LUCRO BRUTO) é um total";
    QTest::newRow("no line of the model") << "4.2.01.002.0001"
                                          << "3.99.99"
                                          << "O código 3.99.99 não é uma linha";
    QTest::newRow("a synthetic account") << "4.2.01.002"
                                         << "3.04.02"
                                         << "A conta 4.2.01.002 (DESPESAS COM OCUPAÇÃO) é sintética";
    QTest::newRow("a balance-sheet account") << "1.1.01.001.0001"
                                             << "3.04.02"
                                             << "A conta 1.1.01.001.0001 não é uma conta de resultado";
}

// Only the start of the message is compared, so the text after the reason may change. A refusal
// must show exactly one box, leave nothing pending and keep the code 3.04.02 in the grid.
void tst_DreMapeamento::refusals()
{
    QFETCH(QString, classificacao);
    QFETCH(QString, codigo);
    QFETCH(QString, motivo);
    testserver::AdoptedDemo demo;
    TF_DreMapeamento w(QStringLiteral("1"), 2025);
    QVERIFY(!w.defineCodigo(classificacao, codigo));
    QCOMPARE(m_boxes->shown.size(), 1);
    QVERIFY2(m_boxes->shown.first().text.startsWith(motivo), qPrintable(m_boxes->shown.first().text));
    QCOMPARE(w.pendentes(), 0);
    const int row = linha(w, QStringLiteral("4.2.01.002.0001"));
    QCOMPARE(w.grid->item(row, TF_DreMapeamento::Codigo)->text(), QStringLiteral("3.04.02"));
}

// Unmapped accounts get the rules' codes, unconfirmed; an unmapped account cannot be confirmed.
void tst_DreMapeamento::preFillLeavesUnconfirmed()
{
    testserver::AdoptedDemo demo;
    // Done before the window is built, so that it opens on accounts with no mapping; an unmapped
    // account is what the refusal below needs.
    exec(demo.connection(), QStringLiteral("DELETE FROM KORVA_FIS.DRE_MAPEAMENTO WHERE CODIGO_EMPRESA = 1"));
    TF_DreMapeamento w(QStringLiteral("1"), 2025);
    const int row = linha(w, QStringLiteral("5.1.01.001.0002"));
    QTableWidgetItem *confirmado = w.grid->item(row, TF_DreMapeamento::Confirmado);
    // Setting the state from code emits itemChanged just as a click does, so the window can answer
    // with its message and take the tick back.
    confirmado->setCheckState(Qt::Checked);
    QCOMPARE(m_boxes->shown.size(), 1);
    QVERIFY(m_boxes->shown.first().text.contains(QStringLiteral("não tem código")));
    QCOMPARE(w.grid->item(row, TF_DreMapeamento::Confirmado)->checkState(), Qt::Unchecked);
    m_boxes->shown.clear();
    w.btPreencher->click();
    QCOMPARE(w.grid->item(row, TF_DreMapeamento::Codigo)->text(), QStringLiteral("3.06.02"));
    QCOMPARE(w.grid->item(row, TF_DreMapeamento::Origem)->text(), DreMapping::Preenchido);
    QCOMPARE(w.grid->item(row, TF_DreMapeamento::Confirmado)->checkState(), Qt::Unchecked);
    // Every row is pending here, as the rules' codes are neither confirmed nor written. The filter
    // switched on next stays on to the end, and the last check depends on that.
    QCOMPARE(w.pendentes(), w.grid->rowCount());
    w.ckPendentes->setChecked(true);
    QCOMPARE(w.visiveis().size(), w.grid->rowCount());
    // Confirmed by a click, written, the account is no longer pending.
    w.grid->item(row, TF_DreMapeamento::Confirmado)->setCheckState(Qt::Checked);
    QVERIFY(w.grava());
    QVERIFY(conta(contasDoPlano(), QStringLiteral("5.1.01.001.0002"))->confirmado);
    // Writing does not confirm by itself: this neighbour, never ticked, is still unconfirmed after
    // the same grava().
    QVERIFY(!conta(contasDoPlano(), QStringLiteral("5.1.01.001.0001"))->confirmado);
    QVERIFY(!w.visiveis().contains(QStringLiteral("5.1.01.001.0002")));
}

// The accounts of a line of the DRE, with their total equal to the line's amount; a double click
// asks for the account's "Razão da Conta".
void tst_DreMapeamento::accountsOfALine()
{
    testserver::AdoptedDemo demo;
    IncomeStatementChoices c;
    platform::db::Query q;
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Empresa"));
    q.open();
    // Goes through the whole result and takes the company from the record the query stands on when
    // the code is 1, since fromQuery() is given the query and not a row.
    for (q.first(); !q.eof(); q.next())
        if (q.fieldByName(QStringLiteral("Código")).asFloat() == 1)
            c.empresa = EmpresaEscolhida::fromQuery(q);
    c.filiais = {QStringLiteral("0")};
    c.anoTexto = QStringLiteral("2025");
    IncomeStatement statement;
    const DreLegalResult r = DreLegal::run(statement, c, DreModel::embutido(QStringLiteral("pratica")));
    QString pedido;
    // The callback only notes the account asked for, so the double click can be checked without
    // opening another report. The string is captured by reference and therefore declared before
    // the window.
    TF_DreContasLinha w(r, QStringLiteral("3.P4D"), [&pedido](const QString &conta) { pedido = conta; });
    const QList<DreAccount> contas = r.contasDaLinha(QStringLiteral("3.P4D"));
    // One row for each account plus the total, which comes last: with n accounts the total is at
    // row n, the index read below.
    QCOMPARE(w.grid->rowCount(), contas.size() + 1);
    const DreLegalLine *l = r.linha(QStringLiteral("3.P4D"));
    QCOMPARE(w.grid->item(int(contas.size()), 3)->text(),
             l->atual.magnitudeText() + QLatin1Char(' ') +
                 l->atual.letter(platform::money::Money::Zero::Digit));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect cell = w.grid->visualItemRect(w.grid->item(0, 0));
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w.grid->viewport(), Qt::LeftButton, {}, cell.center());
    // Row 0 was double-clicked, so this also checks that the grid keeps the order of
    // contasDaLinha().
    QCOMPARE(pedido, contas.first().classificacao);
}

// The form's button opens the mapping window; the statement preview's menu offers the DRE in
// either model and the mapping window, and its DRE entry opens the DRE's own preview.
void tst_DreMapeamento::fromTheFormAndThePreview()
{
    testserver::AdoptedDemo demo;
    platform::app::setMessages(nullptr);
    ReportFormRig rig(1);
    rig.leaveCompany();
    rig.form->NumEdit2->setValue(2025);
    // Stays at -1 if the timer finds no mapping window, which tells that case apart from a window
    // with an empty grid.
    int linhas = -1;
    // Queued before the click, because click() does not return until the modal window closes. The
    // timer fires inside the window's own event loop, reads the grid and closes it, which lets the
    // test go on.
    QTimer::singleShot(0, [&] {
        if (auto *w = qobject_cast<TF_DreMapeamento *>(QApplication::activeModalWidget())) {
            linhas = w->grid->rowCount();
            w->btFechar->click();
        }
    });
    QVERIFY(rig.form->B_MapeamentoDre);
    rig.form->B_MapeamentoDre->click();
    QCOMPARE(linhas, 16);

    QStringList entradas;
    QString texto;
    QTimer::singleShot(0, [&] {
        QPointer<TF_Preview> preview = qobject_cast<TF_Preview *>(QApplication::activeModalWidget());
        if (!preview)
            return;
        for (QAction *a : preview->callerActions())
            entradas << a->text();
        QAction *dre = preview->callerAction(QStringLiteral("DRE – Forma da Lei (Prática, CPC 26)"));
        // Without the entry the preview is still closed, or the modal run would never end; the
        // empty text then fails the checks at the end.
        if (!dre)
            return preview->reject();
        // Queued before trigger() so that it is waiting when the second preview starts its run. If
        // the active window is still the first preview it does nothing, and the text stays empty.
        QTimer::singleShot(0, [&, preview] {
            auto *outro = qobject_cast<TF_Preview *>(QApplication::activeModalWidget());
            if (!outro || outro == preview)
                return;
            platform::report::Report *report = outro->ppViewer1->report();
            // Pages can still be in the making when the preview shows, so generation is completed
            // before their texts are read.
            report->finishGeneration();
            QStringList texts;
            for (const platform::report::Page &page : report->pages())
                for (const auto &t : page.texts)
                    texts << t.text;
            texto = texts.join(QLatin1Char('\n'));
            outro->reject();
        });
        dre->trigger();
        preview->reject();
    });
    rig.form->B_Visualiza->click();
    QVERIFY2(rig.errors.isEmpty(), qPrintable(rig.errors.join(QLatin1Char('\n'))));
    QVERIFY(entradas.contains(QStringLiteral("DRE – Forma da Lei (Lei 6.404, art. 187)")));
    QVERIFY(entradas.contains(QStringLiteral("Mapeamento da DRE")));
    QVERIFY2(texto.contains(QStringLiteral("DRE – Forma da Lei")), qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("Prática (CPC 26)")));
    QVERIFY(texto.contains(QStringLiteral("Diferença (DRE menos Resultado): confere")));
}

// The whole suite runs once for each server with a new test object each time, while the single
// QApplication outlives all the passes.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return testserver::forEachServer([&] {
        tst_DreMapeamento test;
        return QTest::qExec(&test, argc, argv);
    });
}
#include "tst_dre_mapeamento.moc"
