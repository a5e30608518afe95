// The report on screen: the viewer's pages, zoom and printing, and a generation it follows.
#include "ReportFixture.h"

#include "doubles/RecordingPrinter.h"
#include "platform/format/Format.h"
#include "platform/report/viewer/ReportViewer.h"

#include <QScrollBar>
#include <QSignalSpy>

/// Also notes the page count its dialog was told.
struct DialogPrinter : RecordingPrinter
{
    // -1 means that no dialog has run, which keeps it apart from 0, the count a dialog is told
    // while the number of pages is still unknown.
    int dialogPageCount = -1;
    bool execDialog(PrintJob &job) override
    {
        dialogPageCount = job.pageCount;
        return RecordingPrinter::execDialog(job);
    }
};

// The tests act on the report or the viewer and then read the viewer's page, status and signals;
// the viewer follows its report by itself. Whatever is printed ends up in a DialogPrinter, which
// init() installs for the whole program.
class TestReportViewer : public QObject
{
    Q_OBJECT

    std::shared_ptr<DialogPrinter> m_printer;

private slots:
    // Qt Test runs this before each test function and each data row, so the printer's records
    // start empty and no format settings carry over from an earlier test.
    void init()
    {
        platform::format::settings() = {};
        m_printer = std::make_shared<DialogPrinter>();
        setPrinter(m_printer);
    }
    void cleanup() { setPrinter(nullptr); }

    void viewerPagesAndZoom()
    {
        auto report = makeReport(numberedRows(100));
        ReportViewer viewer;
        viewer.resize(800, 600);
        viewer.setReport(report.get());
        viewer.show();
        QSignalSpy pageSpy(&viewer, &ReportViewer::pageChanged);
        QSignalSpy statusSpy(&viewer, &ReportViewer::statusChanged);
        // Page 0 stands for no page: the report is attached, but nothing has been generated.
        QCOMPARE(viewer.absolutePageNo(), 0);

        report->setDeviceType(DeviceType::Screen);
        report->print();
        QCOMPARE(viewer.pageCount(), 3);
        QCOMPARE(viewer.absolutePageNo(), 1);
        QCOMPARE(viewer.status(), QStringLiteral("Página 1 de 3"));
        QCOMPARE(pageSpy.count(), 1);
        QCOMPARE(statusSpy.count(), 1);

        viewer.nextPage();
        QCOMPARE(viewer.absolutePageNo(), 2);
        viewer.lastPage();
        QCOMPARE(viewer.absolutePageNo(), 3);
        viewer.nextPage(); // stays on the last page, no signal
        // One signal each for print(), the step to page 2 and the jump to page 3.
        QCOMPARE(pageSpy.count(), 3);
        viewer.priorPage();
        QCOMPARE(viewer.absolutePageNo(), 2);
        viewer.gotoPage(99);
        QCOMPARE(viewer.absolutePageNo(), 3);
        viewer.firstPage();
        QCOMPARE(viewer.absolutePageNo(), 1);
        QCOMPARE(viewer.status(), QStringLiteral("Página 1 de 3"));

        QWidget *page = viewer.widget();
        viewer.setZoomSetting(ZoomSetting::PageWidth);
        QVERIFY2(qAbs(page->width() - viewer.viewport()->width()) <= 2,
                 qPrintable(QStringLiteral("%1 %2 %3")
                                .arg(page->width())
                                .arg(viewer.viewport()->width())
                                .arg(viewer.verticalScrollBar()->isVisible())));
        QVERIFY(viewer.verticalScrollBar()->maximum() > 0);
        viewer.setZoomSetting(ZoomSetting::WholePage);
        QVERIFY(page->height() <= viewer.viewport()->height() + 1);
        viewer.setZoomPercentage(100);
        const int full = page->width();
        viewer.setZoomPercentage(50);
        // The background does not scale with the zoom, so it is taken off before halving: a widget
        // 860 px wide at 100% must be 460 px wide at 50%, as (860 - 60) / 2 + 60 = 460. Two pixels
        // are left for rounding.
        QVERIFY(qAbs(page->width() - 60 - (full - 60) / 2) <= 2); // 30 px of background each side
        QCOMPARE(viewer.zoomSetting(), ZoomSetting::Percentage);

        // The page shows its first text in black, whatever colours the widget's painter starts with.
        QImage shot(page->size(), QImage::Format_ARGB32);
        page->render(&shot);
        const qreal ppm = viewer.pixelsPerMm();
        // Where the first text is looked for: 10 to 60 mm across and 15 to 19 mm down the page,
        // moved by the 30 px of background. The scale is read after the last zoom change, so it
        // fits the widget just rendered.
        const QRect heading =
            QRectF(QPointF(30 + 10 * ppm, 30 + 15 * ppm), QPointF(30 + 60 * ppm, 30 + 19 * ppm)).toRect();
        int dark = 0;
        for (int y = heading.top(); y <= heading.bottom(); ++y)
            for (int x = heading.left(); x <= heading.right(); ++x)
                dark += qGray(shot.pixel(x, y)) < 100;
        QVERIFY2(dark > 20, qPrintable(QString::number(dark)));
    }

