/*
 * Drives the export dialog with key presses and clicks, then checks the files written, the
 * messages shown and the errors that reach the application's handler. Every test but the last
 * builds a DialogRig, which shows the dialog without a modal loop, so that the test keeps control
 * between steps. The answers to message boxes and save dialogs are queued in the fixture's
 * recording doubles before the click that needs them. The last test goes through
 * exportar_relatorio and meets the dialog in its modal loop, from a timer.
 */
#include "export/ExportDialogTest.h"

#include "export/ExportFixture.h"
#include "export/XlsxReader.h"

#include "forms/base/C_Global_Form5.h"
#include "forms/print/C_Print_Form5.h"
#include "forms/print/U_RelatorioExportar.h"
#include "platform/app/Application.h"
#include "platform/db/QueryRowSource.h"
#include "platform/report/DataText.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using platform::app::MessageBoxes;

namespace {

// Ends a successful PDF save. An Excel save ends with a question about viewing the sheet instead.
const QString exportado = QStringLiteral("Relatório exportado com sucesso");
const QString sobrescrever =
    QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");

/// The dialog as exportar_relatorio sets it up, shown (not modal) over the fixture's dataset
/// and a one-band report of it; exceptions that reach the handler are kept in `errors`.
struct DialogRig
{
    // Declared first and therefore destroyed last: the report's row source and the dialog both
    // point to its query.
    ExportFixture fx;
    platform::report::Report report;
    QStringList errors;
    TF_RelatorioExportar *dialog = nullptr;

    DialogRig()
    {
        report.setRowSource(std::make_unique<platform::db::QueryRowSource>(&fx.query));
        report.detail().setHeight(5);
        report.detail().add<platform::report::DataText>(QStringLiteral("ppDBText1"), QRectF(0, 0, 60, 4),
                                                        QStringLiteral("CODIGO"));
        // Keeps the text of an exception for the test to compare. The lambda captures this, so it
        // must not stay installed longer than the rig lives.
        platform::app::Application::instance().setExceptionHandler(
            [this](std::exception_ptr error) { errors << platform::app::Application::messageOf(error); });
        dialog = createForm<TF_RelatorioExportar>();
        dialog->Q_Registro = &fx.query;
        dialog->ppRelatorio = &report;
        dialog->show();
        // Keyboard focus depends on an active window, so the rig waits for activation. A timeout
        // only prints a warning here; the focus check in typePath() is where it would show as a
        // failure.
        QApplication::setActiveWindow(dialog);
        if (!QTest::qWaitForWindowActive(dialog))
            qWarning("the dialog did not become active");
    }
    ~DialogRig()
    {
        // The dialog goes first, while the report and the query it points to still exist. The
        // handler is taken out next, before the members it writes to are destroyed.
        delete dialog;
        platform::app::Application::instance().setExceptionHandler({});
    }

    /// Chooses a format with the keyboard, as a user in the format box.
    void chooseFormat(int index)
    {
        dialog->cxComboFormaExportar->setFocus();
        // Home selects entry 0 whatever was chosen before, and each Down moves one entry on, so
        // index 1 ends on PDF.
        QTest::keyClick(dialog->cxComboFormaExportar, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(dialog->cxComboFormaExportar, Qt::Key_Down);
    }
    /// Tabs into the path box and types `path` over what is there.
    void typePath(const QString &path)
    {
        // Starting from the format box makes a single Tab enough to reach the path box, also on a
        // second call, when an earlier save has left the focus elsewhere.
        if (QApplication::focusWidget() != dialog->cxComboFormaExportar)
            dialog->cxComboFormaExportar->setFocus();
        QTest::keyClick(dialog->cxComboFormaExportar, Qt::Key_Tab);
        QLineEdit *box = dialog->caminho;
        QCOMPARE(QApplication::focusWidget(), box);
        // Clears the box first, since typed keys would otherwise be inserted into the text already
        // there.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, path);
    }
    // Despite its name, B_Localiza is the button with the caption "&Salvar".
    void save() { QTest::mouseClick(dialog->B_Localiza, Qt::LeftButton); }
    QStringList texts() const
    {
        QStringList t;
        for (const auto &shown : fx.boxes->shown)
            t << shown.text;
        return t;
    }
};

// Looks only at the five-byte signature that opens a PDF. A file that is missing or shorter gives
// false.
bool isPdf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
}

} // namespace

void ExportDialogTest::opensWithExcelAndEmptyPath()
{
    DialogRig rig;
    TF_RelatorioExportar *d = rig.dialog;
    QCOMPARE(d->windowTitle(), QStringLiteral("Exportar"));
    QCOMPARE(d->cxComboFormaExportar->currentText(), QStringLiteral("Excel"));
    QCOMPARE(d->cxComboFormaExportar->count(), 2);
    QCOMPARE(d->cxComboFormaExportar->itemText(1), QStringLiteral("PDF"));
    QVERIFY(d->caminho->text().isEmpty());
    QCOMPARE(d->B_Localiza->text(), QStringLiteral("&Salvar"));
    QCOMPARE(d->B_Localiza->toolTip(), QStringLiteral("Salvar"));
    // These two prove that the dialog is on screen; in a hidden dialog the next check would hold
    // for every button.
    QVERIFY(d->B_Localiza->isVisible() && d->B_Sair->isVisible());
    QVERIFY(!d->b_detalhe->isVisible() && !d->b_imprime->isVisible() && !d->b_grafico->isVisible());
    // The dialog has a print form of its own that stays hidden, and the global F_Print_Form5 has
    // to point to that same form.
    QVERIFY(d->printForm() && !d->printForm()->isVisible());
    QCOMPARE(F_Print_Form5, d->printForm());
}

