/*
 * Tests the application layer's error routing, message boxes, wait cursor and owned objects,
 * mostly without opening a real box. Qt Test calls init() before each test or data row; it
 * installs a fresh recording double as the global message boxes, and the tests read back what
 * landed in m_boxes->shown. The message boxes and Application::instance() are shared by the whole
 * process, so init() and cleanup() must put them back between tests. One test bypasses the double
 * and opens a real box, closing it from a timer.
 */
#include "platform/app/Application.h"
#include "doubles/RecordingMessageBoxes.h"
#include "platform/app/Seams.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace platform::app;

class TestApp : public QObject
{
    Q_OBJECT
    std::shared_ptr<RecordingMessageBoxes> m_boxes;

private slots:
    void init()
    {
        m_boxes = std::make_shared<RecordingMessageBoxes>();
        setMessages(m_boxes);
        // An empty function drops the handler an earlier test installed. Those lambdas capture
        // that test's locals by reference, so they must not be called once it has returned.
        Application::instance().setExceptionHandler({});
    }
    void cleanup() { setMessages(nullptr); }

    void beforeAHandlerTheStandardBoxShows()
    {
        runHandler([] { throw platform::Error("falhou"); });
        QCOMPARE(m_boxes->shown.size(), 1);
        QCOMPARE(m_boxes->shown[0].kind, MessageBoxes::Kind::Error);
        QCOMPARE(m_boxes->shown[0].text, QStringLiteral("falhou"));
    }

    void installedHandlerReceivesEverythingButAbort()
    {
        QStringList received;
        // The handler stores only the text, so the order of received is the order of the throws:
        // Abort adds nothing, then "std", then "nosso".
        Application::instance().setExceptionHandler(
            [&](std::exception_ptr e) { received << Application::messageOf(e); });
        runHandler([] { throw platform::Abort(); });
        runHandler([] { throw std::runtime_error("std"); });
        runHandler([] { throw platform::Error("nosso"); });
        // The parentheses around the list keep the comma inside the braces from splitting the
        // macro's arguments.
        QCOMPARE(received, (QStringList{"std", "nosso"}));
        QVERIFY(m_boxes->shown.isEmpty());
    }

    void failingHandlerReachesStandardBoxOnce()
    {
        int calls = 0;
        // The handler itself throws. The count of 1 shows it is not called again for its own
        // failure, and the recorded text is that of the second exception, not "original".
        Application::instance().setExceptionHandler([&](std::exception_ptr) {
            ++calls;
            throw platform::Error("o tradutor falhou");
        });
        runHandler([] { throw platform::Error("original"); });
        QCOMPARE(calls, 1);
        QCOMPARE(m_boxes->shown.size(), 1);
        QCOMPARE(m_boxes->shown[0].text, QStringLiteral("o tradutor falhou"));
    }

    void guardedSlotRoutesExceptions()
    {
        QPushButton button;
        // Qt does not support exceptions leaving a slot, hence the wrapper. Sender and receiver
        // share a thread, so click() runs the slot before it returns and the box can be checked at
        // once.
        QObject::connect(&button, &QPushButton::clicked, &button,
                         guarded([](bool) { throw platform::Error("clique"); }));
        button.click();
        QCOMPARE(m_boxes->shown.size(), 1);
    }