    void viewerPrintGeneratesAgain()
    {
        auto report = makeReport(numberedRows(60));
        int generations = 0;
        connect(report.get(), &Report::beforePrint, report.get(), [&] { ++generations; });
        ReportViewer viewer;
        viewer.setReport(report.get());
        report->print();
        viewer.lastPage();
        viewer.print();
        // One for report->print() and one for viewer.print(), which lays the report out afresh
        // instead of sending the pages on show.
        QCOMPARE(generations, 2);
        QCOMPARE(m_printer->dialogsShown, 1);
        QCOMPARE(m_printer->printedPageNumbers, (QList<int>{1, 2}));
        QCOMPARE(report->deviceType(), DeviceType::Screen);
        QCOMPARE(viewer.absolutePageNo(), 2);
    }

    void theViewerShowsPageOneAndWaitsOnlyForThePageAsked()
    {
        auto t = makeTotalled(520);
        Report &report = *t->report;
        ReportViewer viewer;
        viewer.resize(800, 600);
        viewer.setReport(&report);
        QSignalSpy pageSpy(&viewer, &ReportViewer::pageChanged);

        report.startGeneration();
        QCOMPARE(viewer.absolutePageNo(), 1);
        QCOMPARE(pageSpy.count(), 1);
        QCOMPARE(viewer.status(), QStringLiteral("Página 1 - gerando páginas (prontas: 1)"));
        viewer.grab(); // painting while the page list grows

        viewer.gotoPage(4);
        QVERIFY(report.isGenerating());
        // gotoPage() lays out the pages up to the one asked for before it returns, and leaves the
        // rest pending.
        QCOMPARE(report.pageCount(), 4);
        QCOMPARE(viewer.absolutePageNo(), 4);
        QCOMPARE(textsOf(report.pages()[3], QStringLiteral("ppDBText24")).first().text,
                 QStringLiteral("Linha 145"));
        viewer.grab();

        viewer.lastPage(); // the last page is known only once the layout has ended
        QVERIFY(!report.isGenerating());
        QCOMPARE(viewer.absolutePageNo(), 11);
        QCOMPARE(viewer.status(), QStringLiteral("Página 11 de 11"));
        QVERIFY(allTexts(report.pages().back()).contains(QStringLiteral("135460.00")));
        // Each row printed once: both waits carried on the running layout and did not start
        // another.
        QCOMPARE(t->detailsPrinted, 520);
        viewer.grab();
    }

    void aRegenerationCancelsTheOneRunning_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("printed from the viewer") << QStringLiteral("print");
        QTest::newRow("generated again") << QStringLiteral("generate");
        QTest::newRow("started again") << QStringLiteral("start");
        QTest::newRow("cancelled") << QStringLiteral("cancel");
    }
    void aRegenerationCancelsTheOneRunning()
    {
        QFETCH(QString, how);
        auto t = makeTotalled(520);
        Report &report = *t->report;
        ReportViewer viewer;
        viewer.setReport(&report);
        report.startGeneration();
        viewer.gotoPage(3);
        // Three full pages and the line that did not fit on the third, 145 in all.
        QCOMPARE(t->detailsPrinted, 3 * 48 + 1);

        if (how == QLatin1String("print")) {
            // The dialog runs before the new layout, so it is told no page count, yet all 11 pages
            // must be printed: a count of 0 is no limit.
            viewer.print();
            QCOMPARE(m_printer->dialogPageCount, 0); // unknown when the dialog ran
            QCOMPARE(m_printer->printedPageNumbers.size(), 11);
            QCOMPARE(report.deviceType(), DeviceType::Screen);
        } else if (how == QLatin1String("generate")) {
            report.generate();
        } else if (how == QLatin1String("start")) {
            report.startGeneration();
            // startGeneration() returns with the layout still running, so it has to end before the
            // counters are read.
            QVERIFY(waitForTheEnd(report));
        } else {
            report.cancelGeneration();
        }
        const int printed = t->detailsPrinted;
        QTest::qWait(50); // nothing of the cancelled generation runs on
        QVERIFY(!report.isGenerating());
        QCOMPARE(t->detailsPrinted, printed);
        if (how == QLatin1String("cancel")) {
            QCOMPARE(report.pageCount(), 0);
            QCOMPARE(viewer.absolutePageNo(), 0);
            QCOMPARE(viewer.status(), QStringLiteral("Nenhuma página"));
            return;
        }
        QCOMPARE(t->beforePrints, 2);
        // 145 lines from the cancelled layout and 520 from the complete one make 665; a higher
        // count would mean that the first had run on.
        QCOMPARE(t->detailsPrinted, 3 * 48 + 1 + 520);
        QCOMPARE(report.pageCount(), 11);
        QVERIFY(allTexts(report.pages().back()).contains(QStringLiteral("135460.00")));
        QCOMPARE(viewer.status(), QStringLiteral("Página %1 de 11").arg(viewer.absolutePageNo()));
    }
};

QTEST_MAIN(TestReportViewer)
#include "tst_report_viewer.moc"
