/*
 * Drives the application's exception path end to end: a test throws inside runHandler, the
 * installed handler passes the exception to F_Erro->Translate, and the test looks at what the user
 * would have seen. A ModalWatcher sees the modal window, reads it and closes it, while m_boxes
 * records plain message boxes in place of showing them. ErrorsFixture supplies the database, tells
 * which package routines ran and puts the pending rows back before each test. F_Erro is shared by
 * the whole run, so its last technical message carries over from one test to the next.
 */
#include "ErroTest.h"

#include "ErrorsFixture.h"
#include "ModalWatcher.h"

#include "errors/U_Erro.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "forms/base/C_Global_Form5.h"
#include "platform/app/Application.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using platform::app::Application;
using platform::app::runHandler;

namespace {

// Sends a database error with this text through the same route as an error in a real event
// handler. Callers check the outcome on the next line, so any window it opens must be closed by a
// ModalWatcher installed beforehand.
void raise(const QString &message)
{
    runHandler([&] { throw platform::db::DatabaseError(message); });
}

/// Records the error dialog's message and closes it with OK.
ModalWatcher::Action closeErro(QStringList *memos)
{
    // The list is captured by pointer and filled while the dialog is open, so it must outlive the
    // watcher. Tests declare it first for that reason.
    return [memos](QWidget *w) {
        // Other windows are left alone, so an unexpected one is not closed here and does not add
        // to the list.
        if (auto *erro = qobject_cast<TF_Erro *>(w)) {
            *memos << erro->Memo1->toPlainText();
            // The click ends the dialog's modal loop. Without it the call that raised the error
            // would not return.
            erro->SpeedButton1->click();
        }
    };
}

} // namespace

void ErroTest::initTestCase()
{
    // The first call loads the demo data and opens the database, so it comes before the form is
    // created.
    ErrorsFixture::instance();
    F_Erro = createForm<TF_Erro>();
    // The handler captures nothing and reads the global F_Erro when an error arrives, so the form
    // has to exist for as long as the handler is installed.
    Application::instance().setExceptionHandler([](std::exception_ptr e) { F_Erro->Translate(e); });
}

void ErroTest::init()
{
    // A new recorder for each test function and data row, so that box counts start at zero.
    m_boxes = std::make_shared<platform::app::RecordingMessageBoxes>();
    platform::app::setMessages(m_boxes);
    // Also empties the call log, so ran() does not see calls made by an earlier test.
    ErrorsFixture::instance().resetInconsistencies();
}

void ErroTest::cleanup()
{
    platform::app::setMessages(nullptr);
}

void ErroTest::cleanupTestCase()
{
    // The handler goes before the form, because it dereferences F_Erro.
    Application::instance().setExceptionHandler({});
    delete F_Erro;
    // Deleting the form must also leave the global pointer null, so that later code can tell it is
    // gone.
    QCOMPARE(F_Erro, nullptr);
}

void ErroTest::ordinaryErrorShowsTranslationAndKeepsRawText_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("shown");
    QTest::newRow("known server error") << "ORA-00001: unique constraint (KORVA_FIS.PK_EMPRESA) violated"
                                        << "Registro já cadastrado. Verifique os dados informados.";
    QTest::newRow("unknown error") << "falha qualquer"
                                   << "Ocorreu um erro não previsto no servidor: \"falha qualquer\"";
    // The marker CTB_ONLINE is matched with its case. In lower case the error stays in the
    // ordinary dialog, where it gets the general sentence with the raw text in quotes.
    QTest::newRow("marker in lower case is an ordinary error")
        << "ORA-20001: ctb_online recusado"
        << "Ocorreu um erro não previsto no servidor: \"ORA-20001: ctb_online recusado\"";
    // An empty message still opens the dialog, and the quotes in the general sentence then enclose
    // nothing.
    QTest::newRow("empty message goes as empty text") << ""
                                                      << "Ocorreu um erro não previsto no servidor: \"\"";
}

void ErroTest::ordinaryErrorShowsTranslationAndKeepsRawText()
{
    QFETCH(QString, raw);
    QFETCH(QString, shown);
    QStringList memos;
    ModalWatcher watcher(closeErro(&memos));
    raise(raw);
    // The whole list is compared, so a second window would fail the test as surely as a missing
    // one.
    QCOMPARE(watcher.shown, QStringList{"TF_Erro"});
    QCOMPARE(memos, QStringList{shown});
    // The dialog shows the translation but keeps the untranslated text, which the clipboard copy
    // needs later.
    QCOMPARE(F_Erro->mensagemTecnica(), raw);
    QVERIFY(!F_Erro->isVisible());
    QVERIFY(m_boxes->shown.isEmpty());
    // The recording routine belongs to the posting path alone, so its absence from the log shows
    // that the error took the ordinary one.
    QVERIFY(!ErrorsFixture::instance().ran("GRAVA_INCONSISTENCIA"));
}