void ExportDialogTest::emptyPathMessageAndFocus()
{
    DialogRig rig;
    // Puts the focus somewhere other than the path box, so that the later check shows that saving
    // moved it there.
    rig.dialog->cxComboFormaExportar->setFocus();
    rig.save();
    QCOMPARE(rig.texts(), QStringList{QStringLiteral(
                              "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!")});
    QCOMPARE(rig.fx.boxes->shown[0].kind, MessageBoxes::Kind::Information);
    QCOMPARE(QApplication::focusWidget(), rig.dialog->caminho);
    QCOMPARE(rig.fx.entries(), QStringList());
    QVERIFY(rig.dialog->isVisible());
}

void ExportDialogTest::pdfAddsItsExtension()
{
    DialogRig rig;
    rig.chooseFormat(1);
    QCOMPARE(rig.dialog->cxComboFormaExportar->currentText(), QStringLiteral("PDF"));
    rig.typePath(rig.fx.path(QStringLiteral("dre")));
    rig.save();
    QVERIFY2(rig.errors.isEmpty(), qPrintable(rig.errors.join(QLatin1Char('\n'))));
    QCOMPARE(rig.fx.entries(), QStringList{QStringLiteral("dre.pdf")});
    QVERIFY(isPdf(rig.fx.path(QStringLiteral("dre.pdf"))));
    QCOMPARE(rig.texts(), QStringList{exportado});
    // The report has to receive the name with its extension: "dre" was typed, "dre.pdf" is what it
    // writes to.
    QCOMPARE(rig.report.textFileName(), rig.fx.path(QStringLiteral("dre.pdf")));
    QVERIFY(rig.dialog->isVisible()); // the dialog stays open
}

void ExportDialogTest::excelKeepsThePath()
{
    // Checked before the rig is built, so that a skipped run opens no dialog.
    if (!XlsxReader::available())
        QSKIP("python3-openpyxl is not installed (scripts/setup installs it)");
    DialogRig rig;
    // Answers the closing question about viewing the sheet. It is queued now because the box is
    // answered while save() runs.
    rig.fx.boxes->answers = {QMessageBox::No};
    rig.chooseFormat(0);
    rig.typePath(rig.fx.path(QStringLiteral("dados")));
    rig.save();
    QCOMPARE(rig.fx.entries(), QStringList{QStringLiteral("dados")}); // no extension added
    QCOMPARE(rig.texts(),
             QStringList{QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?")});
    // The file has no extension, yet its content must read as a workbook.
    XlsxReader book(rig.fx.path(QStringLiteral("dados")));
    QVERIFY2(book.ok(), qPrintable(book.error()));
    QCOMPARE(book.sheetNames().constFirst(), QStringLiteral("Relatório"));
}

void ExportDialogTest::savingTwice_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("answer"); // to the overwrite question of the second PDF save
    QTest::addColumn<QStringList>("texts");

    const QString concluida = QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?");
    QTest::newRow("PDF, overwrite Yes: written again")
        << 1 << int(QMessageBox::Yes) << QStringList{exportado, sobrescrever, exportado};
    QTest::newRow("PDF, overwrite No: nothing more")
        << 1 << int(QMessageBox::No) << QStringList{exportado, sobrescrever};
    QTest::newRow("Excel: written twice without asking")
        << 0 << int(QMessageBox::No) << QStringList{concluida, concluida};
}

void ExportDialogTest::savingTwice()
{
    QFETCH(int, format);
    QFETCH(int, answer);
    QFETCH(QStringList, texts);
    DialogRig rig;
    // The answers are used in order. For PDF: Ok to the first success message, the row's answer to
    // the overwrite question, No to the second success message if it comes. For Excel: No to the
    // question after each save, which leaves the third unused.
    rig.fx.boxes->answers = {format == 1 ? QMessageBox::Ok : QMessageBox::No,
                             QMessageBox::StandardButton(answer), QMessageBox::No};
    rig.chooseFormat(format);
    rig.typePath(rig.fx.path(QStringLiteral("dre")));
    rig.save();
    const QString file = rig.fx.path(format == 1 ? QStringLiteral("dre.pdf") : QStringLiteral("dre"));
    QVERIFY(QFile::exists(file));
    // Mark the first file, so that the second save shows whether it was written.
    QVERIFY(QFile::resize(file, 3));
    rig.save();
    QVERIFY2(rig.errors.isEmpty(), qPrintable(rig.errors.join(QLatin1Char('\n'))));
    QCOMPARE(rig.texts(), texts);
    // A list that ends with the overwrite question means that the second save stopped there, so
    // the file must still have its 3 bytes. With any other ending it must have grown again.
    const bool writtenAgain = texts.last() != sobrescrever;
    QCOMPARE(QFileInfo(file).size() > 3, writtenAgain);
    QCOMPARE(rig.fx.entries().size(), 1);
}

void ExportDialogTest::browse_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("box");

    QTest::newRow("Excel: the chosen file") << 0 << "/dados/dre.xlsx"
                                            << "xlsx"
                                            << "/dados/dre.xlsx";
    QTest::newRow("PDF: without the .pdf that saving adds") << 1 << "/dados/dre.pdf"
                                                            << "pdf"
                                                            << "/dados/dre";
    QTest::newRow("cancelled: the box keeps its text") << 0 << ""
                                                       << "xlsx"
                                                       << "antes";
}

