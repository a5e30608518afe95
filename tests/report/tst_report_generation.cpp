// A generation started for the preview: the first page at once, the rest on the event loop.
#include "ReportFixture.h"

#include "platform/Error.h"
#include "platform/report/DataText.h"
#include "platform/report/PageOutput.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>

class TestReportGeneration : public QObject
{
    Q_OBJECT

private slots:
    void firstPageAtOnceTheRestOnTheEventLoop_data()
    {
        QTest::addColumn<bool>("moveTheRowMeanwhile");
        QTest::newRow("nothing else reads the rows") << false;
        QTest::newRow("others move the rows' current row between slices") << true;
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
            connect(&report, &Report::pagesAdded, &report, [&t] { t->rows->first(); });
        QVERIFY(waitForTheEnd(report));
        QCOMPARE(generated.count(), 1);
        QVERIFY(added.count() >= 1);
        QCOMPARE(t->beforePrints, 2);
        QCOMPARE(t->detailsPrinted, 2 * 520);
        QCOMPARE(textsOfPages(report), whole); // the same pages, page counts and total
        QCOMPARE(*report.pages().front().pageCount, 11);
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
        connect(&report.detail(), &Band::beforePrint, &report, [&t, &report, &asked] {
            if (t->rows->row() == 100) {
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

    // A query closed while the preview lays out: the layout ends where its rows ended, and no
    // line prints without a row.
    // A report nobody shows is drawn into its PDF page by page and keeps no page: the document is
    // the one its kept pages draw, with the page count on every page, and starts where a fresh
    // report starts (a title page's footer prints the row the rows stand on before the first).
    // One whose pages are held (a preview shows them) keeps them.
    void aReportShownNowhereIsDrawnIntoItsPdfPageByPage_data()
    {
        QTest::addColumn<bool>("titlePage");
        QTest::newRow("no title page") << false;
        QTest::newRow("a title page") << true;
    }
    void aReportShownNowhereIsDrawnIntoItsPdfPageByPage()
    {
        QFETCH(bool, titlePage);
        const auto make = [titlePage] {
            auto t = makeTotalled(520);
            t->report->title().setVisible(titlePage);
            t->report->pageFooter().add<DataText>(QStringLiteral("dbRodape"), QRectF(60, 1, 60, 4),
                                                  QStringLiteral("DESCRICAO"));
            return t;
        };
        // What the writer put out before its cross-reference table, but the second it wrote it at.
        const auto pagesOf = [](const QByteArray &pdf) {
            return QString::fromLatin1(pdf.left(pdf.indexOf("xref")))
                .replace(QRegularExpression(QStringLiteral("/CreationDate \\(D:[^)]*\\)")), QString());
        };
        auto kept = make();
        const int pages = kept->report->generate();
        QCOMPARE(pages, titlePage ? 12 : 11);
        const QByteArray drawn =
            pdfDocument(kept->report->pages(), kept->report->pageSetup(), kept->report->documentProperties());

        auto t = make();
        Report &report = *t->report;
        const QByteArray streamed = report.pdf();
        QVERIFY(report.pages().empty());
        QCOMPARE(report.pageCount(), pages);
        QVERIFY(pagesOf(streamed) == pagesOf(drawn));
        QCOMPARE(t->total, 135460.0); // the handlers' last pass is the one drawn
        auto f = make();
        QTemporaryDir dir;
        f->report->setDeviceType(DeviceType::PdfFile);
        f->report->setTextFileName(dir.filePath(QStringLiteral("relatorio.pdf")));
        QVERIFY(f->report->print());
        QFile file(f->report->textFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(pagesOf(file.readAll()) == pagesOf(drawn));
        QVERIFY(f->report->pages().empty());
        QCOMPARE(f->report->pageCount(), pages);

        QVERIFY(kept->report->pdf().startsWith("%PDF-"));
        QCOMPARE(int(kept->report->pages().size()), pages);
    }

    void rowsGoneBetweenSlicesEndTheLayout()
    {
        auto t = makeTotalled(520);
        Report &report = *t->report;
        QSignalSpy generated(&report, &Report::generated);
        report.startGeneration();
        QCOMPARE(t->detailsPrinted, 48 + 1);
        t->rows->close();
        QVERIFY(waitForTheEnd(report));
        QCOMPARE(generated.count(), 1);
        QCOMPARE(t->detailsPrinted, 48 + 1);
        QCOMPARE(report.pageCount(), 2);
        QCOMPARE(textsOf(report.pages().back(), QStringLiteral("ppDBText24")).size(), 1);
    }

    void aHandlerThrowingOnTheEventLoopEndsTheGeneration()
    {
        auto t = makeTotalled(520);
        Report &report = *t->report;
        connect(&report.detail(), &Band::beforePrint, &report, [&t] {
            if (t->rows->row() == 300)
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

        // Drawn straight into a file, failing once pages have reached it (the counting pass went
        // through), it leaves nothing behind.
        auto f = makeTotalled(520);
        connect(&f->report->detail(), &Band::beforePrint, f->report.get(), [&f] {
            if (f->beforePrints == 2 && f->rows->row() == 300)
                throw platform::Error(QStringLiteral("falhou"));
        });
        QTemporaryDir dir;
        f->report->setDeviceType(DeviceType::PdfFile);
        f->report->setTextFileName(dir.filePath(QStringLiteral("relatorio.pdf")));
        QVERIFY_THROWS_EXCEPTION(platform::Error, f->report->print());
        QCOMPARE(f->beforePrints, 2);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        QCOMPARE(f->report->pageCount(), 0);
    }
};

// No widgets are linked: QTEST_MAIN makes the QGuiApplication that text layout needs.
QTEST_MAIN(TestReportGeneration)
#include "tst_report_generation.moc"
