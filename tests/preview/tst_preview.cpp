/*
 * Drives the preview window as a user would, with keys, clicks and focus changes, and checks the
 * page shown, the page box, the status text, the zoom and the thumbnails against each other.
 * init() gives each run a new fixture and replaces the printer, the message boxes, the beep and
 * the exception handler, so that their use can be recorded. Most tests open the window with
 * openPreview() and go on in the test function. Those that call a blocking entry such as Execute()
 * queue a timer beforehand, which acts inside the window's own event loop and closes it.
 */
#include "PreviewFixture.h"

#include "forms/print/C_Print_Form5.h"
#include "forms/controls/NumEdit.h"
#include "forms/print/U_Preview.h"
#include "platform/app/Application.h"
#include "platform/Error.h"
#include "doubles/RecordingMessageBoxes.h"
#include "platform/app/Seams.h"
#include "platform/report/Printer.h"
#include "doubles/RecordingPrinter.h"
#include "platform/report/viewer/ReportViewer.h"
#include "platform/report/viewer/ThumbnailStrip.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace platform::app;
using platform::report::ZoomSetting;

// Relies on Qt Test calling init() and cleanup() around each test function and each data row, so
// no row sees the page, zoom or counters left by another.
class TestPreview : public QObject
{
    Q_OBJECT
    std::unique_ptr<PreviewFixture> m_fixture;
    // The test keeps a share of what it installs, so the records can still be read after the code
    // under test has used them.
    std::shared_ptr<RecordingMessageBoxes> m_boxes;
    std::shared_ptr<platform::report::RecordingPrinter> m_printer;
    // Messages of the exceptions that reached the application's handler; tests that expect no
    // error check that it is empty.
    QStringList m_handled;
    int m_beeps = 0;

    /// A preview window showing the fixture's report, active, the page box focused.
    std::unique_ptr<TF_Preview> openPreview()
    {
        // Shown without a loop of its own, unlike Execute(), so the caller goes on while the
        // window is open. The window refers to the fixture's report and must be gone before
        // cleanup() destroys it; a local variable of the test ensures that.
        auto preview = std::make_unique<TF_Preview>();
        // The report comes before show(): the layout starts when the page box gets the focus,
        // which happens as the window becomes active.
        preview->ppViewer1->setReport(&m_fixture->report);
        preview->show();
        preview->activateWindow();
        // Only warns: without activation the focus checks in the tests fail by themselves, and the
        // warning tells why.
        if (!QTest::qWaitForWindowActive(preview.get()))
            qWarning("preview window not active");
        return preview;
    }
    static QScrollBar *vertical(TF_Preview &preview) { return preview.ppViewer1->verticalScrollBar(); }

private slots:
    void init()
    {
        m_fixture = std::make_unique<PreviewFixture>();
        m_boxes = std::make_shared<RecordingMessageBoxes>();
        setMessages(m_boxes);
        m_printer = std::make_shared<platform::report::RecordingPrinter>();
        platform::report::setPrinter(m_printer);
        m_handled.clear();
        // This handler and the beep below capture the test object, so cleanup() has to remove
        // both.
        Application::instance().setExceptionHandler(
            [this](std::exception_ptr e) { m_handled << Application::messageOf(e); });
        m_beeps = 0;
        TNumEdit::setBeep([this] { ++m_beeps; });
    }
    void cleanup()
    {
        // The hooks go before the fixture, so nothing installed for this run is left for the next
        // one.
        TNumEdit::setBeep({});
        Application::instance().setExceptionHandler({});
        platform::report::setPrinter(nullptr);
        setMessages(nullptr);
        m_fixture.reset();
    }

    void opensOnTheFirstPageAtPageWidth()
    {
        auto preview = openPreview();
        QVERIFY(preview->NumEdit1->hasFocus());
        // Pages after the first are laid out on the event loop: a slow run may still be at it.
        QTRY_COMPARE(m_fixture->generations, 1);
        QVERIFY(preview->isExecuted());
        QCOMPARE(preview->ppViewer1->pageCount(), PreviewFixture::pageCount);
        QCOMPARE(preview->ppViewer1->absolutePageNo(), 1);
        QCOMPARE(preview->ppViewer1->zoomSetting(), ZoomSetting::PageWidth);
        // Entry 0 of the zoom list is "Largura da Página", the list's counterpart of
        // ZoomSetting::PageWidth.
        QCOMPARE(preview->AdrockComboBox1->currentIndex(), 0);
        QCOMPARE(preview->NumEdit1->Value(), 1.0);
        QCOMPARE(preview->L_Status->text(), QStringLiteral("Página 1 de 3"));
        QCOMPARE(preview->windowTitle(), QStringLiteral("Visualização"));
    }

