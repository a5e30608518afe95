// The ECD windows driven with real key and mouse events on both servers: "Dados da ECD" refusing a
// NIRE of another state and saving a corrected one; "Validar ECD" listing an unmapped account and
// opening its drill-down and a J150 line's accounts on a double click; the DRE preview's menu
// offering the four ECD entries. KORVA_SCREENSHOTS=DIR keeps pictures of the windows.
#include "doubles/RecordingMessageBoxes.h"
#include "support/DemoServer.h"
#include "support/ReportFormRig.h"

#include "forms/controls/NumEdit.h"
#include "forms/print/U_Preview.h"
#include "platform/app/Seams.h"
#include "reports/form/U_RelDemonstrativoResultadoAnual.h"
#include "reports/legal/DreEcd.h"
#include "reports/legal/widgets/TF_Ecd.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using platform::app::RecordingMessageBoxes;

namespace {

/// A save dialog answering with a fixed path.
class FixedSaveDialog : public platform::app::SaveDialogs
{
public:
    explicit FixedSaveDialog(QString path) : m_path(std::move(path)) {}
    // Opens no dialog and ignores the parent: it keeps the name the caller proposed and returns
    // the fixed path at once, so the calling code runs on without an event loop.
    QString getSaveFileName(const Request &request, QWidget *) override
    {
        proposto = request.fileName;
        return m_path;
    }
    // Empty until a dialog has been asked for; afterwards the file name of the latest request.
    QString proposto;

private:
    QString m_path;
};

// Does nothing unless KORVA_SCREENSHOTS is set. The result of the save is not checked and the
// directory is not created, so a picture that can't be written never fails a test.
void guarda(QWidget &w, const QString &nome)
{
    const QString dir = qEnvironmentVariable("KORVA_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(dir + QLatin1Char('/') + nome);
}

} // namespace

class tst_EcdWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void companyData();
    void validationDrillDown();
    void exportAndImport();
    void previewEntries();

private:
    // Held here and by the message seam at once, so a test can read what was shown and queue
    // answers. The list grows through one test: the counts compared are running totals, not counts
    // per step.
    std::shared_ptr<RecordingMessageBoxes> m_boxes;
};

// Qt Test calls this before each test function; a new recorder makes every test count its messages
// from zero.
void tst_EcdWindow::init()
{
    m_boxes = std::make_shared<RecordingMessageBoxes>();
    platform::app::setMessages(m_boxes);
}

// Qt Test calls this after a failed test function too, so no recorder outlives its test.
void tst_EcdWindow::cleanup()
{
    platform::app::setMessages(nullptr);
}

void tst_EcdWindow::companyData()
{
    testserver::AdoptedDemo demo;
    TF_DadosEcd w(DreEcd::Dados::le(5));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.gridSignatarios->rowCount(), 2);
    guarda(w, QStringLiteral("ecd-dados.png"));
    // Typed keys go in at the cursor; selecting the old number first makes them replace it.
    w.edNire->selectAll();
    // The number begins with 35 while company 5's stored one begins with 41. The number accepted
    // further down differs from this one in that prefix alone, so the state is what gets it
    // refused.
    QTest::keyClicks(w.edNire, QStringLiteral("35200000099"));
    QTest::mouseClick(w.B_Grava, Qt::LeftButton);
    QCOMPARE(m_boxes->shown.size(), 1);
    QVERIFY2(m_boxes->shown.first().text.contains(QStringLiteral("UF PR")),
             qPrintable(m_boxes->shown.first().text));
    QVERIFY(w.isVisible());
    // Read again from the database: the refusal must leave the stored number alone, not just keep
    // the window open.
    QCOMPARE(DreEcd::Dados::le(5).nire, QStringLiteral("41200000005"));

    w.edNire->setFocus();
    w.edNire->selectAll();
    QTest::keyClicks(w.edNire, QStringLiteral("41200000099"));
    QTest::mouseClick(w.B_Grava, Qt::LeftButton);
    // Still the one message of the refusal: a successful save closes the window without a word.
    QCOMPARE(m_boxes->shown.size(), 1);
    QVERIFY(!w.isVisible());
    QCOMPARE(DreEcd::Dados::le(5).nire, QStringLiteral("41200000099"));
}