void ExportDialogTest::browse()
{
    QFETCH(int, format);
    QFETCH(QString, chosen);
    QFETCH(QString, suffix);
    QFETCH(QString, box);
    DialogRig rig;
    // With nothing queued, the recording dialog stands for a cancelled one.
    if (!chosen.isEmpty())
        rig.fx.dialogs->answers = {chosen};
    rig.chooseFormat(format);
    // Fills the box beforehand, so that a replaced text can be told from one that was kept.
    rig.typePath(QStringLiteral("antes"));
    QTest::mouseClick(rig.dialog->b_arquivo, Qt::LeftButton);
    QCOMPARE(rig.fx.dialogs->asked.size(), 1);
    QCOMPARE(rig.fx.dialogs->asked[0].defaultSuffix, suffix);
    QVERIFY(!rig.fx.dialogs->asked[0].confirmOverwrite); // saving asks, for PDF
    QCOMPARE(rig.dialog->caminho->text(), box);
}

void ExportDialogTest::badPdfPathKeepsTheDialogUsable()
{
    DialogRig rig;
    rig.chooseFormat(1);
    rig.typePath(rig.fx.path(QStringLiteral("nao-existe/dre")));
    rig.save();
    // The error names the missing folder, not the whole path, and arrives through the exception
    // handler rather than a message box.
    QCOMPARE(
        rig.errors,
        QStringList{
            QStringLiteral("A pasta \"%1\" não existe.").arg(rig.fx.path(QStringLiteral("nao-existe")))});
    QVERIFY(rig.texts().isEmpty()); // no success message
    QCOMPARE(rig.fx.entries(), QStringList());
    // Still usable: a good path saves.
    rig.typePath(rig.fx.path(QStringLiteral("dre")));
    // Saves again with the same dialog; the first error must not have left anything behind that
    // blocks it.
    rig.save();
    QCOMPARE(rig.texts(), QStringList{exportado});
    QCOMPARE(rig.fx.entries(), QStringList{QStringLiteral("dre.pdf")});
}

void ExportDialogTest::exportarRelatorioShowsAndReleases()
{
    ExportFixture fx;
    platform::report::Report report;
    report.setRowSource(std::make_unique<platform::db::QueryRowSource>(&fx.query));
    report.detail().setHeight(5);
    TF_Print_Form5 form;
    // QPointer turns null when its object is destroyed, which lets the end of the test tell a
    // deleted form from one that is merely closed.
    QPointer<TF_RelatorioExportar> seen;
    QPointer<TF_Print_Form5> hidden;
    platform::db::Query *dataset = nullptr;
    platform::report::Report *shownReport = nullptr;
    int columns = 0;
    QString format;
    // The dialog's creation lets pending events through, so wait for it to run modally.
    QTimer poll;
    poll.setInterval(10);
    // exportar_relatorio returns only after the dialog has closed, so the timer copies what the
    // dialog holds and the comparisons wait until after the call. Ticks that find no modal dialog,
    // or another kind of widget, do nothing and the next one tries again.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        seen = qobject_cast<TF_RelatorioExportar *>(QApplication::activeModalWidget());
        if (!seen)
            return;
        // Stops before the click, so that no later tick overwrites what was found.
        poll.stop();
        hidden = seen->printForm();
        dataset = seen->Q_Registro;
        shownReport = seen->ppRelatorio;
        columns = seen->NumeroTotalColunas;
        format = seen->cxComboFormaExportar->currentText();
        QTest::mouseClick(seen->B_Sair, Qt::LeftButton);
    });
    poll.start();
    form.exportar_relatorio(&fx.query, &report, 3);
    QCOMPARE(dataset, &fx.query);
    QCOMPARE(shownReport, &report);
    QCOMPARE(columns, 3);
    QCOMPARE(format, QStringLiteral("Excel"));
    QVERIFY(seen && hidden); // released deferred
    // Carries out the pending deferred deletions now, as the test does not return to an event loop
    // before its last checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!seen);
    QVERIFY(!hidden);
    QVERIFY(!F_RelatorioExportar);
}