    void generatesOncePerShowing()
    {
        auto preview = openPreview();
        QTRY_COMPARE(m_fixture->generations, 1);
        // The focus leaves the page box and comes back, by mouse and by keyboard.
        QTest::mouseClick(preview->AdrockComboBox1, Qt::LeftButton);
        // The click opens the list as a popup, which would otherwise take the key sent next.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        preview->AdrockComboBox1->setFocus();
        // Ctrl+G is the shortcut of "Ir para página ..." and brings the focus back to the page
        // box.
        QTest::keyClick(preview->AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
        QVERIFY(preview->NumEdit1->hasFocus());
        QTest::mouseClick(preview->NumEdit1, Qt::LeftButton);
        QCOMPARE(m_fixture->generations, 1);

        // Hiding and showing counts as a new showing, so here a second layout is expected, unlike
        // after the focus changes above.
        preview->hide();
        preview->show();
        preview->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(preview.get()));
        QTRY_COMPARE(m_fixture->generations, 2);
    }

    void aFailedGenerationIsRetriedOnlyWhenTheUserEntersAgain()
    {
        int attempts = 0;
        bool fail = true;
        // The lambda refers to locals of this test, while the connection lasts as long as the
        // report: nothing may generate once the function has returned.
        QObject::connect(&m_fixture->report, &platform::report::Report::beforePrint, [&] {
            ++attempts;
            if (fail)
                throw platform::Error("ORA-01013");
        });
        auto preview = openPreview();
        // The first attempt belongs to the opening itself. Its exception ends in the application's
        // handler and leaves the window open but not executed.
        QCOMPARE(attempts, 1);
        QCOMPARE(m_handled, QStringList{"ORA-01013"});
        QVERIFY(!preview->isExecuted());

        // The error box took the window away and gave it back: that is no new entry.
        QWidget box;
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.hide();
        preview->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(preview.get()));
        QVERIFY(preview->NumEdit1->hasFocus());
        QCOMPARE(attempts, 1);

