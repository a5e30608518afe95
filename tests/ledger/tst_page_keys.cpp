#include "forms/controls/NumEdit.h"
#include "forms/print/U_Preview.h"
#include "platform/report/DataText.h"
#include "platform/report/MemoryRows.h"
#include "platform/report/Report.h"
#include "platform/report/Units.h"
#include "platform/report/viewer/PageView.h"
#include "platform/report/viewer/ReportViewer.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

using namespace platform::report;

namespace {

/// A4, margins 10, page header 20 and footer 10: 247 mm of body, 49 detail lines of 5 mm a page.
constexpr int kRows = 120;

std::unique_ptr<Report> keyedReport(bool keyed)
{
    auto report = std::make_unique<Report>();
    PageSetup setup;
    setup.margins = {10, 10, 10, 10};
    report->setPageSetup(setup);
    QList<QVariantList> rows;
    for (int i = 1; i <= kRows; ++i)
        rows << QVariantList{QStringLiteral("3.%1 ").arg(i), QStringLiteral("Conta %1").arg(i)};
    report->setRowSource(std::make_unique<MemoryRows>(
        QList<MemoryRows::Column>{{QStringLiteral("CLASSIFICACAO")}, {QStringLiteral("DESCRICAO")}}, rows));
    report->pageHeader().setHeight(20);
    report->pageFooter().setHeight(10);
    report->detail().setHeight(5);
    report->detail().add<DataText>(QString(), QRectF(0, 0, 30, 4), QStringLiteral("CLASSIFICACAO"));
    report->detail().add<DataText>(QString(), QRectF(35, 0, 100, 4), QStringLiteral("DESCRICAO"));
    if (keyed)
        report->detail().setKeyField(QStringLiteral("classificacao"));
    return report;
}

/// The middle of the line printed under `key` on `page`, in millimetres from the paper's corner.
QPointF middleOf(const Page &page, const QString &key)
{
    for (const PageRegion &region : page.regions)
        if (region.key == key)
            return region.mmRect.center();
    return {-1, -1};
}

} // namespace

class tst_PageKeys : public QObject
{
    Q_OBJECT
private slots:
    // Every detail line is recorded where it printed, under its key trimmed, in order, on the page
    // it printed on; the space between the lines' band and the header or footer names nothing.
    void pagesRecordWhereEachKeyPrinted()
    {
        auto report = keyedReport(true);
        QCOMPARE(report->generate(), 3);
        int row = 0;
        for (const Page &page : report->pages()) {
            qreal y = 30; // below the page header
            for (const PageRegion &region : page.regions) {
                ++row;
                QCOMPARE(region.key, QStringLiteral("3.%1").arg(row));
                QCOMPARE(region.mmRect, QRectF(10, y, 190, 5));
                y += 5;
                QCOMPARE(page.keyAt(region.mmRect.center()), region.key);
                // A point on the line's last millimetre, far right, is still that line.
                QCOMPARE(page.keyAt(QPointF(199, region.mmRect.bottom() - 0.1)), region.key);
            }
            QCOMPARE(page.keyAt(QPointF(50, 15)), QString()); // page header
            QCOMPARE(page.keyAt(QPointF(5, 40)), QString());  // left margin
            QCOMPARE(page.keyAt(QPointF(50, 285)), QString()); // footer
        }
        QCOMPARE(row, kRows);
        QCOMPARE(report->pages()[1].regions.size(), size_t(49));
        QCOMPARE(report->pages()[1].regions.front().key, QStringLiteral("3.50"));
        // A new generation records afresh.
        report->generate();
        QCOMPARE(report->pages()[2].regions.size(), size_t(kRows - 2 * 49));
    }