void tst_EcdWindow::validationDrillDown()
{
    testserver::AdoptedDemo demo;
    QSqlQuery q(demo.connection());
    QVERIFY2(q.exec(QStringLiteral(
                 "DELETE FROM KORVA_FIS.DRE_MAPEAMENTO WHERE CODIGO_CONTA_CONTABIL IN (SELECT "
                 "C.CODIGO_CONTA_CONTABIL FROM KORVA_FIS.CONTA_CONTABIL C WHERE C.CODIGO_EMPRESA = 1 "
                 "AND C.CLASSIFICACAO = '4.2.01.002.0001')")),
             qPrintable(q.lastError().text()));
    // Must come after the DELETE, since the findings are those of the mapping as it stands at the
    // export.
    const DreEcd::Exportacao e = DreEcd::exporta(1, DreModel::embutido(QStringLiteral("pratica")), 2025);
    QVERIFY(e.bloqueada());
    QString conta, linha;
    // The first callback receives a statement line's code, the second an account's. Each writes
    // its own string, so a finding sent to the wrong one shows in the comparisons at the end.
    TF_EcdValidacao w(
        e, [&](const QString &c) { linha = c; }, [&](const QString &c) { conta = c; });
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(50);
    guarda(w, QStringLiteral("ecd-validacao.png"));
    // -1 stands for "not found" and is checked before the rows are used, because item() returns
    // null for a row outside the grid.
    int semCodigo = -1, raiz = -1;
    for (int r = 0; r < w.grid->rowCount(); ++r) {
        if (w.grid->item(r, 0)->text() == QLatin1String("MAP-UNMAPPED"))
            semCodigo = r;
        if (w.grid->item(r, 0)->text() == QLatin1String("J-ROOT"))
            raiz = r;
    }
    QVERIFY(semCodigo >= 0 && raiz >= 0);
    QCOMPARE(w.grid->item(semCodigo, 1)->text(), QStringLiteral("Erro"));
    for (const int r : {semCodigo, raiz}) {
        // A row scrolled out of sight has its rectangle outside the viewport, where the click
        // would miss it.
        w.grid->scrollToItem(w.grid->item(r, 3));
        const QRect cell = w.grid->visualItemRect(w.grid->item(r, 3));
        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(w.grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    QCOMPARE(conta, QStringLiteral("4.2.01.002.0001"));
    QCOMPARE(linha, QStringLiteral("3"));
}

// "Exportar ECD (J150)" writes the file chosen (its name proposed) and names the choices it does
// not follow; "Importar ECD anterior" refuses another company's file with the reason, stores the
// company's own of the year before and, asked, opens "Dados da ECD" filled from it.
void tst_EcdWindow::exportAndImport()
{
    testserver::AdoptedDemo demo;
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("2024.txt"));
    auto dialog = std::make_shared<FixedSaveDialog>(arquivo);
    platform::app::setSaveDialogs(dialog);
    EcdJanelas::exporta(1, DreModel::embutido(QStringLiteral("pratica")), 2024, {}, {}, nullptr,
                        QStringLiteral("não segue: X"));
    // Taken out before the first check: a failing QCOMPARE returns from the function and would
    // leave the fixed dialog to the tests that follow.
    platform::app::setSaveDialogs(nullptr);
    QCOMPARE(dialog->proposto, QStringLiteral("12345678000195_2024_ECD_J150.txt"));
    QVERIFY(QFile::exists(arquivo));
    QCOMPARE(m_boxes->shown.size(), 1);
    QVERIFY(m_boxes->shown.last().text.contains(QStringLiteral("não segue: X")));

    // The file was exported for company 1, so importing it for company 5 must be refused and store
    // nothing.
    EcdJanelas::importa(5, 2025, arquivo, nullptr);
    QCOMPARE(m_boxes->shown.size(), 2);
    QVERIFY2(m_boxes->shown.last().text.contains(QStringLiteral("ECD anterior recusada")),
             qPrintable(m_boxes->shown.last().text));
    QVERIFY(!DreEcd::leAnterior(5, 2024));

    m_boxes->answers = {QMessageBox::Yes};
    int livro = 0;
    // Queued before the import because the modal window blocks the call; the timer fires inside
    // that window's event loop. If another window or none is active, livro stays 0 and the last
    // comparison fails.
    QTimer::singleShot(0, [&] {
        if (auto *w = qobject_cast<TF_DadosEcd *>(QApplication::activeModalWidget())) {
            livro = w->edNumOrd->value();
            w->reject();
        }
    });
    EcdJanelas::importa(1, 2025, arquivo, nullptr);
    // The file stays stored although the data window was rejected.
    QVERIFY(DreEcd::leAnterior(1, 2024));
    QCOMPARE(livro, DreEcd::Dados::le(1).numeroLivro(2025));
}

// The DRE's preview (from the statement preview's menu) offers the ECD entries; "Validar ECD"
// opens the validation window.
void tst_EcdWindow::previewEntries()
{
    testserver::AdoptedDemo demo;
    platform::app::setMessages(nullptr);
    ReportFormRig rig(1);
    rig.leaveCompany();
    rig.form->NumEdit2->setValue(2025);
    QStringList entradas;
    // -1 means the validation window never opened, 0 that it opened empty; the last check fails on
    // both.
    int achados = -1;
    // Each modal window blocks the call that opens it, so the timer that handles it is queued just
    // before that call. The chain runs inwards from statement preview to DRE preview to validation
    // window, and each window is closed as the calls return.
    QTimer::singleShot(0, [&] {
        QPointer<TF_Preview> preview = qobject_cast<TF_Preview *>(QApplication::activeModalWidget());
        if (!preview)
            return;
        QAction *dre = preview->callerAction(QStringLiteral("DRE – Forma da Lei (Prática, CPC 26)"));
        // Without the entry the preview must still be closed, or the click that opened it would
        // never return.
        if (!dre)
            return preview->reject();
        // The pointer is captured by copy, as it is local to the outer lambda, which may have
        // ended when this one runs.
        QTimer::singleShot(0, [&, preview] {
            QPointer<TF_Preview> outro = qobject_cast<TF_Preview *>(QApplication::activeModalWidget());
            // The same window still active means no second preview opened; the outer lambda closes
            // the first one itself.
            if (!outro || outro == preview)
                return;
            for (QAction *a : outro->callerActions())
                entradas << a->text();
            QAction *valida = outro->callerAction(QStringLiteral("Validar ECD"));
            if (valida) {
                QTimer::singleShot(0, [&] {
                    if (auto *v = qobject_cast<TF_EcdValidacao *>(QApplication::activeModalWidget())) {
                        achados = v->grid->rowCount();
                        v->accept();
                    }
                });
                valida->trigger();
            }
            outro->reject();
        });
        dre->trigger();
        preview->reject();
    });
    // Returns only when the preview has closed, so the values the timers collected are complete
    // below.
    rig.form->B_Visualiza->click();
    QVERIFY2(rig.errors.isEmpty(), qPrintable(rig.errors.join(QLatin1Char('\n'))));
    for (const char *nome : {"Exportar ECD (J150)", "Validar ECD", "Importar ECD anterior", "Dados da ECD"})
        QVERIFY2(entradas.contains(QString::fromUtf8(nome)), qPrintable(entradas.join(QLatin1Char(' '))));
    QVERIFY(achados >= 1); // LOC-INI-NO-PRIOR-ECD at least
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Each call gets a new test object, so no member carries over from one server's run to the
    // next.
    return testserver::forEachServer([&] {
        tst_EcdWindow test;
        return QTest::qExec(&test, argc, argv);
    });
}
#include "tst_ecd_window.moc"
