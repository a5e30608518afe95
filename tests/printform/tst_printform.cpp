/*
 * Drives a print dialog base class through Qt Test with simulated mouse and keyboard input. The
 * tests follow a click from the toolbar into the report action and check what may stop it on the
 * way: a field that refuses to let go, an action already running, an exception. The rest covers
 * layout, fixed size, keys, language switching and the printer dialog. A small subclass records
 * what the action saw while it ran. Message boxes and the application's exception handler are
 * replaced around each test, so a test can also prove that nothing was reported.
 */
#include "forms/print/C_Print_Form5.h"
#include "forms/controls/NumEdit.h"

#include "platform/Error.h"
#include "platform/app/Application.h"
#include "doubles/RecordingMessageBoxes.h"
#include "platform/app/Seams.h"
#include "platform/i18n/LanguageDispatcher.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace platform::app;

namespace {

/// A report form as the module's own: one handler bound to both buttons, a field whose exit
/// handling the action relies on.
class ReportForm : public TF_Print_Form5
{
public:
    ReportForm()
    {
        field = new QLineEdit(this);
        field->setObjectName("field");
        field->move(10, 50);
        second = new QLineEdit(this);
        second->setObjectName("second");
        second->move(10, 80);
        // QLineEdit emits this when it loses focus or Return is pressed, so exitedWith stays empty
        // until the first exit.
        connect(field, &QLineEdit::editingFinished, this, [this] { exitedWith = field->text(); });
        // Imprime is routed into the same override as Visualiza; only Sender tells the two apart.
        setImprimeHandler([this](QObject *Sender) { B_VisualizaClick(Sender); });
    }
    // The dialog's destructor hides it, and the focused field then reports its exit to a form
    // whose own part is already gone.
    ~ReportForm() override { field->disconnect(this); }
    // Everything is recorded before the hook runs, so an action whose hook throws still counts in
    // senders. seenExit copies exitedWith at this moment, which lets a test see whether the
    // field's exit came before or after the action.
    void B_VisualizaClick(QObject *Sender) override
    {
        TF_Print_Form5::B_VisualizaClick(Sender);
        senders << Sender;
        seenExit << exitedWith;
        runningDuringAction = isActionRunning();
        // Calling an empty std::function would throw std::bad_function_call, and most tests leave
        // the hook unset.
        if (during)
            during();
    }
    QLineEdit *field;
    QLineEdit *second;
    QString exitedWith;
    QList<QObject *> senders;
    QStringList seenExit;
    bool runningDuringAction = false;
    // Runs as the last step inside the action; tests use it to click again or to throw while the
    // guard is held.
    std::function<void()> during;
};

} // namespace

class TestPrintForm : public QObject
{
    Q_OBJECT
    std::shared_ptr<RecordingMessageBoxes> m_boxes;
    QStringList m_handled;

private slots:
    // Qt Test calls this before each test function and each data row, so the recorder and the list
    // start empty every time.
    void init()
    {
        m_boxes = std::make_shared<RecordingMessageBoxes>();
        setMessages(m_boxes);
        m_handled.clear();
        Application::instance().setExceptionHandler(
            [this](std::exception_ptr e) { m_handled << Application::messageOf(e); });
    }
    void cleanup()
    {
        // The handler captures this test object, so it is taken out again before the object can go
        // away. Qt Test runs cleanup even after a failed check.
        Application::instance().setExceptionHandler({});
        setMessages(nullptr);
    }