        // The user enters the page box again.
        fail = false;
        // The page box has the focus already, so it must lose it first; otherwise the click would
        // not be a new entry.
        preview->AdrockComboBox1->setFocus();
        QTest::mouseClick(preview->NumEdit1, Qt::LeftButton);
        QCOMPARE(attempts, 2);
        QVERIFY(preview->isExecuted());
        QCOMPARE(preview->ppViewer1->absolutePageNo(), 1);
    }

    // The positions matter as much as the texts: the rows of the next test choose entries by
    // index, from 0 for the page width to 8 for 150%.
    void zoomListHasTheNineEntriesInOrder()
    {
        TF_Preview preview;
        QStringList items;
        for (int i = 0; i < preview.AdrockComboBox1->count(); ++i)
            items << preview.AdrockComboBox1->itemText(i);
        QCOMPARE(items, (QStringList{"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%",
                                     "50%", "75%", "100%", "150%"}));
    }

    void choosingAZoomAppliesItAndReturnsToThePageBox_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<ZoomSetting>("setting");
        QTest::addColumn<int>("percentage");
        // Only a percentage entry changes zoomPercentage(). The whole page therefore reports the
        // untouched 100, and the last row reports the 150 set before it went back to page width.
        QTest::newRow("whole page") << 1 << ZoomSetting::WholePage << 100;
        QTest::newRow("normal size is 100%") << 2 << ZoomSetting::Percentage << 100;
        QTest::newRow("10%") << 3 << ZoomSetting::Percentage << 10;
        QTest::newRow("25%") << 4 << ZoomSetting::Percentage << 25;
        QTest::newRow("50%") << 5 << ZoomSetting::Percentage << 50;
        QTest::newRow("75%") << 6 << ZoomSetting::Percentage << 75;
        QTest::newRow("100%") << 7 << ZoomSetting::Percentage << 100;
        QTest::newRow("150%") << 8 << ZoomSetting::Percentage << 150;
        QTest::newRow("back to page width") << 0 << ZoomSetting::PageWidth << 150;
    }
    void choosingAZoomAppliesItAndReturnsToThePageBox()
    {
        QFETCH(int, index);
        QFETCH(ZoomSetting, setting);
        QFETCH(int, percentage);
        auto preview = openPreview();
        // A new window is at entry 0 already, so picking it would change nothing. Viewer and list
        // are both moved to 150% (entry 8) first, to start from an agreed state.
        if (index == 0) { // start from another zoom
            preview->ppViewer1->setZoomPercentage(150);
            preview->AdrockComboBox1->setCurrentIndex(8);
        }
        // Ctrl+Z goes to the zoom list, even from the page box (whose undo would take it).
        QTest::keyClick(preview->NumEdit1, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(preview->AdrockComboBox1->hasFocus());
        // Where the focus went shows: the zoom group's frame in the highlight colour.
        const QColor mark = preview->palette().color(QPalette::Highlight);
        // Samples the left edge of the panel, 20 pixels down, where its frame is drawn. The
        // repaint comes from the event loop, hence the retry.
        QTRY_COMPARE(preview->Panel3->grab().toImage().pixelColor(0, 20), mark);
        // The user picks the entry from the list.
        preview->AdrockComboBox1->showPopup();
        QAbstractItemView *list = preview->AdrockComboBox1->view();
        QTRY_VERIFY(list->isVisible());
        // visualRect() is in viewport coordinates, so the click below goes to the viewport and not
        // to the list itself.
        const QRect item = list->visualRect(list->model()->index(index, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QTRY_COMPARE(preview->AdrockComboBox1->currentIndex(), index);
        QCOMPARE(preview->ppViewer1->zoomSetting(), setting);
        QCOMPARE(preview->ppViewer1->zoomPercentage(), percentage);
        QTRY_VERIFY(preview->NumEdit1->hasFocus());
        QVERIFY(preview->Panel3->grab().toImage().pixelColor(0, 20) != mark);
        // The focus has been to the zoom list and back, and that must not lay the report out
        // again.
        QCOMPARE(m_fixture->generations, 1);
    }

    void keyboardPaging_data()
    {
        // Positions: 0 the top of the page, -1 its bottom, -2 somewhere in the middle.
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("expectedPage");
        // Reads slightly differently from the starting position: -2 means moved by ten single
        // steps from the start, and -3 means not checked.
        QTest::addColumn<int>("expectedPosition");
        const Qt::KeyboardModifiers none;
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        QTest::newRow("page down at the bottom shows the next page from its top")
            << 1 << -1 << int(Qt::Key_PageDown) << none << 2 << 0;
        QTest::newRow("page up at the top shows the prior page from its bottom")
            << 2 << 0 << int(Qt::Key_PageUp) << none << 1 << -1;
        QTest::newRow("page down inside the page scrolls")
            << 2 << 0 << int(Qt::Key_PageDown) << none << 2 << -2;
        QTest::newRow("page up inside the page scrolls") << 2 << -1 << int(Qt::Key_PageUp) << none << 2 << -2;
        QTest::newRow("page up at the top of the first page stays there")
            << 1 << 0 << int(Qt::Key_PageUp) << none << 1 << 0;
        QTest::newRow("page down at the bottom of the last page stays there")
            << 3 << -1 << int(Qt::Key_PageDown) << none << 3 << -1;
        // Starts in the middle so that the key has to change the page and cannot pass merely by
        // scrolling.
        QTest::newRow("ctrl+home goes to the first page") << 3 << -2 << int(Qt::Key_Home) << ctrl << 1 << -3;
        QTest::newRow("ctrl+end goes to the last page") << 1 << 0 << int(Qt::Key_End) << ctrl << 3 << -3;
        // Only Ctrl alone changes the page. With Shift or Alt added the key acts like plain Home
        // or End and stays on page 2.
        QTest::newRow("ctrl+shift+home only scrolls to the top")
            << 2 << -1 << int(Qt::Key_Home) << (ctrl | Qt::ShiftModifier) << 2 << 0;
        QTest::newRow("ctrl+alt+end only scrolls to the bottom")
            << 2 << 0 << int(Qt::Key_End) << (ctrl | Qt::AltModifier) << 2 << -1;
        QTest::newRow("home scrolls to the top") << 2 << -1 << int(Qt::Key_Home) << none << 2 << 0;
        QTest::newRow("end scrolls to the bottom") << 2 << 0 << int(Qt::Key_End) << none << 2 << -1;
    }
    void keyboardPaging()
    {
        QFETCH(int, page);
        QFETCH(int, position);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, expectedPage);
        QFETCH(int, expectedPosition);
        auto preview = openPreview();
        QScrollBar *bar = vertical(*preview);
        // A page scroll is ten steps. With more than twenty available, a scroll from either end
        // stops inside the page, so the "scrolls" rows cannot be mistaken for a page change.
        QVERIFY2(bar->maximum() > 20 * bar->singleStep(), "the page must be taller than the window");
        // The page comes first, since changing it may move the scroll bar; the starting position
        // is set on the page that is tested.
        preview->ppViewer1->gotoPage(page);
        const int middle = bar->maximum() / 2;
        bar->setValue(position == 0 ? 0 : position == -1 ? bar->maximum() : middle);
        const int before = bar->value();

        // Sent to the page box, which holds the focus while the user reads: the paging keys must
        // work from there.
        QTest::keyClick(preview->NumEdit1, Qt::Key(key), modifiers);

        QCOMPARE(preview->ppViewer1->absolutePageNo(), expectedPage);
        QCOMPARE(preview->NumEdit1->Value(), double(expectedPage));
        switch (expectedPosition) {
        case 0:
            QCOMPARE(bar->value(), 0);
            break;
        case -1:
            QCOMPARE(bar->value(), bar->maximum());
            break;
        case -2:
            // The distance is taken without its sign, so one case serves both directions: down
            // from 0 to ten steps, or up from the maximum to ten steps less.
            QCOMPARE(qAbs(bar->value() - before), 10 * bar->singleStep());
            break;
        default:
            break; // a page change by Ctrl leaves the position to the viewer
        }
    }

    void pagingWhileTheRestIsLaidOut()
    {
        auto preview = openPreview();
        platform::report::Report &report = m_fixture->report;
        // Starts the layout afresh. The checks that follow rely on the event loop not having run
        // in between; otherwise more than one page could be ready.
        report.startGeneration(); // page 1 now, the rest on the event loop
        QCOMPARE(report.pageCount(), 1);
        QCOMPARE(preview->L_Status->text(), QStringLiteral("Página 1 - gerando páginas (prontas: 1)"));
        // The picture is for looking at; the test only requires that it can be saved. It goes to
        // the folder named by the environment variable, or to the temporary folder.
        const QString folder = qEnvironmentVariable("KORVA_BINARY_DIR", QDir::tempPath());
        QVERIFY(preview->grab().save(folder + "/preview_while_laying_out.png"));
        QScrollBar *bar = vertical(*preview);
        // Page Down turns the page only from the bottom; higher up it would just scroll.
        bar->setValue(bar->maximum());

        QTest::keyClick(preview->NumEdit1, Qt::Key_PageDown); // page 2 is laid out for it
        QCOMPARE(preview->ppViewer1->absolutePageNo(), 2);
        QCOMPARE(preview->NumEdit1->Value(), 2.0);
        QCOMPARE(bar->value(), 0);

        // The last page is not known until the layout ends, so Ctrl+End has to finish it before
        // returning. The next line checks that without waiting.
        QTest::keyClick(preview->NumEdit1, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(!report.isGenerating());
        QCOMPARE(preview->ppViewer1->absolutePageNo(), PreviewFixture::pageCount);
        QCOMPARE(preview->L_Status->text(), QStringLiteral("Página 3 de 3"));
    }

    void closingBeforeTheLayoutEndsLeavesNothingRunning()
    {
        TF_Preview preview;
        platform::report::Report &report = m_fixture->report;
        // Execute() returns only when the window closes, so the steps are queued first and run in
        // its loop. The layout is restarted and the window closed in the same callback, leaving
        // pages still to be laid out.
        QTimer::singleShot(0, &preview, [&] {
            report.startGeneration();
            preview.close();
        });
        preview.Execute(&report);
        // Nothing runs on once the window is gone, and no half of a report is left: dropped, or
        // finished by slices that ran before the window's loop ended.
        QVERIFY(!report.isGenerating());
        QVERIFY(report.pageCount() == 0 || report.pageCount() == PreviewFixture::pageCount);
        QVERIFY(m_handled.isEmpty());
    }

    void arrowsScrollByOneStep()
    {
        auto preview = openPreview();
        // Set by hand because at page width there is nothing to scroll sideways.
        preview->ppViewer1->setZoomPercentage(150); // wider than the window: both bars scroll
        QScrollBar *v = vertical(*preview);
        QScrollBar *h = preview->ppViewer1->horizontalScrollBar();
        QVERIFY(h->maximum() > 0);
        // From the middle there is room for a step both ways, so neither end of the bars cuts a
        // movement short.
        v->setValue(v->maximum() / 2);
        h->setValue(h->maximum() / 2);
        const int v0 = v->value();
        const int h0 = h->value();
        QTest::keyClick(preview->NumEdit1, Qt::Key_Down);
        QCOMPARE(v->value(), v0 + v->singleStep());
        // Two steps back from v0 + 1 step end at v0 - 1 step, so the upward key is seen to pass
        // the starting point.
        QTest::keyClick(preview->NumEdit1, Qt::Key_Up);
        QTest::keyClick(preview->NumEdit1, Qt::Key_Up);
        QCOMPARE(v->value(), v0 - v->singleStep());
        QTest::keyClick(preview->NumEdit1, Qt::Key_Right);
        QCOMPARE(h->value(), h0 + h->singleStep());
        QTest::keyClick(preview->NumEdit1, Qt::Key_Left);
        QTest::keyClick(preview->NumEdit1, Qt::Key_Left);
        QCOMPARE(h->value(), h0 - h->singleStep());
    }

    void typedPageNumberAndEnter_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expectedPage");
        // Counts the Enter beep as well as refused characters, so a row with nothing refused
        // expects 1.
        QTest::addColumn<int>("beeps");
        QTest::newRow("a page that exists") << 2 << "2" << 2 << 1; // Enter beeps: the box does not take it
        QTest::newRow("past the last page goes to the last") << 2 << "9" << 3 << 1;
        // Larger than a 32-bit int can hold (2147483647), so the number has to be limited to the
        // page range before it is used as a page.
        QTest::newRow("far past the last page goes to the last") << 2 << "99999999999" << 3 << 1;
        // The comma is refused with a beep and the digits around it stay, which makes 25. That is
        // past the end, so page 3 is shown; the second beep is Enter's.
        QTest::newRow("the separator cannot be typed") << 2 << "2,5" << 3 << 2;
        QTest::newRow("zero goes to the first") << 2 << "0" << 1 << 1;
        // The page does not change here, so the box cannot count on a page change to refresh it:
        // the typed 9 must still give way to 3.
        QTest::newRow("past the last page while on it: the box shows it again") << 3 << "9" << 3 << 1;
        QTest::newRow("zero while on the first page") << 1 << "0" << 1 << 1;
    }
    void typedPageNumberAndEnter()
    {
        QFETCH(int, shown);
        QFETCH(QString, typed);
        QFETCH(int, expectedPage);
        QFETCH(int, beeps);
        auto preview = openPreview();
        preview->ppViewer1->gotoPage(shown);
        // With the old number selected the typing replaces it; otherwise a 9 typed after the 2
        // would make 29.
        preview->NumEdit1->selectAll();
        QTest::keyClicks(preview->NumEdit1, typed);
        QTest::keyClick(preview->NumEdit1, Qt::Key_Return);
        QCOMPARE(preview->ppViewer1->absolutePageNo(), expectedPage);
        QCOMPARE(preview->NumEdit1->Value(), double(expectedPage)); // the box shows where it went
        QCOMPARE(preview->L_Status->text(), QStringLiteral("Página %1 de 3").arg(expectedPage));
        // The counter starts at 0 in init(), and opening the window and going to the page add
        // nothing to it.
        QCOMPARE(m_beeps, beeps);
        QVERIFY(m_handled.isEmpty());
    }

    void leavingThePageBoxGoesToTheTypedPage()
    {
        auto preview = openPreview();
        // No Enter follows: losing the focus alone must carry out the page change.
        QTest::keyClicks(preview->NumEdit1, "3");
        QTest::keyClick(preview->NumEdit1, Qt::Key_Z, Qt::ControlModifier); // focus to the zoom list
        QCOMPARE(preview->ppViewer1->absolutePageNo(), 3);
    }

    void pagingButtonsUpdateThePageBox_data()
    {
        // Holds object names, which findChild() looks up below; renaming a button in the form
        // breaks the rows that use it.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("next") << "SpeedButton5" << 1 << 2;
        // At either end the button has nowhere to go: page 3 stays 3 with "next" and page 1 stays
        // 1 with "prior", with box and status unchanged.
        QTest::newRow("next on the last page") << "SpeedButton5" << 3 << 3;
        QTest::newRow("prior") << "SpeedButton4" << 3 << 2;
        QTest::newRow("prior on the first page") << "SpeedButton4" << 1 << 1;
        QTest::newRow("last") << "SpeedButton6" << 1 << 3;
        QTest::newRow("first") << "SpeedButton3" << 3 << 1;
    }
    void pagingButtonsUpdateThePageBox()
    {
        QFETCH(QString, button);
        QFETCH(int, from);
        QFETCH(int, to);
        auto preview = openPreview();
        // Sets the viewer directly, so the button must start from the page shown and not from a
        // number typed in the box.
        preview->ppViewer1->gotoPage(from);
        QTest::mouseClick(preview->findChild<QToolButton *>(button), Qt::LeftButton);
        QCOMPARE(preview->ppViewer1->absolutePageNo(), to);
        QCOMPARE(preview->NumEdit1->Value(), double(to));
        QCOMPARE(preview->L_Status->text(), QStringLiteral("Página %1 de 3").arg(to));
        QVERIFY(preview->NumEdit1->hasFocus()); // the paging buttons take no focus
    }

    void contextMenuHasItsItemsAndShortcuts()
    {
        TF_Preview preview;
        QStringList items;
        // Each entry becomes its text and shortcut, and a separator "-", so one comparison covers
        // wording, keys, grouping and order.
        for (QAction *action : preview.PopupMenu1->actions())
            items << (action->isSeparator() ? QStringLiteral("-")
                                            : action->text() + " " + action->shortcut().toString());
        QCOMPARE(items, (QStringList{"Imprime Ctrl+P", "Salvar PDF Ctrl+S", "-", "Ir para página ... Ctrl+G",
                                     "Zoom Ctrl+Z", "-", "Sair Esc"}));
    }

    void ctrlPPrintsTheReport()
    {
        auto preview = openPreview();
        // The results are read right after the key, so printing has to be complete when the key
        // press returns.
        QTest::keyClick(preview->NumEdit1, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(m_printer->documentsStarted, 1);
        QCOMPARE(m_printer->printedPages.size(), PreviewFixture::pageCount);
        // Printing must leave the report set for the screen, as the window goes on showing it.
        QCOMPARE(m_fixture->report.deviceType(), platform::report::DeviceType::Screen);
        QVERIFY(preview->isVisible());
    }

    void escapeClosesAnExecutedWindow()
    {
        TF_Preview preview;
        bool shown = false;
        QTimer::singleShot(0, &preview, [&] {
            // Activation gives the page box the focus, which is what lays out the report; without
            // it isExecuted() could not become true.
            preview.activateWindow();
            if (!QTest::qWaitForWindowActive(&preview))
                qWarning("preview window not active");
            // Kept in a variable and verified after Execute(): a failing QVERIFY here would only
            // leave the lambda, before the key that closes the window.
            shown = preview.isVisible() && preview.isExecuted();
            QTest::keyClick(preview.NumEdit1, Qt::Key_Escape);
        });
        preview.Execute(&m_fixture->report);
        QVERIFY(shown);
        QVERIFY(!preview.isVisible());
        QCOMPARE(m_fixture->generations, 1);
        // The state outlives the closing, so it can be read here. It was Execute() that maximised
        // the window, since the test calls nothing else to show it.
        QVERIFY(preview.windowState() & Qt::WindowMaximized);
    }

    void printFormPreviewShowsAndReleasesTheWindow()
    {
        TF_Print_Form5 form;
        // A QPointer turns null when its object is destroyed, which is how the release of the
        // window is seen after Preview() returns.
        QPointer<TF_Preview> seen;
        bool opened = false;
        QTimer::singleShot(0, &form, [&] {
            // The form creates its window itself, so the global F_Preview is the only way to reach
            // it from here.
            seen = F_Preview;
            opened = seen && seen->isVisible();
            // Clicking the exit button ends the window's loop and lets Preview() below return.
            if (seen)
                seen->B_Sair->click();
        });
        form.Preview(&form, &m_fixture->report);
        QVERIFY(opened);
        QCOMPARE(m_fixture->generations, 1);
        QVERIFY(!seen); // released as Preview returns
        // The global must be cleared along with the window, or it would point to a destroyed
        // object.
        QCOMPARE(F_Preview, nullptr);
    }

    // A window opened for a report names it; a report without a title leaves the plain caption.
    void windowTitleNamesTheReport_data()
    {
        QTest::addColumn<QString>("documentTitle");
        QTest::addColumn<QString>("caption");
        QTest::newRow("ledger") << QStringLiteral("Razão da Conta 3.1.01 – 2025")
                                << QStringLiteral("Visualização – Razão da Conta 3.1.01 – 2025");
        // An empty title must leave out the dash too, not just the name.
        QTest::newRow("no title") << QString() << QStringLiteral("Visualização");
    }
    void windowTitleNamesTheReport()
    {
        QFETCH(QString, documentTitle);
        QFETCH(QString, caption);
        platform::output::DocumentProperties properties;
        properties.title = documentTitle;
        // Set before the window opens, since the caption is read while it is open.
        m_fixture->report.setDocumentProperties(properties);
        QString seen;
        QTimer::singleShot(0, [&] {
            if (F_Preview) {
                // Read before the click, as F_Preview is not to be relied on once the window has
                // closed.
                seen = F_Preview->windowTitle();
                F_Preview->B_Sair->click();
            }
        });
        TF_Preview::showReport(&m_fixture->report, nullptr);
        QCOMPARE(seen, caption);
    }

    void thumbnailsFollowThePageAndPageOnClick()
    {
        auto preview = openPreview();
        platform::report::ThumbnailStrip *strip = preview->ppThumbnails;
        QVERIFY(strip->isVisible());
        QVERIFY(strip->geometry().right() < preview->ppViewer1->geometry().left()); // beside the pages
        QCOMPARE(strip->model()->rowCount(), PreviewFixture::pageCount);
        QCOMPARE(strip->currentPageNo(), 1);

        // A click on the third page's thumbnail shows it; the page box keeps the focus and follows.
        const QRect third = strip->visualRect(strip->model()->index(2, 0));
        // Makes sure the thumbnail is in view without scrolling; otherwise the click would land
        // outside the viewport.
        QVERIFY(strip->viewport()->rect().contains(third.center()));
        QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, third.center());
        QCOMPARE(preview->ppViewer1->absolutePageNo(), 3);
        QCOMPARE(preview->NumEdit1->Value(), 3.0);
        QCOMPARE(strip->currentPageNo(), 3);
        QVERIFY(preview->NumEdit1->hasFocus());

        // Paging by the keys moves the mark; Enter still goes to the typed page.
        QTest::keyClick(preview->NumEdit1, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(strip->currentPageNo(), 1);
        preview->NumEdit1->selectAll();
        QTest::keyClicks(preview->NumEdit1, QStringLiteral("2"));
        QTest::keyClick(preview->NumEdit1, Qt::Key_Return);
        QCOMPARE(preview->ppViewer1->absolutePageNo(), 2);
        QCOMPARE(strip->currentPageNo(), 2);

        // Drawn from the pages: the first thumbnail shows the title and the lines on white paper.
        const QImage image = strip->viewport()->grab().toImage();
        image.save(qEnvironmentVariable("KORVA_BINARY_DIR", QDir::tempPath()) + "/preview_thumbnails.png");
        const QRect first = strip->visualRect(strip->model()->index(0, 0));
        int white = 0, inked = 0;
        // QRect::bottom() and right() are the last row and column inside the rectangle, hence
        // "<=".
        for (int y = first.top(); y <= first.bottom(); ++y)
            for (int x = first.left(); x <= first.right(); ++x) {
                // Only pure white counts as paper and only values below 200 as ink. The greys
                // between, such as the soft edges of small text, count as neither.
                const int gray = qGray(image.pixel(x, y));
                white += gray == 255;
                inked += gray < 200;
            }
        // The limits are deliberately loose: they tell a drawn page from a blank or dark one
        // without depending on the font.
        QVERIFY2(white > 5000 && inked > 50, qPrintable(QString("%1 white, %2 inked").arg(white).arg(inked)));
    }

    void thumbnailsAreDrawnWhenSeenAndComeWithTheLayout()
    {
        constexpr int rows = 2000;
        // Released before the new one is built. A plain assignment would construct the second
        // fixture first, and the first one's destructor would then remove the connection name they
        // share.
        m_fixture.reset();
        m_fixture = std::make_unique<PreviewFixture>(rows);
        platform::report::Report &report = m_fixture->report;
        // Viewer and strip are used without the preview window, so the page box and its focus have
        // no part in starting the layout.
        platform::report::ReportViewer viewer;
        // Declared after the viewer it refers to, so it is destroyed first.
        platform::report::ThumbnailStrip strip(&viewer);
        // A low strip shows only a few of the many thumbnails, which makes drawing too many of
        // them noticeable.
        strip.resize(strip.width(), 400);
        viewer.setReport(&report);

        // The strip takes the pages as they are laid out and asks for no more.
        report.startGeneration();
        QCOMPARE(strip.model()->rowCount(), 1);
        QVERIFY(report.isGenerating());
        // Lays out up to page 5 at once and leaves the rest pending, so the strip must have
        // followed to exactly 5 rows.
        report.layOutPage(5);
        QCOMPARE(strip.model()->rowCount(), 5);
        QVERIFY(report.isGenerating());

        // Shown only now: until here the strip has tracked the pages without being visible. The
        // rest of the layout runs while the loop waits.
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        QTRY_VERIFY(!report.isGenerating());
        const int pages = report.pageCount();
        QVERIFY(pages > 30);
        QCOMPARE(strip.model()->rowCount(), pages);

        // Only the thumbnails in view are drawn: once while the layout ran, and once more when it
        // ended (the page count shows on the pages then).
        const auto inView = [&strip] {
            int count = 0;
            for (int row = 0; row < strip.model()->rowCount(); ++row)
                count += strip.visualRect(strip.model()->index(row, 0)).intersects(strip.viewport()->rect());
            return count;
        };
        // repaint() draws at once. The second call has nothing new to show, so if thumbnails were
        // not kept the count would pass the limit below.
        strip.viewport()->repaint();
        strip.viewport()->repaint();
        QVERIFY(strip.thumbnailsDrawn() >= 1);
        // Twice the number in view allows one drawing during the layout and one after it. With
        // more than 30 pages, drawing them all would go well beyond that.
        QVERIFY2(strip.thumbnailsDrawn() <= 2 * inView(),
                 qPrintable(QString("%1 drawn, %2 in view").arg(strip.thumbnailsDrawn()).arg(inView())));

        // The last page shown in the viewer: its thumbnail scrolls into view and is drawn then.
        viewer.lastPage();
        QCOMPARE(strip.currentPageNo(), pages);
        // Taken after the page change and before the repaint, so the difference is what the newly
        // visible thumbnails cost.
        const int before = strip.thumbnailsDrawn();
        strip.viewport()->repaint();
        QVERIFY(strip.thumbnailsDrawn() > before);
        QVERIFY(strip.thumbnailsDrawn() <= before + inView());

        // A new layout replaces them all.
        m_fixture->query.close();
        m_fixture->query.setSqlText(QStringLiteral("select ord, descricao from linhas where ord <= 60"));
        m_fixture->query.open();
        // Unlike startGeneration(), this returns with the layout complete, so the rows can be
        // compared at once: 60 lines make 2 pages.
        report.generate();
        QCOMPARE(strip.model()->rowCount(), 2);
        // The mark was on the last page of the long report, which no longer exists; it must have
        // moved to a page that does.
        QVERIFY(strip.currentPageNo() <= 2);
    }

    void contextMenuOpensOnTheWindow()
    {
        auto preview = openPreview();
        // Moves the window away from the screen corner, so that the pointer position (0, 0) used
        // below lies outside it.
        preview->move(200, 150);
        QMenu *menu = preview->PopupMenu1;

        // Asked for from the keyboard, with the pointer far away: over the pages.
        QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(5, 5), QPoint(0, 0));
        QApplication::sendEvent(preview.get(), &byKey);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY2(preview->frameGeometry().contains(menu->geometry().topLeft()),
                 qPrintable(QString("menu at %1,%2").arg(menu->x()).arg(menu->y())));
        // Closed before the second request, so that the next wait sees a new opening and not this
        // one.
        menu->close();

        // Asked for with the mouse: at the pointer.
        const QPoint pointer = preview->ppViewer1->mapToGlobal(QPoint(40, 60));
        // Both points name the same spot, once in window and once in screen coordinates, as a real
        // mouse event would.
        QContextMenuEvent byMouse(QContextMenuEvent::Mouse, preview->mapFromGlobal(pointer), pointer);
        QApplication::sendEvent(preview.get(), &byMouse);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->geometry().topLeft(), pointer);
        menu->close();
    }

    void grabsTheFirstPageAtPageWidth()
    {
        TF_Preview preview;
        QImage image;
        QTimer::singleShot(0, &preview, [&] {
            // A fixed size, in place of the maximised one, keeps the picture the same from screen
            // to screen. The short wait lets the resize and its zoom take effect.
            preview.resize(979, 692);
            QTest::qWait(50);
            // Taken while the window is open; the checks on it wait until Execute() has returned.
            image = preview.grab().toImage();
            preview.close();
        });
        preview.Execute(&m_fixture->report);
        QVERIFY(!image.isNull());
        const QString folder = qEnvironmentVariable("KORVA_BINARY_DIR", QDir::tempPath());
        QVERIFY(image.save(folder + "/preview_first_page.png"));
        // At page width the white page spans the viewer less the dead space on both sides.
        const QPoint viewerTopLeft = preview.ppViewer1->viewport()->mapTo(&preview, QPoint(0, 0));
        // One row of pixels, 200 below the viewer's top, is enough to measure the width of the
        // page.
        const int y = viewerTopLeft.y() + 200;
        const QRgb white = qRgb(255, 255, 255);
        int whiteFrom = -1, whiteTo = -1;
        // The thumbnails beside the viewer are white too: only the viewer's columns count.
        for (int x = viewerTopLeft.x(); x < image.width(); ++x)
            if (image.pixel(x, y) == white) {
                // Keeps the first and the last white pixel, so text crossed in between does not
                // shorten the span.
                if (whiteFrom < 0)
                    whiteFrom = x;
                whiteTo = x;
            }
        const int viewportWidth = preview.ppViewer1->viewport()->width();
        // Allows 30 pixels of dead space on each side and 4 of tolerance: a viewport of 800 needs
        // a white span of more than 736.
        QVERIFY2(whiteTo - whiteFrom + 1 > viewportWidth - 2 * 30 - 4,
                 qPrintable(QString("white %1..%2 of %3").arg(whiteFrom).arg(whiteTo).arg(viewportWidth)));
    }
};

// Creates a full QApplication, which the windows, focus changes and screen grabs above need.
QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