// Statements the server refuses: each server's own text reaches the dialog through its
// translation table.
void ErroTest::serverErrorShowsTranslation_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("shown");
    // Company 1 is already in the demo data, so this insert breaks the primary key.
    QTest::newRow("duplicate key")
        << "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'x')"
        << "Registro já cadastrado. Verifique os dados informados.";
    QTest::newRow("text that is no number") << "SELECT TO_NUMBER('doze') FROM DUAL"
                                            << "Valor numérico inválido. Verifique os números informados.";
    QTest::newRow("month 13") << "SELECT TO_DATE('2025-13-01') FROM DUAL"
                              << "Data inválida. Informe a data no formato dd/mm/aaaa.";
}

void ErroTest::serverErrorShowsTranslation()
{
    QFETCH(QString, sql);
    QFETCH(QString, shown);
    QStringList memos;
    ModalWatcher watcher(closeErro(&memos));
    // The error comes from a real statement here, so the database layer builds the exception from
    // what the server reports.
    runHandler([&] {
        platform::db::Query query;
        query.setSqlText(sql);
        query.execSql();
    });
    QCOMPARE(memos, QStringList{shown});
    // The technical text is the server's own and differs between SQLite and PostgreSQL, so the
    // test asks only that there is one.
    QVERIFY(!F_Erro->mensagemTecnica().isEmpty());
    QVERIFY(m_boxes->shown.isEmpty());
}

void ErroTest::abortAndForeignObjects()
{
    {
        // This watcher has no callback and merely records. The inner block ends it before the next
        // watcher is installed.
        ModalWatcher watcher;
        // Abort is the silent exception: it stops the handler and the user sees neither dialog nor
        // box.
        runHandler([] { throw platform::Abort(); });
        QVERIFY(watcher.shown.isEmpty());
        QVERIFY(m_boxes->shown.isEmpty());
    }

    // A standard exception is an error like ours: translated.
    QStringList memos;
    ModalWatcher translated(closeErro(&memos));
    runHandler([] { throw std::runtime_error("ORA-01722: invalid number"); });
    QCOMPARE(memos, QStringList{"Valor numérico inválido. Verifique os números informados."});

    // Anything else goes to the standard box.
    runHandler([] { throw 42; });
    // An int is not a std::exception and has no message to translate. The box count rises to 1
    // while memos keeps its single entry from the error before.
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(memos.size(), 1);
}

void ErroTest::postingErrorShowsInconsistenciesAndResets()
{
    auto &fixture = ErrorsFixture::instance();
    {
        // An ordinary error first leaves a known technical text in F_Erro. If the posting error
        // below went through the dialog, that text would be replaced.
        QStringList memos;
        ModalWatcher ordinary(closeErro(&memos));
        raise(QStringLiteral("anterior"));
    }
    QCOMPARE(F_Erro->mensagemTecnica(), QStringLiteral("anterior"));

    // Starts at -1, so a window that was never seen cannot be mistaken for one with no rows.
    int rows = -1;
    QString footer;
    ModalWatcher watcher([&](QWidget *w) {
        auto *form = qobject_cast<TF_ProcessarContabilizacaoInconsistencia *>(w);
        if (!form)
            return;
        // Row count and footer are read while the window is open, since the reset afterwards
        // empties the table behind them.
        rows = form->Q_Inconsistencia->recordCount();
        footer = form->cxGrid1Footer->text();
        // Escape on the grid closes the window and lets raise() return.
        QTest::keyClick(form->cxGrid1DBTableView1, Qt::Key_Escape);
    });
    // Drops the translation call made for "anterior", which would otherwise break the check that
    // no translation took place.
    fixture.clearLog();
    raise(QStringLiteral("ORA-20100: Erro na contabilização on-line. CTB_ONLINE"));
    QCOMPARE(watcher.shown, QStringList{"TF_ProcessarContabilizacaoInconsistencia"});
    // The demo's pending rows give 4 recorded inconsistencies, and the footer must agree with the
    // grid.
    QCOMPARE(rows, 4);
    QCOMPARE(footer, QStringLiteral("Total:4"));
    QCOMPARE(F_Erro->mensagemTecnica(), QStringLiteral("anterior"));
    QVERIFY(fixture.ran("PKG_INCONSISTENCIA_CONTABIL_GRAVA_INCONSISTENCIA"));
    QVERIFY(fixture.ran("PKG_INCONSISTENCIA_CONTABIL_LIMPA"));
    QVERIFY(!fixture.ran("PKG_ERRO_MENSAGEM_ERRO"));
    // The reset has run by the time the handler returns, so the next posting starts from an empty
    // table.
    QCOMPARE(fixture.scalar("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO").toInt(), 0);
    QVERIFY(m_boxes->shown.isEmpty());
    // The window is released once pending events are processed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QObject *o : Application::instance().ownedObjects())
        QVERIFY(!qobject_cast<TF_ProcessarContabilizacaoInconsistencia *>(o));
}