    void toolbarShowsThreeButtonsInOrder()
    {
        TF_Print_Form5 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.B_Visualiza->isVisible());
        QVERIFY(form.B_Imprime->isVisible());
        QVERIFY(form.B_Sair->isVisible());
        QVERIFY(!form.B_Exportar->isVisible());
        QVERIFY(!form.B_Envia->isVisible());
        // The buttons sit 65 pixels apart: 0, 65, 130.
        QCOMPARE(form.B_Visualiza->x(), 0);
        QCOMPARE(form.B_Imprime->x(), 65);
        QCOMPARE(form.B_Sair->x(), 130); // the hidden ones give up their place
        // No dispatcher is attached here, so these are the texts the form carries by itself.
        QCOMPARE(form.windowTitle(), QStringLiteral("Relatorio"));
        QCOMPARE(form.B_Visualiza->toolTip(), QStringLiteral("Exibir o relatório em vídeo"));
    }

    void bothButtonsReachTheFormHandlerWithTheClickedButton()
    {
        ReportForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
        QTest::mouseClick(form.B_Imprime, Qt::LeftButton);
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE(form.senders, (QList<QObject *>{form.B_Visualiza, form.B_Imprime}));
        QVERIFY(form.runningDuringAction);
        QVERIFY(!form.isActionRunning());
    }

    void theFieldsExitRunsBeforeTheAction()
    {
        ReportForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // A widget reports hasFocus only in the active window, so the window is activated before
        // the focus is set.
        form.activateWindow();
        form.field->setFocus();
        QVERIFY(form.field->hasFocus());
        QTest::keyClicks(form.field, "2023");
        // No Return was typed, so only the click can cause the exit. Had the action run first,
        // seenExit would hold an empty string instead of "2023".
        QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
        QCOMPARE(form.seenExit, QStringList{"2023"});
    }

    // A year out of range typed and the button clicked at once: the box keeps the focus with its
    // text selected, and the action does not run on the refused value.
    void aFieldThatKeepsTheFocusStopsTheAction()
    {
        ReportForm form;
        auto *year = new TNumEdit(&form);
        year->setDecimals(0);
        year->setMinValue(1980);
        year->setMaxValue(9999);
        year->setValue(2024);
        year->move(10, 110);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        year->setFocus();
        QVERIFY(year->hasFocus());
        // 205 is below the minimum of 1980, so the field has to refuse it when the click asks it
        // to finish.
        QTest::keyClicks(year, "205");
        QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
        QVERIFY(form.senders.isEmpty());
        QVERIFY(year->hasFocus());
        // The selection also matters for the next step: typing 2025 replaces the selected 205,
        // where appending would give 2052025.
        QCOMPARE(year->selectedText(), QStringLiteral("205"));
        // The refusal is silent: it raises no exception and opens no box.
        QVERIFY(m_handled.isEmpty());
        QVERIFY(m_boxes->shown.isEmpty());
        QVERIFY(!form.isActionRunning());

        // A value in range goes through.
        QTest::keyClicks(year, "2025");
        QTest::mouseClick(form.B_Imprime, Qt::LeftButton);
        // One entry only, so the refused click on Visualiza was dropped and not replayed later.
        QCOMPARE(form.senders, QList<QObject *>{form.B_Imprime});
    }

    void theFormHasAFixedSize()
    {
        TF_Print_Form5 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.minimumSize(), QSize(481, 199));
        QCOMPARE(form.maximumSize(), QSize(481, 199));
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        // With minimum and maximum equal, Qt clamps the request back to 481 by 199.
        form.resize(900, 700);
        QCOMPARE(form.size(), QSize(481, 199));
    }

    void aClickDuringTheActionStartsNothingAndShowsNothing()
    {
        ReportForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Lets the hook click again only on its first run. If the guard failed, the nested actions
        // would return at once and senders would hold three entries, instead of the test recursing
        // without end.
        bool clickedAgain = false;
        form.during = [&] {
            // The action lets messages through: the user clicks again, on either button.
            if (std::exchange(clickedAgain, true))
                return;
            QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
            QTest::mouseClick(form.B_Imprime, Qt::LeftButton);
        };
        QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
        QCOMPARE(form.senders.size(), 1);
        QVERIFY(m_handled.isEmpty());
        QVERIFY(m_boxes->shown.isEmpty());
        QVERIFY(!form.isActionRunning());
    }

    void anExceptionReachesTheHandlerAndReleasesTheGuard()
    {
        ReportForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.during = [] { throw platform::Error("ORA-00942"); };
        QTest::mouseClick(form.B_Imprime, Qt::LeftButton);
        QCOMPARE(m_handled, QStringList{"ORA-00942"});
        QVERIFY(!form.isActionRunning());
        // The hook has to go, or the second click would throw as well.
        form.during = {};
        QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
        // Two entries: the run that threw was recorded before its hook, and the second run shows
        // that the guard was released.
        QCOMPARE(form.senders.size(), 2);
    }

    void theSilentAbortOfTheActionShowsNothing()
    {
        ReportForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Unlike platform::Error above, this exception must not reach the application's handler,
        // yet it must release the guard just the same.
        form.during = [] { throw platform::Abort(); };
        QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
        QVERIFY(m_handled.isEmpty());
        QVERIFY(!form.isActionRunning());
    }

    void sairClosesTheForm()
    {
        TF_Print_Form5 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The form lives on the stack, so closing may hide it but must not delete it.
        QTest::mouseClick(form.B_Sair, Qt::LeftButton);
        QVERIFY(!form.isVisible());
    }

    void escapeDoesNotCloseTheForm()
    {
        ReportForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        form.field->setFocus();
        // QLineEdit leaves Escape unhandled and it travels up to the dialog, where a plain QDialog
        // would reject itself and disappear.
        QTest::keyClick(form.field, Qt::Key_Escape);
        QVERIFY(form.isVisible());
    }

    void enterMovesToTheNextField()
    {
        ReportForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        form.field->setFocus();
        QTest::keyClicks(form.field, "12");
        QTest::keyClick(form.field, Qt::Key_Return);
        QVERIFY(form.second->hasFocus());
        // Return alone also makes QLineEdit emit editingFinished, so this proves that the exit
        // ran, not that the focus change caused it.
        QCOMPARE(form.exitedWith, QStringLiteral("12"));
        QTest::keyClick(form.second, Qt::Key_Enter); // the keypad's Enter too
        QVERIFY(!form.second->hasFocus());
    }

    void otherKeysPassUntouched()
    {
        ReportForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        form.field->setFocus();
        QTest::keyClicks(form.field, "ab");
        QTest::keyClick(form.field, Qt::Key_Backspace);
        QCOMPARE(form.field->text(), QStringLiteral("a"));
        QVERIFY(form.field->hasFocus());
    }

    // Language numbers are 1 for Portuguese, 2 for Spanish and 3 for English. The lists put Sair
    // before Exportar, and the comparisons below must keep that order.
    void toolbarFollowsTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("captions"); // form, Visualiza, Imprime, Envia, Sair, Exportar
        QTest::addColumn<QStringList>("hints");    // Visualiza, Imprime, Envia, Sair, Exportar
        QTest::newRow("Spanish; export keeps its Portuguese texts")
            << 2 << QStringList{"Reporte", "&Ver", "&Imprime", "&Envia", "&Salir", "E&xportar"}
            << QStringList{"Vea el informe en video", "Imprimir el informe", "Enviar correo",
                           "Cierre la ventana", "Exportar"};
        QTest::newRow("English; export keeps its Portuguese texts")
            << 3 << QStringList{"Report", "&View", "&Print", "&Send", "E&xit", "E&xportar"}
            << QStringList{"View the report on video", "Print the report", "Send E-mail", "Close the window",
                           "Exportar"};
        QTest::newRow("back to Portuguese")
            << 1 << QStringList{"Relatorio", "&Visualiza", "&Imprime", "&Envia", "&Sair", "E&xportar"}
            << QStringList{"Exibir o relatório em vídeo", "Imprimir o relatório", "Enviar E-mail",
                           "Fechar a janela", "Exportar"};
    }
    void toolbarFollowsTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, hints);
        // Declared before the form so that it is destroyed after it.
        platform::i18n::LanguageDispatcher dispatcher;
        TF_Print_Form5 form;
        form.attachLanguageDispatcher(dispatcher);
        // Another language is selected first, so the checked texts come from a real switch: row 1
        // goes from 3 to 1, row 2 from 1 to 2, row 3 from 1 to 3.
        dispatcher.setActiveLanguage(language == 1 ? 3 : 1);
        dispatcher.setActiveLanguage(language);
        QCOMPARE((QStringList{form.windowTitle(), form.B_Visualiza->text(), form.B_Imprime->text(),
                              form.B_Envia->text(), form.B_Sair->text(), form.B_Exportar->text()}),
                 captions);
        QCOMPARE((QStringList{form.B_Visualiza->toolTip(), form.B_Imprime->toolTip(), form.B_Envia->toolTip(),
                              form.B_Sair->toolTip(), form.B_Exportar->toolTip()}),
                 hints);
    }

    void aNewFormTakesTheModuleLanguage()
    {
        platform::i18n::LanguageDispatcher dispatcher;
        dispatcher.setActiveLanguage(2);
        // The default is set before the form is constructed, because the form is expected to pick
        // it up without an attach call.
        TF_Print_Form5::setDefaultLanguageDispatcher(&dispatcher);
        TF_Print_Form5 form;
        // Cleared before the first check, since a failing QCOMPARE leaves the function at once and
        // the static default would then point to a destroyed local dispatcher.
        TF_Print_Form5::setDefaultLanguageDispatcher(nullptr);
        QCOMPARE(form.B_Visualiza->text(), QStringLiteral("&Ver"));
        // The form keeps following its dispatcher although the default is already cleared.
        dispatcher.setActiveLanguage(3);
        QCOMPARE(form.B_Visualiza->text(), QStringLiteral("&View"));
    }

    void theEnglishMnemonicClicksTheButton()
    {
        platform::i18n::LanguageDispatcher dispatcher;
        ReportForm form;
        form.attachLanguageDispatcher(dispatcher);
        dispatcher.setActiveLanguage(3);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        form.field->setFocus();
        // Alt+P belongs to the English "&Print"; the Portuguese and Spanish captions use I, so
        // this also shows that the shortcut changed with the text.
        QTest::keyClick(form.field, Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(form.senders, QList<QObject *>{form.B_Imprime}); // a mnemonic animates the click
    }

    void configuraRunsThePrinterDialog()
    {
        TF_Print_Form5 form;
        bool seen = false;
        // Queued before the call below because that call blocks while the modal dialog is open.
        // The timer fires inside the dialog's own event loop, notes which dialog is active and
        // rejects it so that the call can return.
        QTimer::singleShot(0, &form, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                seen = dialog == static_cast<QDialog *>(form.PrintDialog1);
                dialog->reject();
            }
        });
        form.B_ConfiguraClick(&form);
        QVERIFY(seen);
        QVERIFY(form.PrintDialog1->testOption(QAbstractPrintDialog::PrintPageRange));
    }
};

// Creates the QApplication that widgets need and runs the private slots. The moc file is included
// afterwards because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPrintForm)
#include "tst_printform.moc"
