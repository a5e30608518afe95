// A generation started for the preview: the first page at once, the rest on the event loop.
#include "ReportFixture.h"

#include "platform/Error.h"
#include "doubles/RecordingPrinter.h"
#include "platform/report/viewer/ReportViewer.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>

/// Also notes the page count its dialog was told.
struct DialogPrinter : RecordingPrinter
{
    int dialogPageCount = -1;
    bool execDialog(PrintJob &job) override
    {
        dialogPageCount = job.pageCount;
        return RecordingPrinter::execDialog(job);
    }
};

class TestReportGeneration : public QObject
{
    Q_OBJECT

    std::unique_ptr<ReportDatabase> m_data;
    std::shared_ptr<DialogPrinter> m_printer;

    /// 48 lines a page: 520 rows make 11 pages. Each row is worth its number; the group footer
    /// prints the running total, reset before every generation.
    struct Totalled
    {
        std::unique_ptr<Report> report;
        double total = 0;
        int beforePrints = 0;
        int detailsPrinted = 0;
    };
    std::unique_ptr<Totalled> makeTotalled(int rows)
    {
        QList<Row> data;
        for (int i = 1; i <= rows; ++i)
            data.append({QStringLiteral("A"), QStringLiteral("Linha %1").arg(i), 5, double(i)});
        m_data->setRows(data);
        auto t = std::make_unique<Totalled>();
        t->report = makeReport(&m_data->query);
        Report *report = t->report.get();
        auto *total = report->groups().front()->footer().add<Label>(QStringLiteral("lblTotal"),
                                                                    QRectF(100, 1, 40, 4), QString());
        Totalled *self = t.get();
        connect(report, &Report::beforePrint, report, [self] {
            self->total = 0;
            ++self->beforePrints;
        });
        connect(&report->detail(), &Band::afterPrint, report, [self, this] {
            self->total += m_data->query.fieldByName(QStringLiteral("valor")).asFloat();
            ++self->detailsPrinted;
        });
        connect(&report->groups().front()->footer(), &Band::beforePrint, report,
                [self, total] { total->setText(QString::number(self->total, 'f', 2)); });
        return t;
    }

    static QList<QStringList> textsOfPages(const Report &report)
    {
        QList<QStringList> pages;
        for (const Page &page : report.pages())
            pages.append(allTexts(page));
        return pages;
    }

    static bool waitForTheEnd(Report &report)
    {
        return QTest::qWaitFor([&] { return !report.isGenerating(); }, 10000);
    }

private slots:
    void init()
    {
        m_data = std::make_unique<ReportDatabase>();
        m_printer = std::make_shared<DialogPrinter>();
        setPrinter(m_printer);
    }
    void cleanup()
    {
        setPrinter(nullptr);
        m_data.reset();
    }

