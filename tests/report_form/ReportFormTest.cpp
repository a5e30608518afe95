/*
 * Drives the report form with keys, focus changes, clicks and values set in its fields, and checks
 * what came out of it: documents started at the printer, message boxes shown, errors that reached
 * the exception handler. These are recorded and accumulate over a test, so later counts include
 * earlier actions. Leaving the company box is what fills the branch list, so tests that expect a
 * report do that first. A dialog blocks the call that opens it, so `whenModal` is queued
 * beforehand with what to do inside.
 */
#include "ReportFormTest.h"

#include "ReportFormSupport.h"

#include "forms/controls/NumEdit.h"
#include "forms/print/U_Preview.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "platform/Error.h"
#include "reports/form/U_RelDemonstrativoResultadoAnual.h"
#include "support/DemoServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using platform::report::Page;

void ReportFormTest::formOpens()
{
    FormRig rig;
    auto *form = rig.form;
    QCOMPARE(form->windowTitle(), QStringLiteral("Demonstrativo de Resultado Anual"));
    QCOMPARE(form->DBLookupComboBox1->currentText(), QStringLiteral("01 - Alfa Comércio Ltda"));
    QCOMPARE(form->DBLookupComboBox1->count(), 2);
    QCOMPARE(form->NumEdit2->text(), QStringLiteral("2024"));
    // The branch list stays empty until the company box is left; opening the form does not fill
    // it.
    QVERIFY(form->MemoFilial->toPlainText().isEmpty());
    QVERIFY(form->Label11->isVisible());
    QCOMPARE(form->Label11->text(), QStringLiteral("<Todos>"));
    QVERIFY(form->ckObjetosFilhos->isChecked());
    QVERIFY(!form->ckObjetosFilhos->isEnabled());
    QVERIFY(form->CheckBox1->isChecked());
    QVERIFY(!form->CheckBox2->isChecked());
    QVERIFY(!form->B_Exportar->isVisible());
    // A year out of range only beeps: the tooltip says the range.
    QCOMPARE(form->NumEdit2->toolTip(), QStringLiteral("Informe um ano entre 1980 e 9999."));
    QVERIFY(rig.errors.isEmpty());

    // The session's company missing from the list: the combo shows nothing.
    rig.fixture.exec(QStringLiteral("SELECT PKG_KORVA_SET_EMPRESA(2)"));
    // Called by hand to repeat the opening with the session now on company 2, which is not one of
    // the two listed.
    form->FormShow();
    QCOMPARE(form->DBLookupComboBox1->currentIndex(), -1);
}

void ReportFormTest::leavingTheCompanyFillsBranches()
{
    FormRig rig;
    auto *form = rig.form;
    rig.leaveCompany();
    QCOMPARE(form->MemoFilial->toPlainText(), QStringLiteral("0\n3\n5"));
    // The same company again keeps the user's edits.
    form->MemoFilial->setPlainText(QStringLiteral("3"));
    rig.leaveCompany();
    QCOMPARE(form->MemoFilial->toPlainText(), QStringLiteral("3"));
    // Another company replaces them (company 4 has no branches: the head office only).
    form->DBLookupComboBox1->setCurrentIndex(1);
    rig.leaveCompany();
    QCOMPARE(form->MemoFilial->toPlainText(), QStringLiteral("0"));
    QVERIFY(rig.errors.isEmpty());
}

void ReportFormTest::costObjectListEnablesChildren()
{
    FormRig rig;
    auto *form = rig.form;
    form->ckObjetosFilhos->setChecked(true);
    form->Memo->setFocus();
    QTest::keyClicks(form->Memo, QStringLiteral("20"));
    // The form looks at the list when the memo loses the focus, so the move to another field comes
    // before the checks.
    form->NumEdit2->setFocus();
    QVERIFY(form->ckObjetosFilhos->isEnabled());
    QVERIFY(form->ckObjetosFilhos->isChecked());
    QVERIFY(form->Label11->isHidden());
    // Unticked first, so the last checks show that an emptied list ticks the box again and does
    // not merely leave it.
    form->ckObjetosFilhos->setChecked(false);

    // Lines of blanks count as no cost object: the list is taken as empty.
    form->Memo->setPlainText(QStringLiteral("  \n \n"));
    form->Memo->setFocus();
    form->NumEdit2->setFocus();
    QVERIFY(!form->ckObjetosFilhos->isEnabled());
    QVERIFY(form->ckObjetosFilhos->isChecked());
    QVERIFY(form->Label11->isVisible());
}

