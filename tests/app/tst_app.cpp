#include "platform/app/Application.h"
#include "platform/app/Seams.h"

#include <QPushButton>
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
        Application::instance().setExceptionHandler(
            [&](std::exception_ptr e) { received << Application::messageOf(e); });
        runHandler([] { throw platform::Abort(); });
        runHandler([] { throw std::runtime_error("std"); });
        runHandler([] { throw platform::Error("nosso"); });
        QCOMPARE(received, (QStringList{"std", "nosso"}));
        QVERIFY(m_boxes->shown.isEmpty());
    }

    void failingHandlerReachesStandardBoxOnce()
    {
        int calls = 0;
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
        QCOMPARE(WaitCursor::depth(), 0);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void recordingBoxesAnswerFromScript()
    {
        m_boxes->answers << QMessageBox::No;
        QCOMPARE(messages().question("?"), QMessageBox::No);
        QCOMPARE(messages().question("?"), QMessageBox::Yes);
    }

    void ownedObjectsFreedWithApplication()
    {
        QPointer<QWidget> form = new QWidget;
        Application::instance().own(form);
        QVERIFY(Application::instance().ownedObjects().contains(form.data()));
        Application::reset();
        QVERIFY(form.isNull());
    }
};

QTEST_MAIN(TestApp)
#include "tst_app.moc"