void ErroTest::postingErrorWithoutInconsistenciesShowsNothingAndResets()
{
    auto &fixture = ErrorsFixture::instance();
    // With nothing pending, the recording routine runs but finds nothing to record. No window
    // opens, yet the reset still follows.
    fixture.exec(QStringLiteral("DELETE FROM KORVA_FIS.INCONSISTENCIA_PENDENTE"));
    fixture.clearLog();
    ModalWatcher watcher;
    raise(QStringLiteral("CTB_ONLINE"));
    QVERIFY(watcher.shown.isEmpty());
    QVERIFY(m_boxes->shown.isEmpty());
    QVERIFY(fixture.ran("PKG_INCONSISTENCIA_CONTABIL_GRAVA_INCONSISTENCIA"));
    QVERIFY(fixture.ran("PKG_INCONSISTENCIA_CONTABIL_LIMPA"));
}

void ErroTest::failingRecordSkipsTheReset()
{
    auto &fixture = ErrorsFixture::instance();
    // With its target table renamed, the recording routine fails on the first step of the posting
    // path.
    fixture.execAsOwner(
        QStringLiteral("ALTER TABLE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO RENAME TO INCONSISTENCIA_X"));
    fixture.clearLog();
    ModalWatcher watcher;
    raise(QStringLiteral("ORA-20100: CTB_ONLINE"));
    // The name is put back before the first check, because a failing QVERIFY returns at once and
    // would leave the table renamed for the following tests.
    fixture.execAsOwner(
        QStringLiteral("ALTER TABLE KORVA_FIS.INCONSISTENCIA_X RENAME TO INCONSISTENCIA_CONTABILIZACAO"));
    QVERIFY(watcher.shown.isEmpty());
    QCOMPARE(m_boxes->shown.size(), 1);
    // The reset belongs to a recording that succeeded. After a failed one there is a single
    // message box and no reset call.
    QVERIFY(!fixture.ran("PKG_INCONSISTENCIA_CONTABIL_LIMPA"));
}

void ErroTest::failingWindowStillResets()
{
    // The window's creation reads the company name: without the company table it fails.
    auto &fixture = ErrorsFixture::instance();
    // The session needs a current company, or the window would have no name to read and could not
    // fail on the missing table. It is set back to NULL below.
    fixture.exec(QStringLiteral("SELECT PKG_KORVA_SET_EMPRESA(1)"));
    fixture.execAsOwner(QStringLiteral("ALTER TABLE KORVA_FIS.EMPRESA RENAME TO EMPRESA_X"));
    fixture.clearLog();
    ModalWatcher watcher;
    raise(QStringLiteral("ORA-20100: CTB_ONLINE"));
    fixture.execAsOwner(QStringLiteral("ALTER TABLE KORVA_FIS.EMPRESA_X RENAME TO EMPRESA"));
    fixture.exec(QStringLiteral("SELECT PKG_KORVA_SET_EMPRESA(NULL)"));
    QVERIFY(watcher.shown.isEmpty());
    QCOMPARE(m_boxes->shown.size(), 1);
    // The box must carry the error from the window's creation, which names the missing table, and
    // not the posting error that started it all.
    QVERIFY(m_boxes->shown[0].text.contains(QStringLiteral("EMPRESA"), Qt::CaseInsensitive));
    // Here recording succeeded and the window failed afterwards, so the reset must still run and
    // leave no recorded rows behind.
    QVERIFY(fixture.ran("PKG_INCONSISTENCIA_CONTABIL_LIMPA"));
    QCOMPARE(fixture.scalar("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO").toInt(), 0);
}