void ReportFormTest::branchLookupAppendsTheChoice()
{
    FormRig rig;
    auto *form = rig.form;
    rig.leaveCompany();
    // The F3 key click returns only after the lookup has closed, so what happens in the dialog is
    // queued before it.
    whenModal([](QDialog *dialog) {
        auto *lookup = qobject_cast<TF_PesquisaGlobal5 *>(dialog);
        QVERIFY(lookup);
        QCOMPARE(lookup->Query->recordCount(), 3); // head office, 3 and 5 of company 1
        QTest::keyClicks(lookup->Word_Search, QStringLiteral("sul"));
        QTest::keyClick(lookup->Word_Search, Qt::Key_Return); // one match: confirmed at once
    });
    QTest::keyClick(form->MemoFilial, Qt::Key_F3);
    QCOMPARE(form->MemoFilial->toPlainText(), QStringLiteral("0\n3\n5\n5")); // duplicates are not checked

    // Cancelled, the lookup has to leave the list unchanged and give the focus back to it.
    whenModal([](QDialog *dialog) { dialog->reject(); });
    form->b_filial->click();
    QCOMPARE(form->MemoFilial->toPlainText(), QStringLiteral("0\n3\n5\n5"));
    QCOMPARE(form->focusWidget(), form->MemoFilial);
    QVERIFY(rig.errors.isEmpty());
}

void ReportFormTest::costObjectLookupByF3()
{
    FormRig rig;
    auto *form = rig.form;
    form->Memo->setFocus();
    whenModal([](QDialog *dialog) {
        auto *lookup = qobject_cast<TF_PesquisaGlobal5 *>(dialog);
        QCOMPARE(lookup->Query->recordCount(), 4);
        QTest::keyClicks(lookup->Word_Search, QStringLiteral("brica"));
        QTest::keyClick(lookup->Word_Search, Qt::Key_Return);
    });
    QTest::keyClick(form->Memo, Qt::Key_F3);
    QCOMPARE(form->Memo->toPlainText(), QStringLiteral("30"));
    // Other keys reach the memo.
    QTest::keyClick(form->Memo, Qt::Key_A);
    // The letter lands after the 30, so the cursor stood at the end of the inserted code.
    QCOMPARE(form->Memo->toPlainText(), QStringLiteral("30a"));
    QVERIFY(rig.errors.isEmpty());
}

void ReportFormTest::lookupStatementTakesTheCompanyAsInteger()
{
    DreFixture fixture;
    const QString text = TF_RelDemonstrativoResultadoAnual::statementPesquisaFilial(12);
    // The company code is written into the SQL as a number. With 0 the expression yields the row's
    // own company code; with 12 it yields 12. PostgreSQL has no built-in DECODE of this kind,
    // hence the CASE there.
    QVERIFY(text.contains(DreFixture::server() == testserver::ServerKind::PostgreSQL
                              ? QLatin1String("CASE WHEN 12 = 0 THEN F.CODIGO_EMPRESA ELSE 12 END")
                              : QLatin1String("DECODE( 12 ,0,F.CODIGO_EMPRESA, 12 )")));
    QVERIFY(!text.contains(QLatin1Char('{')));
}

void ReportFormTest::printButtonPrints()
{
    FormRig rig;
    auto *form = rig.form;
    rig.leaveCompany();
    form->CheckBoxImprimirCapa->setChecked(true);
    form->B_Imprime->click();
    QVERIFY2(rig.errors.isEmpty(), qPrintable(rig.errors.join(QLatin1Char('\n'))));
    QVERIFY(rig.boxes->shown.isEmpty());
    QCOMPARE(rig.printer->documentsStarted, 1);
    QCOMPARE(rig.printer->printedPages.size(), 2); // cover and lines
    QCOMPARE(form->layout().ppRelatorio->deviceType(), platform::report::DeviceType::Printer);
    const auto &pages = form->layout().ppRelatorio->pages();
    // The total is read from the last page and the city from the first, since the cover comes
    // before the lines.
    QCOMPARE(printed(pages.back(), QStringLiteral("lblTotalAnoAtual")), QStringLiteral("1.115,00"));
    QCOMPARE(printed(pages.front(), QStringLiteral("LabelCidadeCapa")), QStringLiteral("Cidade 1 - SP"));
    QVERIFY(!form->Q_Relatorio->isActive()); // the pages print from the run's result
}

void ReportFormTest::previewShowsAndReleasesTheWindow()
{
    FormRig rig;
    auto *form = rig.form;
    rig.leaveCompany();
    // A QPointer turns null when its object is deleted, which is how the test sees after the click
    // that the preview was destroyed and not merely hidden.
    QPointer<TF_Preview> seen;
    whenModal([&](QDialog *dialog) {
        seen = qobject_cast<TF_Preview *>(dialog);
        QVERIFY(seen);
        QCOMPARE(F_Preview, seen.data());
        QVERIFY(seen->isExecuted());
        // One page, as the cover option is off here.
        QCOMPARE(form->layout().ppRelatorio->pageCount(), 1);
    });
    form->B_Visualiza->click();
    QVERIFY2(rig.errors.isEmpty(), qPrintable(rig.errors.join(QLatin1Char('\n'))));
    QVERIFY(seen.isNull()); // released
    QVERIFY(!F_Preview);
    QCOMPARE(rig.printer->documentsStarted, 0);
}