    void firstPageAtOnceTheRestOnTheEventLoop_data()
    {
        QTest::addColumn<bool>("moveTheRowMeanwhile");
        QTest::newRow("nothing else reads the query") << false;
        QTest::newRow("others move the query's row between slices") << true;
    }
    void firstPageAtOnceTheRestOnTheEventLoop()
    {
        QFETCH(bool, moveTheRowMeanwhile);
        auto t = makeTotalled(520);
        Report &report = *t->report;
        report.generate();
        const QList<QStringList> whole = textsOfPages(report);
        QCOMPARE(whole.size(), 11);
        QVERIFY(whole.last().contains(QStringLiteral("135460.00"))); // 520 * 521 / 2
        QVERIFY(whole.first().contains(QStringLiteral("Página 1 de 11")));

        QSignalSpy added(&report, &Report::pagesAdded);
        QSignalSpy generated(&report, &Report::generated);
        report.startGeneration();
        QVERIFY(report.isGenerating());
        QCOMPARE(report.pageCount(), 1);
        // Page 1's lines and the one that did not fit on it (which closed it); no more.
        QCOMPARE(t->detailsPrinted - 520, 48 + 1);
        QCOMPARE(generated.count(), 0);
        // Page 1 is final except for the page count, drawn once known.
        QCOMPARE(*report.pages().front().pageCount, 0);
        QStringList first = whole.first();
        first.removeOne(QStringLiteral("Página 1 de 11"));
        QStringList shown;
        for (const DrawnText &text : report.pages().front().texts)
            if (text.element != QLatin1String("svPagina"))
                shown.append(text.text);
        QCOMPARE(shown, first);

        if (moveTheRowMeanwhile)
            connect(&report, &Report::pagesAdded, &report, [this] { m_data->query.first(); });
        QVERIFY(waitForTheEnd(report));
        QCOMPARE(generated.count(), 1);
        QVERIFY(added.count() >= 1);
        QCOMPARE(t->beforePrints, 2);
        QCOMPARE(t->detailsPrinted, 2 * 520);
        QCOMPARE(textsOfPages(report), whole); // the same pages, page counts and total
        QCOMPARE(*report.pages().front().pageCount, 11);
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
        QCOMPARE(t->detailsPrinted, 3 * 48 + 1);

        if (how == QLatin1String("print")) {
            viewer.print();
            QCOMPARE(m_printer->dialogPageCount, 0); // unknown when the dialog ran
            QCOMPARE(m_printer->printedPageNumbers.size(), 11);
            QCOMPARE(report.deviceType(), DeviceType::Screen);
        } else if (how == QLatin1String("generate")) {
            report.generate();
        } else if (how == QLatin1String("start")) {
            report.startGeneration();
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
        QCOMPARE(t->detailsPrinted, 3 * 48 + 1 + 520);
        QCOMPARE(report.pageCount(), 11);
        QVERIFY(allTexts(report.pages().back()).contains(QStringLiteral("135460.00")));
        QCOMPARE(viewer.status(), QStringLiteral("Página %1 de 11").arg(viewer.absolutePageNo()));
    }

    void aHandlerRunningAnEventLoopDoesNotLetASliceIn()
    {
        auto t = makeTotalled(520);
        Report &report = *t->report;
        report.generate();
        const QList<QStringList> whole = textsOfPages(report);
        // As a message box would: an event loop inside the layout, where the user asks for the
        // last page.
        bool asked = false;
        connect(&report.detail(), &Band::beforePrint, &report, [this, &report, &asked] {
            if (m_data->query.recNo() == 100) {
                QEventLoop loop;
                QTimer::singleShot(0, &loop, [&] {
                    asked = true;
                    QVERIFY(!report.layOutPage(11));
                    report.finishGeneration();
                });
                QTimer::singleShot(30, &loop, &QEventLoop::quit);
                loop.exec();
            }
        });
        report.startGeneration();
        QVERIFY(waitForTheEnd(report));
        QVERIFY(asked);
        QCOMPARE(t->detailsPrinted, 2 * 520);
        QCOMPARE(textsOfPages(report), whole);
    }

    void aHandlerThrowingOnTheEventLoopEndsTheGeneration()
    {
        auto t = makeTotalled(520);
        Report &report = *t->report;
        connect(&report.detail(), &Band::beforePrint, &report, [this] {
            if (m_data->query.recNo() == 300)
                throw platform::Error(QStringLiteral("falhou"));
        });
        QSignalSpy failed(&report, &Report::generationFailed);
        report.startGeneration();
        QVERIFY(QTest::qWaitFor([&] { return failed.count() == 1; }, 10000));
        QVERIFY(!report.isGenerating());
        QCOMPARE(report.pageCount(), 0);
        const std::exception_ptr failure = report.takeGenerationFailure();
        QVERIFY(failure);
        QVERIFY(!report.takeGenerationFailure());
        QVERIFY_THROWS_EXCEPTION(platform::Error, std::rethrow_exception(failure));

        // Asked for at once, the same failure reaches the caller.
        report.startGeneration();
        QVERIFY_THROWS_EXCEPTION(platform::Error, report.layOutPage(10));
        QVERIFY(!report.isGenerating());
        QCOMPARE(report.pageCount(), 0);
    }
};

QTEST_MAIN(TestReportGeneration)
#include "tst_report_generation.moc"