void ErroTest::failingTranslationReachesStandardBoxOnce_data()
{
    QTest::addColumn<QString>("failure");
    // The three rows break translation at different depths: its table is missing, the database is
    // closed on the client's side, or the server has dropped the session.
    QTest::newRow("translation function fails") << "function";
    QTest::newRow("server gone") << "closed";
    QTest::newRow("connection lost") << "lost";
}

void ErroTest::failingTranslationReachesStandardBoxOnce()
{
    QFETCH(QString, failure);
    auto &fixture = ErrorsFixture::instance();
    // The skip comes before anything is broken, so there is nothing to restore on this path.
    if (failure == QLatin1String("lost") && !fixture.isPostgreSQL())
        QSKIP("PostgreSQL only: an embedded server has no connection to lose");
    if (failure == QLatin1String("closed"))
        fixture.database().close();
    else if (failure == QLatin1String("lost"))
        fixture.execAsOwner(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                           "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
    else
        fixture.execAsOwner(QStringLiteral("ALTER TABLE KORVA_GER.ERRO_MENSAGEM RENAME TO ERRO_MENSAGEM_X"));
    // Held by pointer so that it can be ended early, before the second watcher is installed
    // further down.
    auto watcher = std::make_unique<ModalWatcher>();
    raise(QStringLiteral("ORA-00001: original"));
    // Each kind of damage is undone before the checks, as a failing check returns from the
    // function and later tests need the database.
    if (failure == QLatin1String("closed")) {
        QSqlDatabase connection = fixture.connection();
        fixture.database().adopt(&connection);
    } else if (failure == QLatin1String("lost")) {
        fixture.reconnect();
    } else {
        fixture.execAsOwner(QStringLiteral("ALTER TABLE KORVA_GER.ERRO_MENSAGEM_X RENAME TO ERRO_MENSAGEM"));
    }
    QVERIFY(watcher->shown.isEmpty());
    watcher.reset();
    // One box and no dialog: the error raised during translation must not be sent to translation
    // again.
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].kind, platform::app::MessageBoxes::Kind::Error);
    // The original text is kept even though translating it failed, so the cause is not lost behind
    // the second error.
    QCOMPARE(F_Erro->mensagemTecnica(), QStringLiteral("ORA-00001: original"));

    // The handler is usable again afterwards.
    QStringList memos;
    ModalWatcher next(closeErro(&memos));
    raise(QStringLiteral("ORA-00001: de novo"));
    QCOMPARE(memos, QStringList{"Registro já cadastrado. Verifique os dados informados."});
}

// The server ends the session (an administrator, a restart): the dialog says so in Portuguese,
// with the server's words as the detail, without the translation table it can no longer read.
void ErroTest::endedSessionShownInPortuguese()
{
    auto &fixture = ErrorsFixture::instance();
    if (!fixture.isPostgreSQL())
        QSKIP("PostgreSQL only: an embedded server has no session to end");
    // Ends the other sessions on this database, among them the fixture's. The pid test spares the
    // owner connection that runs the statement.
    fixture.execAsOwner(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                       "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
    QStringList memos;
    {
        ModalWatcher watcher(closeErro(&memos));
        runHandler([&] {
            platform::db::Query query;
            // The fixture's client does not know yet that its session is gone. The next statement
            // finds out and fails with the server's message.
            query.setSqlText(QStringLiteral("SELECT 1 FROM DUAL"));
            query.execSql();
        });
    }
    // Comes before the checks, so a failure here does not leave later tests without a connection.
    fixture.reconnect();
    QCOMPARE(memos.size(), 1);
    QVERIFY2(memos[0].startsWith(QStringLiteral("A conexão com o servidor PostgreSQL foi encerrada pelo servidor")),
             qPrintable(memos[0]));
    // section() from index 1 returns what follows the first line break, so the detail must start
    // on the second line, right after the Portuguese sentence.
    QVERIFY2(memos[0].section(QLatin1Char('\n'), 1).startsWith(QStringLiteral("Detalhe técnico: ")), qPrintable(memos[0]));
    QVERIFY2(memos[0].contains(QLatin1String("terminating connection")), qPrintable(memos[0]));
    QVERIFY(m_boxes->shown.isEmpty());
}

void ErroTest::clipboardText_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("expected");
    // The layout is exact: lines end in CRLF, the last one included, and two empty lines separate
    // the shown message from the technical one.
    QTest::newRow("one shown line, one technical line")
        << "ORA-01722: invalid number"
        << "****** Mensagem Exibida ******\r\n"
           "Valor numérico inválido. Verifique os números informados.\r\n"
           "\r\n"
           "\r\n"
           "****** Mensagem Técnica ******\r\n"
           "ORA-01722: invalid number\r\n";
}