    // A PDF carries the bookmarks the report's rule names: nested by level, each leading to the
    // page and height its band printed at, readable by an independent reader; without a rule the
    // document has no outline and its bytes are what they were.
    void pdfOutlineOfTheKeyedBands()
    {
        const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
        QVERIFY2(!qpdf.isEmpty(), "qpdf is not installed (scripts/setup installs it)");
        auto report = keyedReport(true);
        report->setDocumentProperties({QStringLiteral("Marcadores"), QStringLiteral("KORVA"), QStringLiteral("teste")});
        const QByteArray plain = report->pdf();
        QVERIFY(!plain.contains("/Outlines"));
        // Every tenth line a heading, every fifth under it; the first line sits one level down
        // with no heading above it.
        report->setOutline([](const QString &key) -> std::optional<OutlineHeading> {
            const int n = key.mid(2).toInt();
            if (n == 1)
                return OutlineHeading{QStringLiteral("Órfã %1").arg(key), 1};
            if (n % 10 == 0)
                return OutlineHeading{QStringLiteral("Grupo %1").arg(key), 0};
            if (n % 5 == 0)
                return OutlineHeading{QStringLiteral("Conta %1").arg(key), 1};
            return std::nullopt;
        });
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("marcadores.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray marked = report->pdf();
        file.write(marked);
        file.close();
        // The drawn pages unchanged; the writer's time stamp aside (two writes may straddle a second).
        const auto undated = [](const QByteArray &pdf) {
            static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:[^)]*\\)"));
            return QString::fromLatin1(pdf).replace(date, QStringLiteral("/CreationDate ()")).toLatin1();
        };
        QVERIFY(undated(marked).startsWith(undated(plain.left(plain.indexOf("xref")))));