    void waitCursorRestoredWhenActionThrows()
    {
        try {
            WaitCursor wait;
            QCOMPARE(WaitCursor::depth(), 1);
            throw platform::Error("x");
        } catch (const platform::Error &) {
        }
        // Unwinding has destroyed the WaitCursor by now, taking the depth from 1 back to 0; a null
        // override cursor shows that Qt's own cursor stack is empty too.
        QCOMPARE(WaitCursor::depth(), 0);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void standardBoxesCarryTheirKindTitleAndButtons_data()
    {
        // The number picks the call in the test's switch, so rows and cases must change together;
        // 3 reaches question() through the default branch.
        QTest::addColumn<int>("which");
        QTest::addColumn<MessageBoxes::Kind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QMessageBox::StandardButtons>("buttons");
        // The explicit conversion makes the value match the column's flags type; Yes | No in the
        // last row already has it.
        QTest::newRow("warning") << 0 << MessageBoxes::Kind::Warning << "Atenção"
                                 << QMessageBox::StandardButtons(QMessageBox::Ok);
        QTest::newRow("error") << 1 << MessageBoxes::Kind::Error << "Erro"
                               << QMessageBox::StandardButtons(QMessageBox::Ok);
        QTest::newRow("information") << 2 << MessageBoxes::Kind::Information << "Informação"
                                     << QMessageBox::StandardButtons(QMessageBox::Ok);
        QTest::newRow("question") << 3 << MessageBoxes::Kind::Question << "Confirmação"
                                  << (QMessageBox::Yes | QMessageBox::No);
    }
    void standardBoxesCarryTheirKindTitleAndButtons()
    {
        QFETCH(int, which);
        QFETCH(MessageBoxes::Kind, kind);
        QFETCH(QString, title);
        QFETCH(QMessageBox::StandardButtons, buttons);
        switch (which) {
        case 0:
            messages().warning("texto");
            break;
        case 1:
            messages().error("texto");
            break;
        case 2:
            messages().information("texto");
            break;
        default:
            messages().question("texto");
        }
        QCOMPARE(m_boxes->shown.size(), 1);
        QCOMPARE(m_boxes->shown[0].kind, kind);
        QCOMPARE(m_boxes->shown[0].title, title);
        QCOMPARE(m_boxes->shown[0].text, QStringLiteral("texto"));
        QCOMPARE(m_boxes->shown[0].buttons, buttons);
    }

    void questionReturnsTheButtonPressed()
    {
        m_boxes->answers << QMessageBox::No;
        QCOMPARE(messages().question("?"), QMessageBox::No);
    }

    void removingTheInstalledBoxesRestoresTheStandardOnes()
    {
        // setMessages() hands back the boxes it replaces, so the pointer must be the double init()
        // installed.
        QCOMPARE(setMessages(nullptr), m_boxes);
        QVERIFY(dynamic_cast<RealMessageBoxes *>(&messages()));
    }

    void realMessageBoxOpensOnItsWindowWithTheWholeTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parented");
        // A short text would leave the box narrower than its bar needs for the title.
        QTest::newRow("workbook exported, over the form") << ".:: Processo Concluído ::."
                                                          << "Ok." << true;
        QTest::newRow("no parent given: over the active window") << "Atenção"
                                                                 << "Ano inválido." << false;
    }

    void realMessageBoxOpensOnItsWindowWithTheWholeTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(bool, parented);
        // Away from the middle of the screen, where a box without a window would open.
        QWidget form;
        form.setGeometry(20, 20, 300, 250);
        form.show();
        QApplication::setActiveWindow(&form);
        // The row without a parent depends on an active window, so the form must be active before
        // the box opens.
        QVERIFY(QTest::qWaitForWindowActive(&form));

        QRect shownAt;
        QTimer poll;
        poll.setInterval(5);
        // show() blocks while the box is open, so the check runs from a timer inside the box's own
        // event loop. The geometry is read before reject() closes the box and lets show() return.
        connect(&poll, &QTimer::timeout, &form, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                box && box->isVisible()) {
                shownAt = box->frameGeometry();
                box->reject();
            }
        });
        poll.start();
        RealMessageBoxes().show(MessageBoxes::Kind::Information, title, text, QMessageBox::Ok,
                                parented ? &form : nullptr);
        // A default QRect is invalid, so this fails if the timer never saw a visible box.
        QVERIFY(shownAt.isValid());
        // Only the centre must fall inside the form, as the box may be wider than its 300 pixels.
        QVERIFY2(form.frameGeometry().contains(shownAt.center()),
                 qPrintable(QString("box at %1,%2").arg(shownAt.x()).arg(shownAt.y())));
        QVERIFY(form.screen()->availableGeometry().contains(shownAt));
        // Room for the title in bold beside the title bar's icon and buttons.
        QFont bold = QApplication::font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        // With a font height of 16, for example, the box must be at least 64 pixels wider than the
        // bold title.
        QVERIFY2(shownAt.width() >= metrics.horizontalAdvance(title) + 4 * metrics.height(),
                 qPrintable(QString("box %1 wide").arg(shownAt.width())));
    }

    void ownedObjectsFreedWithApplication()
    {
        // QPointer turns null when its widget is deleted, which is how the test sees that reset()
        // destroyed the owned form.
        QPointer<QWidget> form = new QWidget;
        Application::instance().own(form);
        QVERIFY(Application::instance().ownedObjects().contains(form.data()));
        Application::reset();
        QVERIFY(form.isNull());
    }
};

QTEST_MAIN(TestApp)
#include "tst_app.moc"