void ErroTest::clipboardText()
{
    QFETCH(QString, raw);
    QFETCH(QString, expected);
    QStringList memos;
    ModalWatcher watcher([&](QWidget *w) {
        auto *erro = qobject_cast<TF_Erro *>(w);
        QVERIFY(erro);
        // The copy is made while the dialog is open, and OK is clicked afterwards to end it.
        erro->Copiarinformaestcnicas1->trigger();
        erro->SpeedButton1->click();
    });
    // A known text goes in first, so a copy that did nothing cannot pass on what an earlier test
    // left in the clipboard.
    QApplication::clipboard()->setText(QStringLiteral("antes"));
    raise(raw);
    QCOMPARE(QApplication::clipboard()->text(), expected);
}

void ErroTest::dialogLookAndClosing()
{
    QVERIFY(F_Erro->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(F_Erro->size(), QSize(479, 208));
    QCOMPARE(F_Erro->windowTitle(), QStringLiteral("Mensagem"));
    QCOMPARE(F_Erro->Image1->pixmap().size(), QSize(479, 209));
    QCOMPARE(F_Erro->Image2->pixmap().size(), QSize(48, 49));
    // Geometry is relative to the dialog: the button ends at x 370 and y 194, inside the 479 by
    // 208 window.
    QCOMPARE(F_Erro->SpeedButton1->geometry(), QRect(270, 169, 100, 25));
    QVERIFY(F_Erro->Memo1->isReadOnly());

    // Enter in the memo ends the dialog with OK.
    int result = -1;
    // exec() blocks, so the key press is queued beforehand and runs as soon as the dialog's event
    // loop starts.
    QTimer::singleShot(0, F_Erro, [] {
        F_Erro->Memo1->setFocus();
        QTest::keyClick(F_Erro->Memo1, Qt::Key_Return);
    });
    QTimer::singleShot(2000, F_Erro, [] { F_Erro->reject(); }); // only if Enter failed
    result = F_Erro->exec();
    QCOMPARE(result, int(QDialog::Accepted));

    // Pictures are saved for a person to look at when the variable is set. Nothing compares them.
    const QString picture = qEnvironmentVariable("KORVA_BINARY_DIR");
    if (!picture.isEmpty()) {
        F_Erro->Memo1->setPlainText(QStringLiteral("Registro já cadastrado. Verifique os dados informados."));
        F_Erro->grab().save(picture + QStringLiteral("/tests/errors/F_Erro.png"));
        // Copying changes the hint label, and the second picture shows the dialog in that state.
        F_Erro->Copiarinformaestcnicas1->trigger();
        F_Erro->grab().save(picture + QStringLiteral("/tests/errors/F_Erro-copiado.png"));
    }
}

void ErroTest::opensOverTheWindowItCameFrom()
{
    // The shared dialog has no parent widget: it opens centred on the window the error came from,
    // also when that window moved since the dialog was last shown.
    QWidget form;
    form.setWindowTitle(QStringLiteral("form"));
    // Two places far apart, so a position kept from the first showing would fail the second. At
    // 20,20 the form's centre is 170,145, and a 479 wide dialog centred there would begin near x
    // -70. Moved right to x 0, its centre is near 239, still inside the form's 20 to 319.
    for (const QPoint &at : {QPoint(20, 20), QPoint(420, 300)}) {
        form.setGeometry(QRect(at, QSize(300, 250)));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The active window stands for the one the error came from, so the test makes sure it
        // really is active before raising.
        QApplication::setActiveWindow(&form);
        QCOMPARE(QApplication::activeWindow(), &form);
        QRect shownAt;
        {
            ModalWatcher watcher([&](QWidget *w) {
                // Read while the dialog is open, since the click on the next line closes it.
                shownAt = w->frameGeometry();
                qobject_cast<TF_Erro *>(w)->SpeedButton1->click();
            });
            raise(QStringLiteral("falha qualquer"));
            QCOMPARE(watcher.shown, QStringList{"TF_Erro"});
        }
        // Asks for the dialog's centre within the form and not for equal centres, because keeping
        // the dialog on the screen may shift it.
        QVERIFY2(form.frameGeometry().contains(shownAt.center()),
                 qPrintable(QStringLiteral("dialog at %1,%2 %3x%4, form at %5,%6")
                                .arg(shownAt.x())
                                .arg(shownAt.y())
                                .arg(shownAt.width())
                                .arg(shownAt.height())
                                .arg(form.x())
                                .arg(form.y())));
        // Kept on the screen.
        QVERIFY(form.screen()->availableGeometry().contains(shownAt));
    }
}

void ErroTest::keyboardCopyMoveAndButton()
{
    // Real key and mouse events: Ctrl+C from the memo and from the button, a drag by the
    // background, Tab to OK and Space on it.
    QString hintBefore, hintAfter, fromMemo, fromButton, focusAfterTab;
    QPoint before, after;
    ModalWatcher watcher([&](QWidget *w) {
        auto *erro = qobject_cast<TF_Erro *>(w);
        QVERIFY(erro);
        hintBefore = erro->lblCopiar->text();
        erro->Memo1->selectAll(); // a selection does not narrow what Ctrl+C copies
        QApplication::clipboard()->setText(QStringLiteral("antes"));
        QTest::keyClick(erro->Memo1, Qt::Key_C, Qt::ControlModifier);
        fromMemo = QApplication::clipboard()->text();
        hintAfter = erro->lblCopiar->text();

        before = erro->pos();
        QTest::mousePress(erro->Image1, Qt::LeftButton, {}, QPoint(60, 100));
        // Built by hand so that the left button counts as held during the move, which is what
        // makes it a drag. From 60,100 to 100,130 the pointer travels 40 right and 30 down.
        QMouseEvent move(QEvent::MouseMove, QPointF(100, 130), erro->Image1->mapToGlobal(QPointF(100, 130)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(erro->Image1, &move);
        QTest::mouseRelease(erro->Image1, Qt::LeftButton, {}, QPoint(100, 130));
        after = erro->pos();

        // Sets the starting point for Tab, whatever the drag did to the focus.
        erro->Memo1->setFocus();
        QTest::keyClick(erro->Memo1, Qt::Key_Tab);
        focusAfterTab = erro->focusWidget() ? erro->focusWidget()->objectName() : QString();
        // Resets the clipboard so that the second copy has to be made by the button's own Ctrl+C
        // and cannot be the memo's.
        QApplication::clipboard()->setText(QStringLiteral("antes"));
        QTest::keyClick(erro->SpeedButton1, Qt::Key_C, Qt::ControlModifier);
        fromButton = QApplication::clipboard()->text();
        // Space on the focused button presses OK and ends the dialog, so it must be the last step.
        QTest::keyClick(erro->SpeedButton1, Qt::Key_Space);
    });
    QTimer::singleShot(5000, F_Erro, [] { F_Erro->reject(); }); // only if Space failed
    raise(QStringLiteral("ORA-01722: invalid number"));
    QCOMPARE(watcher.shown, QStringList{"TF_Erro"});
    QCOMPARE(hintBefore, QStringLiteral("Ctrl+C copia as informações técnicas"));
    QCOMPARE(hintAfter, QStringLiteral("Informações técnicas copiadas"));
    QVERIFY2(fromMemo.startsWith(QStringLiteral("****** Mensagem Exibida ******")), qPrintable(fromMemo));
    QVERIFY(fromMemo.contains(QStringLiteral("ORA-01722: invalid number")));
    QCOMPARE(fromButton, fromMemo);
    // The window moves by as much as the pointer did: 40 and 30.
    QCOMPARE(after - before, QPoint(40, 30));
    QCOMPARE(focusAfterTab, QStringLiteral("SpeedButton1"));
    QVERIFY(!F_Erro->isVisible());
    QCOMPARE(F_Erro->Copiarinformaestcnicas1->shortcut(), QKeySequence(QKeySequence::Copy));

    // The OK button has a visible frame on the white dialog: its edge is not the background.
    F_Erro->Memo1->setPlainText(QStringLiteral("x"));
    const QImage shot = F_Erro->grab().toImage();
    const QRect ok = F_Erro->SpeedButton1->geometry();
    // Takes the middle of the button's top row. White would have red at 255 and fail the test
    // below, which wants a clearly blue edge with little red.
    const QColor edge = shot.pixelColor(ok.left() + ok.width() / 2, ok.top());
    QVERIFY2(edge.blue() > 100 && edge.red() < 60, qPrintable(edge.name()));
}