        QProcess check;
        check.start(qpdf, {QStringLiteral("--check"), path});
        QVERIFY(check.waitForFinished(30000));
        QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput().constData());
        QProcess json;
        json.start(qpdf, {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), path});
        QVERIFY(json.waitForFinished(30000));
        const QJsonArray top =
            QJsonDocument::fromJson(json.readAllStandardOutput()).object().value(QStringLiteral("outlines")).toArray();
        // Two lines with no heading above them at the top (3.1 and 3.5), then 12 groups; each
        // group but the last has one "Conta" (n+5) under it.
        QCOMPARE(top.size(), 14);
        QCOMPARE(top.at(1).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Conta 3.5"));
        QCOMPARE(top.at(0).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Órfã 3.1"));
        const QJsonObject group = top.at(6).toObject(); // 3.50: first line of page 2
        QCOMPARE(group.value(QStringLiteral("title")).toString(), QStringLiteral("Grupo 3.50"));
        QCOMPARE(group.value(QStringLiteral("destpageposfrom1")).toInt(), 2);
        // Its band's top, 30 mm from the paper's top edge, in points from the bottom edge.
        QCOMPARE(group.value(QStringLiteral("dest")).toArray().at(3).toInt(), qRound((297.0 - 30.0) * 72 / 25.4));
        const QJsonArray kids = group.value(QStringLiteral("kids")).toArray();
        QCOMPARE(kids.size(), 1);
        QCOMPARE(kids.at(0).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Conta 3.55"));
        QCOMPARE(kids.at(0).toObject().value(QStringLiteral("destpageposfrom1")).toInt(), 2);
        QCOMPARE(top.at(13).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Grupo 3.120"));
        QCOMPARE(top.at(13).toObject().value(QStringLiteral("destpageposfrom1")).toInt(), 3);

        // Drawn straight into a file, the outline is appended to the file on disk: the same one.
        const QString written = dir.filePath(QStringLiteral("gravado.pdf"));
        report->setDeviceType(DeviceType::PdfFile);
        report->setTextFileName(written);
        QVERIFY(report->print());
        QProcess again;
        again.start(qpdf, {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), written});
        QVERIFY(again.waitForFinished(30000));
        QCOMPARE(QJsonDocument::fromJson(again.readAllStandardOutput()).object().value(QStringLiteral("outlines")),
                 QJsonValue(top));

        // A rule that names nothing leaves the document as it was drawn.
        report->setOutline([](const QString &) { return std::optional<OutlineHeading>(); });
        QVERIFY(!report->pdf().contains("/Outlines"));
    }

    void bandsWithoutAKeyRecordNothing()
    {
        auto report = keyedReport(false);
        report->generate();
        for (const Page &page : report->pages()) {
            QVERIFY(page.regions.empty());
            QCOMPARE(page.keyAt(QPointF(50, 32)), QString());
        }
    }

    // The viewer maps its pixels to the page at any zoom: a double click on a line names it, one
    // beside the lines names nothing.
    void viewerDoubleClickNamesTheLine_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("key");
        QTest::newRow("100 %, first page") << 100 << 1 << QStringLiteral("3.7");
        QTest::newRow("150 %, second page") << 150 << 2 << QStringLiteral("3.60");
        QTest::newRow("50 %, last line") << 50 << 3 << QStringLiteral("3.120");
    }
    void viewerDoubleClickNamesTheLine()
    {
        QFETCH(int, zoom);
        QFETCH(int, page);
        QFETCH(QString, key);
        auto report = keyedReport(true);
        ReportViewer viewer;
        viewer.resize(900, 700);
        viewer.setReport(report.get());
        report->generate();
        viewer.setZoomPercentage(zoom);
        viewer.gotoPage(page);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        auto *view = qobject_cast<PageView *>(viewer.widget());
        QVERIFY(view);
        const QPointF mm = middleOf(report->pages()[size_t(page - 1)], key);
        QVERIFY(mm.x() > 0);
        const QPoint pixel = (mm * viewer.pixelsPerMm()).toPoint() + QPoint(viewer.deadSpace(), viewer.deadSpace());
        viewer.ensureVisible(pixel.x(), pixel.y());
        QSignalSpy activated(&viewer, &ReportViewer::keyActivated);
        QTest::mouseDClick(view, Qt::LeftButton, {}, pixel);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.first().first().toString(), key);
        QCOMPARE(viewer.keyAt(view->mapTo(&viewer, pixel)), key);
        // The header above the lines.
        QTest::mouseDClick(view, Qt::LeftButton, {},
                           (QPointF(60, 15) * viewer.pixelsPerMm()).toPoint() + QPoint(viewer.deadSpace(), viewer.deadSpace()));
        QCOMPARE(activated.size(), 1);
    }

    // The preview offers "Razão da conta" only when a form handles it; from the menu it is for the
    // line under the pointer (none from the keyboard), and a double click asks for it too.
    void previewOffersTheLedgerOfTheLineUnderThePointer()
    {
        auto report = keyedReport(true);
        TF_Preview preview;
        preview.resize(1000, 800);
        preview.ppViewer1->setReport(report.get());
        report->generate();
        preview.ppViewer1->setZoomPercentage(100);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QVERIFY(preview.callerActions().isEmpty());

        // An entry for the line under the pointer, as the statement's form offers its ledger.
        QStringList asked;
        PreviewAction razao;
        razao.caption = QStringLiteral("Razão da conta");
        razao.handler = [&](const QString &key, bool) { asked << key; };
        razao.enabled = [](const QString &key) { return !key.isEmpty(); };
        razao.onDoubleClick = true;
        preview.setActions({razao});
        QAction *RazaoConta1 = preview.callerAction(QStringLiteral("Razão da conta"));
        QVERIFY(RazaoConta1);

        auto *view = qobject_cast<PageView *>(preview.ppViewer1->widget());
        const QPointF mm = middleOf(report->pages()[0], QStringLiteral("3.4"));
        const QPoint pixel = (mm * preview.ppViewer1->pixelsPerMm()).toPoint() +
                             QPoint(preview.ppViewer1->deadSpace(), preview.ppViewer1->deadSpace());
        const QPoint onPreview = view->mapTo(&preview, pixel);
        QContextMenuEvent byMouse(QContextMenuEvent::Mouse, onPreview, preview.mapToGlobal(onPreview));
        QApplication::sendEvent(&preview, &byMouse);
        QTRY_VERIFY(preview.PopupMenu1->isVisible());
        QVERIFY(RazaoConta1->isEnabled());
        preview.PopupMenu1->close();
        RazaoConta1->trigger();
        QCOMPARE(asked, QStringList{QStringLiteral("3.4")});

        QContextMenuEvent byKey(QContextMenuEvent::Keyboard, onPreview, preview.mapToGlobal(onPreview));
        QApplication::sendEvent(&preview, &byKey);
        QTRY_VERIFY(preview.PopupMenu1->isVisible());
        QVERIFY(!RazaoConta1->isEnabled());
        preview.PopupMenu1->close();

        QTest::mouseDClick(view, Qt::LeftButton, {}, pixel);
        QCOMPARE(asked, (QStringList{QStringLiteral("3.4"), QStringLiteral("3.4")}));

        preview.setActions({});
        QVERIFY(!preview.callerAction(QStringLiteral("Razão da conta")));
        QTest::mouseDClick(view, Qt::LeftButton, {}, pixel);
        QCOMPARE(asked.size(), 2);
    }

    // From the keyboard: the Menu key and Shift+F10 open the window's menu wherever the focus is;
    // Tab reaches the pages, where Up/Down move a highlight over the lines (on to the next page
    // past the last), Enter asks for the highlighted line and the menu names it.
    void previewKeyboardReachesTheLines()
    {
        auto report = keyedReport(true);
        TF_Preview preview;
        preview.resize(1000, 800);
        preview.ppViewer1->setReport(report.get());
        QStringList asked;
        PreviewAction razao;
        razao.caption = QStringLiteral("Razão da conta");
        razao.handler = [&](const QString &key, bool) { asked << key; };
        razao.enabled = [](const QString &key) { return !key.isEmpty(); };
        razao.onDoubleClick = true;
        razao.lineName = [](const QString &key) { return key + QStringLiteral(" – Conta ") + key.mid(2); };
        PreviewAction outra;
        outra.caption = QStringLiteral("Outra");
        outra.handler = [](const QString &, bool) {};
        preview.setActions({razao, outra});
        preview.show();
        preview.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&preview));
        QTRY_VERIFY(preview.isExecuted());
        report->finishGeneration();
        preview.ppViewer1->setZoomPercentage(100);
        QMenu *menu = preview.PopupMenu1;
        QAction *linha = preview.lineAction();
        QVERIFY(preview.NumEdit1->hasFocus());

        // Both keys from the page box, whose own edit menu the Menu key opened before.
        for (const QKeyCombination key : {QKeyCombination(Qt::Key_Menu), QKeyCombination(Qt::SHIFT | Qt::Key_F10)}) {
            QTest::keyClick(preview.NumEdit1, key.key(), key.keyboardModifiers());
            QTRY_VERIFY(menu->isVisible());
            QCOMPARE(QApplication::activePopupWidget(), menu);
            QVERIFY(!menu->actions().contains(linha)); // no line chosen yet
            menu->close();
        }
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5), preview.NumEdit1->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(preview.NumEdit1, &menuKey);
        QTRY_COMPARE(QApplication::activePopupWidget(), menu);
        menu->close();

        // Tab, Tab: the zoom list, then the pages, with the first line in view highlighted.
        QTest::keyClick(preview.NumEdit1, Qt::Key_Tab);
        QTest::keyClick(preview.AdrockComboBox1, Qt::Key_Tab);
        QVERIFY(preview.ppViewer1->hasFocus());
        QCOMPARE(preview.ppViewer1->currentKey(), QStringLiteral("3.1"));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(preview.ppViewer1, Qt::Key_Down);
        QTest::keyClick(preview.ppViewer1, Qt::Key_Up);
        QCOMPARE(preview.ppViewer1->currentKey(), QStringLiteral("3.3"));

        // The highlight shows: the line's blank part is tinted.
        const QRect line = preview.ppViewer1->currentRect();
        QVERIFY(!line.isEmpty());
        const QImage shot = preview.ppViewer1->grab().toImage();
        const QPoint blank(line.left() + int(150 * preview.ppViewer1->pixelsPerMm()) + preview.ppViewer1->deadSpace(),
                           line.center().y());
        QVERIFY2(shot.pixelColor(blank) != QColor(Qt::white), qPrintable(shot.pixelColor(blank).name()));
        preview.ppViewer1->setCurrent(-1);
        QCOMPARE(preview.ppViewer1->grab().toImage().pixelColor(blank), QColor(Qt::white));
        preview.ppViewer1->setCurrent(2);

        QTest::keyClick(preview.ppViewer1, Qt::Key_Return);
        QCOMPARE(asked, QStringList{QStringLiteral("3.3")});

        // The menu from the line: an entry that names it, after the caller's entry.
        QTest::keyClick(preview.ppViewer1, Qt::Key_Menu);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(linha->isVisible());
        QCOMPARE(linha->text(), QStringLiteral("Razão da conta 3.3 – Conta 3"));
        const QList<QAction *> items = menu->actions();
        QCOMPARE(items.indexOf(linha), items.indexOf(preview.callerAction(QStringLiteral("Razão da conta"))) + 1);
        QVERIFY(preview.callerAction(QStringLiteral("Razão da conta"))->isEnabled());
        // Chosen with the keyboard: down to it, Enter.
        menu->setActiveAction(linha);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(asked, (QStringList{QStringLiteral("3.3"), QStringLiteral("3.3")}));

        // Past the page's last line: the next page's first; and back.
        const Page &first = report->pages()[0];
        preview.ppViewer1->setCurrent(int(first.regions.size()) - 1);
        QTest::keyClick(preview.ppViewer1, Qt::Key_Down);
        QCOMPARE(preview.ppViewer1->absolutePageNo(), 2);
        QCOMPARE(preview.NumEdit1->Value(), 2.0);
        QCOMPARE(preview.ppViewer1->currentKey(), report->pages()[1].regions[0].key);
        QVERIFY(preview.ppViewer1->viewport()->rect().intersects(preview.ppViewer1->currentRect()));
        QTest::keyClick(preview.ppViewer1, Qt::Key_Up);
        QCOMPARE(preview.ppViewer1->absolutePageNo(), 1);
        QCOMPARE(preview.ppViewer1->currentKey(), first.regions.back().key);
        QVERIFY(preview.ppViewer1->viewport()->rect().intersects(
            preview.ppViewer1->currentRect().translated(-preview.ppViewer1->viewport()->pos())));

        // A click highlights the line under the pointer.
        auto *view = qobject_cast<PageView *>(preview.ppViewer1->widget());
        const QPointF mm = middleOf(first, QStringLiteral("3.10"));
        const QPoint pixel = (mm * preview.ppViewer1->pixelsPerMm()).toPoint() +
                             QPoint(preview.ppViewer1->deadSpace(), preview.ppViewer1->deadSpace());
        preview.ppViewer1->ensureVisible(pixel.x(), pixel.y());
        QTest::mouseClick(view, Qt::LeftButton, {}, pixel);
        QCOMPARE(preview.ppViewer1->currentKey(), QStringLiteral("3.10"));
        QVERIFY(preview.ppViewer1->hasFocus());
        // Another page starts with none.
        preview.ppViewer1->nextPage();
        QCOMPARE(preview.ppViewer1->currentKey(), QString());
    }

    // Ctrl+F goes to the find box; Enter finds the next line by classification or by a word of its
    // description, shows its page and highlights it, and again the next one; no line: the status
    // line says so and the highlight stays.
    void previewFindsALine()
    {
        auto report = keyedReport(true);
        TF_Preview preview;
        preview.resize(1000, 800);
        preview.ppViewer1->setReport(report.get());
        preview.show();
        preview.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&preview));
        QTRY_VERIFY(preview.isExecuted());
        QTest::keyClick(preview.NumEdit1, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(preview.E_Localizar->hasFocus());
        auto find = [&](const QString &what) {
            preview.E_Localizar->selectAll();
            QTest::keyClicks(preview.E_Localizar, what);
            QTest::keyClick(preview.E_Localizar, Qt::Key_Return);
        };
        find(QStringLiteral("3.60"));
        QCOMPARE(preview.ppViewer1->absolutePageNo(), 2);
        QCOMPARE(preview.NumEdit1->Value(), 2.0);
        QCOMPARE(preview.ppViewer1->currentKey(), QStringLiteral("3.60"));
        QVERIFY(preview.ppViewer1->viewport()->rect().intersects(
            preview.ppViewer1->currentRect().translated(-preview.ppViewer1->viewport()->pos())));
        // A word of the description, case aside, after the line found: "Conta 11" is 3.11, then 3.110.
        preview.ppViewer1->firstPage();
        find(QStringLiteral("conta 11"));
        QCOMPARE(preview.ppViewer1->currentKey(), QStringLiteral("3.11"));
        QTest::keyClick(preview.E_Localizar, Qt::Key_Return);
        QCOMPARE(preview.ppViewer1->currentKey(), QStringLiteral("3.110"));
        QCOMPARE(preview.ppViewer1->absolutePageNo(), 3);
        for (int i = 0; i < 10; ++i) // 3.111 … 3.119, then round to the first again
            QTest::keyClick(preview.E_Localizar, Qt::Key_Return);
        QCOMPARE(preview.ppViewer1->currentKey(), QStringLiteral("3.11"));
        QCOMPARE(preview.ppViewer1->absolutePageNo(), 1);
        find(QStringLiteral("Ativo"));
        QCOMPARE(preview.ppViewer1->currentKey(), QStringLiteral("3.11"));
        QCOMPARE(preview.L_Status->text(), QStringLiteral("Não encontrado: Ativo"));
    }
};

QTEST_MAIN(tst_PageKeys)
#include "tst_page_keys.moc"