void ReportFormTest::refusedBranchMessageAndFocus()
{
    FormRig rig;
    auto *form = rig.form;
    rig.leaveCompany();
    // Branch 3 exists and 42 does not: the whole run is refused, and the message names only the
    // bad code.
    form->MemoFilial->setPlainText(QStringLiteral("3\n42"));
    // The focus is put elsewhere first, so finding it on the branch list afterwards shows that the
    // form moved it.
    form->NumEdit2->setFocus();
    form->B_Imprime->click();
    QVERIFY2(rig.errors.isEmpty(), qPrintable(rig.errors.join(QLatin1Char('\n'))));
    QCOMPARE(rig.printer->documentsStarted, 0);
    QCOMPARE(rig.boxes->shown.size(), 1);
    QCOMPARE(rig.boxes->shown.first().kind, platform::app::MessageBoxes::Kind::Error);
    QCOMPARE(rig.boxes->shown.first().text,
             QStringLiteral("Filial (42) não cadastrada para empresa informada!"));
    QCOMPARE(rig.boxes->shown.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(form->focusWidget(), form->MemoFilial);
    QVERIFY(rig.errors.isEmpty()); // the abort is silent
    QCOMPARE(rig.printer->documentsStarted, 0);

    // The closing warning.
    form->MemoFilial->setPlainText(QStringLiteral("0"));
    form->CheckBox2->setChecked(true);
    form->NumEdit2->setValue(2023);
    form->B_Imprime->click();
    // Two boxes in all: the refusal above is still in the list.
    QCOMPARE(rig.boxes->shown.size(), 2);
    QCOMPARE(rig.boxes->shown.last().kind, platform::app::MessageBoxes::Kind::Warning);
    QCOMPARE(rig.boxes->shown.last().text, kClosingWarning);
    QVERIFY(rig.errors.isEmpty());
}

void ReportFormTest::badYearReachesTheErrorHandler()
{
    FormRig rig;
    auto *form = rig.form;
    rig.leaveCompany();
    form->MemoFilial->setPlainText(QStringLiteral("0"));
    // Set by code, not typed. The text is no whole year, and the failure it causes ends at the
    // exception handler as one error, with no document started.
    form->NumEdit2->setText(QStringLiteral("20,4"));
    form->B_Imprime->click();
    QCOMPARE(rig.errors.size(), 1);
    QCOMPARE(rig.printer->documentsStarted, 0);
    // The form stays usable.
    form->NumEdit2->setText(QStringLiteral("2024"));
    form->B_Imprime->click();
    // Still the one error from before: the second run added none.
    QCOMPARE(rig.errors.size(), 1);
    QCOMPARE(rig.printer->documentsStarted, 1);
}

void ReportFormTest::outOfRangeYearTypedThenClickedRunsNothing()
{
    FormRig rig;
    auto *form = rig.form;
    rig.leaveCompany();
    form->MemoFilial->setPlainText(QStringLiteral("0"));
    form->NumEdit2->setFocus();
    QVERIFY(form->NumEdit2->hasFocus());
    form->NumEdit2->selectAll();
    QTest::keyClicks(form->NumEdit2, QStringLiteral("205"));
    // `click()` does not move the focus the way a mouse press can, so the run is asked for while
    // 205, below the lowest year 1980, is still being edited.
    form->B_Imprime->click(); // without leaving the box first
    QCOMPARE(rig.printer->documentsStarted, 0);
    QVERIFY(rig.errors.isEmpty());
    QVERIFY(rig.boxes->shown.isEmpty());
    QVERIFY(form->NumEdit2->hasFocus());
    // The refused text stays selected, so the digits typed next replace it: the box then holds
    // 2024, not 2052024.
    QCOMPARE(form->NumEdit2->selectedText(), QStringLiteral("205"));
    QVERIFY(!form->isActionRunning());

    QTest::keyClicks(form->NumEdit2, QStringLiteral("2024"));
    form->B_Imprime->click();
    QCOMPARE(rig.printer->documentsStarted, 1);
}

namespace {
// Counts the document before it throws, so a test can tell a failed print from one never tried.
class BrokenPrinter : public platform::report::RecordingPrinter
{
public:
    QPainter *begin(const platform::report::PrintJob &) override
    {
        ++documentsStarted;
        throw platform::Error(QStringLiteral("impressora desligada"));
    }
};
} // namespace

void ReportFormTest::failingPrinterIsSilent()
{
    FormRig rig;
    const auto printer = std::make_shared<BrokenPrinter>();
    // Takes the place of the rig's printer; documents are therefore counted on `printer`, not on
    // `rig.printer`.
    platform::report::setPrinter(printer);
    rig.leaveCompany();
    rig.form->MemoFilial->setPlainText(QStringLiteral("0"));
    rig.form->B_Imprime->click();
    QCOMPARE(printer->documentsStarted, 1); // printing was attempted, and it failed
    QVERIFY(rig.errors.isEmpty());
    QVERIFY(rig.boxes->shown.isEmpty());
    QVERIFY(!rig.form->isActionRunning());
}

// Only the printer's own failures are silent: an error while the report is laid out for the
// printer reaches the exception handler like any handler's.
void ReportFormTest::generationErrorOnPrintingIsReported()
{
    FormRig rig;
    rig.leaveCompany();
    rig.form->MemoFilial->setPlainText(QStringLiteral("0"));
    // The handler throws while the report is being generated, before the printer is asked to
    // begin; that is why no document is counted below.
    const QMetaObject::Connection failing =
        QObject::connect(rig.form->layout().ppRelatorio, &platform::report::Report::beforePrint,
                         [] { throw platform::db::DatabaseError(QStringLiteral("conexão perdida")); });
    rig.form->B_Imprime->click();
    // Disconnected so that nothing done to the report later throws again.
    QObject::disconnect(failing);
    QCOMPARE(rig.printer->documentsStarted, 0);
    QCOMPARE(rig.errors, QStringList{QStringLiteral("conexão perdida")});
    QVERIFY(!rig.form->isActionRunning());
}

void ReportFormTest::userAllowedNoCompanyIsTold()
{
    // The demo's users are KORVA and OPERADOR; this one has no row among the permitted companies.
    testserver::AdoptedDemo demo(QStringLiteral("VISITANTE"));
    // The rig is not used, since it brings the hand-made fixture; the recorders are set up alone
    // on the demo. Declared before the form, they are destroyed after it.
    RecordedSeams seams;
    const QString message = QStringLiteral(
        "Nenhuma empresa está liberada para o usuário: não há empresa para emitir o relatório.");

    TF_RelDemonstrativoResultadoAnual form;
    form.show();
    QCOMPARE(form.DBLookupComboBox1->count(), 0);
    // Told once the form is on screen.
    QTRY_COMPARE(seams.boxes->shown.size(), 1);
    QCOMPARE(seams.boxes->shown.last().kind, platform::app::MessageBoxes::Kind::Warning);
    QCOMPARE(seams.boxes->shown.last().text, message);

    // Neither action runs: no empty report with a logo, no preview.
    bool previewed = false;
    // Keeps the test from hanging: if a preview opened, its modal loop would block the click, so
    // this timer, which also fires inside that loop, notes the preview and closes it.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (F_Preview) {
            previewed = true;
            F_Preview->close();
        }
    });
    closer.start();
    form.B_Visualiza->click();
    form.B_Imprime->click();
    // Gives queued events a turn before the checks that nothing happened.
    QCoreApplication::processEvents();
    QVERIFY(!previewed);
    QCOMPARE(seams.printer->documentsStarted, 0);
    // One box from the opening and one for each refused click: 1 + 2 = 3.
    QCOMPARE(seams.boxes->shown.size(), 3);
    QCOMPARE(seams.boxes->shown[1].text, message);
    QCOMPARE(seams.boxes->shown[2].text, message);
    QVERIFY2(seams.errors.isEmpty(), qPrintable(seams.errors.join(QLatin1Char('\n'))));
}

void ReportFormTest::noCompanyChosenRunsNothing()
{
    FormRig rig;
    auto *form = rig.form;
    // The session's company is not among the user's: the box shows none.
    rig.fixture.exec(QStringLiteral("SELECT PKG_KORVA_SET_EMPRESA(2)"));
    form->FormShow();
    QCOMPARE(form->DBLookupComboBox1->currentIndex(), -1);
    // Away from the company box, so that the later focus check shows the form sent the user there.
    form->NumEdit2->setFocus();
    form->B_Imprime->click();
    QCOMPARE(rig.printer->documentsStarted, 0);
    QCOMPARE(rig.boxes->shown.size(), 1);
    QCOMPARE(rig.boxes->shown.first().text, QStringLiteral("Informe a empresa."));
    QCOMPARE(form->focusWidget(), form->DBLookupComboBox1);
    QVERIFY(rig.errors.isEmpty());

    // Chosen, it runs.
    form->DBLookupComboBox1->setCurrentIndex(0);
    // Fills the branch list for the company just chosen, as a user leaving the box would.
    rig.leaveCompany();
    form->B_Imprime->click();
    QCOMPARE(rig.printer->documentsStarted, 1);
}
