/*
 * Checks the report engine from layout to output. Each test builds its own report with makeReport,
 * changes bands, elements or handlers, then calls generate() or print() and compares the recorded
 * pages with positions and texts worked out by hand. Positions are in millimetres from the edge of
 * the paper, so the 10 mm margins count in every sum. Format settings and the current printer are
 * shared by the whole process; init() resets them and cleanup() takes the printer away. The last
 * tests go past the recording to a fake printer and to a real PDF file read back with external
 * tools.
 */
#include "ReportFixture.h"

#include "platform/Error.h"
#include "platform/format/Format.h"
#include "platform/report/CheckBox.h"
#include "platform/report/Memo.h"
#include "platform/report/PageOutput.h"
#include "doubles/RecordingPrinter.h"

#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

// Lets a QVariant hold a FieldKind, which the "kind" column and QFETCH in datesPrintAsDates need.
Q_DECLARE_METATYPE(platform::report::FieldKind)

class TestReport : public QObject
{
    Q_OBJECT

    std::shared_ptr<RecordingPrinter> m_printer;

    // Runs a program to its end, for at most a minute, and returns its standard output read as
    // UTF-8. A program that cannot start yields an empty string, which the callers' checks on the
    // content then reject.
    static QString run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

private slots:
    // Qt Test calls this before each test function, and again before each data row. The fresh
    // printer starts with empty page lists and counters, so rows cannot see each other's jobs.
    void init()
    {
        platform::format::settings() = {};
        m_printer = std::make_shared<RecordingPrinter>();
        setPrinter(m_printer);
    }
    // Runs after each row, also when a check has failed, so the process-wide printer is not left
    // set for the next one.
    void cleanup() { setPrinter(nullptr); }

    // One page holds 5 mm of group header plus 5 mm per line in 247 mm. With 47 rows that is 240
    // mm and the 5 mm footer ends at 245; with 48 rows it is 245 mm and the footer would need 250,
    // so it moves on to a second page without lines.
    void pagination_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("linesPerPage");
        QTest::newRow("no rows: one page, no group bands") << 0 << QList<int>{0};
        QTest::newRow("one row") << 1 << QList<int>{1};
        QTest::newRow("47 rows: the group footer still fits") << 47 << QList<int>{47};
        QTest::newRow("48 rows fill the body: the footer goes on to page 2") << 48 << QList<int>{48, 0};
        QTest::newRow("100 rows: 48 + 48 + 4") << 100 << QList<int>{48, 48, 4};
    }
    void pagination()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, linesPerPage);
        auto report = makeReport(numberedRows(rows));
        // A failed QCOMPARE leaves the test function, so the index into linesPerPage below relies
        // on this match.
        QCOMPARE(report->generate(), int(linesPerPage.size()));

        int line = 0;
        int footers = 0;
        for (const Page &page : report->pages()) {
            const int index = page.number - 1;
            QCOMPARE(textsOf(page, "lblTitulo").size(), 1);
            // value(0) gives an empty DrawnText when the element drew nothing, so a missing text
            // fails the comparison instead of reading past the list.
            QCOMPARE(textsOf(page, "svPagina").value(0).text,
                     QStringLiteral("Página %1 de %2").arg(page.number).arg(report->pageCount()));
            // The page footer band starts at 297 - 10 - 10 = 277 mm, and the label sits 1 mm below
            // that.
            QVERIFY(textsOf(page, "lblRodape").value(0).mmRect.top() >= 297 - 10 - 10);
            const QList<DrawnText> lines = textsOf(page, "ppDBText24");
            QCOMPARE(lines.size(), linesPerPage[index]);
            for (const DrawnText &text : lines) {
                // The counter runs on across pages, so a row that is lost, repeated or out of
                // order at a page break shows up here.
                QCOMPARE(text.text, QStringLiteral("Linha %1").arg(++line));
                // Lines must end above the page footer at 277 mm; the small tolerance absorbs
                // rounding from adding up band heights.
                QVERIFY(text.mmRect.bottom() <= 297 - 10 - 10 + 1e-6);
            }
            // The group header opens the lines and is repeated on every page the group goes on to.
            QCOMPARE(textsOf(page, "lblGrupo").size(), rows > 0 ? 1 : 0);
            const QList<DrawnText> footer = textsOf(page, "lblResultado");
            footers += footer.size();
            // The group footer belongs to the last page only. With 48 rows that page has no lines,
            // so there is nothing to compare its position with.
            if (!footer.isEmpty()) {
                QCOMPARE(page.number, report->pageCount());
                if (!lines.isEmpty())
                    QVERIFY(footer.first().mmRect.top() > lines.last().mmRect.top());
            }
        }
        // The loop checks only the lines it finds; this total catches rows missing at the end.
        QCOMPARE(line, rows);
        QCOMPARE(footers, rows > 0 ? 1 : 0);
    }

    void titleBand_data()
    {
        QTest::addColumn<bool>("cover");
        QTest::newRow("cover on: a page of its own") << true;
        QTest::newRow("cover off: the lines start on page 1") << false;
    }
    // The title band is hidden in the fixture and switched on from a beforePrint handler, so this
    // passes only if the engine reads the band's visibility after raising that signal.
    void titleBand()
    {
        QFETCH(bool, cover);
        auto report = makeReport(numberedRows(10));
        // As the report form does: the before-print handler decides the cover.
        connect(report.get(), &Report::beforePrint, report.get(), [&] { report->title().setVisible(cover); });
        report->generate();

        const Page &first = report->pages().front();
        QCOMPARE(textsOf(first, "lblCapa").size(), cover ? 1 : 0);
        QCOMPARE(textsOf(first, "ppDBText24").isEmpty(), cover);
        // Ten lines fit on one page, so the second page can come only from the title band's page
        // break.
        QCOMPARE(report->pageCount(), cover ? 2 : 1);
        QCOMPARE(textsOf(report->pages().back(), "ppDBText24").size(), 10);
        // The page header is printed on the cover page too.
        QCOMPARE(textsOf(first, "lblTitulo").size(), 1);
        int covers = 0;
        for (const Page &page : report->pages())
            covers += textsOf(page, "lblCapa").size();
        QCOMPARE(covers, cover ? 1 : 0);
    }

    // Follows a band whose handlers change its height and its text's top between rows. Heights set
    // in beforePrint must count for the row about to be printed, those set in afterPrint for the
    // next one.
    void detailEventsChangeHeightAndTops()
    {
        // Levels 3 or less get a gap above them; after such a line the band stays 3.88 mm high.
        auto report = makeReport(
            rowsOf({{"A", "n4", 4}, {"A", "n2", 2}, {"A", "n5", 5}, {"A", "n5b", 5}, {"A", "n1", 1}}));
        Band &detail = report->detail();
        detail.setHeight(2.91);
        auto *level = report->find<DataText>("DBText12");
        auto *text = report->find<DataText>("DBText8");
        QVERIFY(level && text);
        // The level element is invisible but still has to give the current row's value, already
        // here, before the band is placed.
        connect(&detail, &Band::beforePrint, &detail, [&] {
            if (level->value().toInt() <= 3) {
                detail.setHeight(7.94);
                text->setTop(3.70);
            }
        });
        // Shrinks the band only after its 7.94 mm have been used. The height is not put back to
        // 2.91, so rows after n2 are 3.88 mm high.
        connect(&detail, &Band::afterPrint, &detail, [&] {
            if (level->value().toInt() <= 3) {
                detail.setHeight(3.88);
                text->setTop(0);
            }
        });
        report->generate();

        const QList<DrawnText> lines = textsOf(report->pages().front(), "ppDBText24");
        QCOMPARE(lines.size(), 5);
        const qreal body = 10 + 20 + 5; // margin, page header, group header
        // The band tops are 35, 37.91, 45.85, 49.73 and 53.61 mm. The second and fifth rows have
        // levels 2 and 1, so their texts lie 3.70 mm lower, at 41.61 and 57.31.
        const QList<qreal> expected{body, body + 2.91 + 3.70, body + 2.91 + 7.94, body + 2.91 + 7.94 + 3.88,
                                    body + 2.91 + 7.94 + 3.88 + 3.88 + 3.70};
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(qAbs(lines[i].mmRect.top() - expected[i]) < 0.01,
                     qPrintable(QStringLiteral("line %1 at %2, expected %3")
                                    .arg(i)
                                    .arg(lines[i].mmRect.top())
                                    .arg(expected[i])));
        // The group footer follows the last band at its changed height.
        const DrawnText footer = textsOf(report->pages().front(), "lblResultado").value(0);
        // Taking 3.70 from the last text's top gives its band's top, 53.61. Adding the printed
        // height 7.94 and the label's own 1 mm offset gives 62.55; the 3.88 set in afterPrint must
        // not be used here.
        QVERIFY(qAbs(footer.mmRect.top() - (expected[4] - 3.70 + 7.94 + 1)) < 0.01);
    }

    // The value column fills only "valor"; rows that probe another field leave it null. The
    // columns are named in lower case, so the other spellings show that case does not matter.
    void fieldTexts_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("field name in upper case") << "DESCRICAO"
                                                  << "" << QVariant() << "Receitas";
        QTest::newRow("field name in mixed case") << "Descricao"
                                                  << "" << QVariant() << "Receitas";
        QTest::newRow("unknown field prints nothing") << "NAO_EXISTE"
                                                      << "" << QVariant() << "";
        // The format has one section each for positive, negative and zero, and the negative one
        // holds no minus sign, so -1000 comes out as 1.000,00.
        QTest::newRow("negative amount prints its magnitude")
            << "valor"
            << ",0.00;,0.00;,0.00" << QVariant(-1000.0) << "1.000,00";
        QTest::newRow("thousands and decimals")
            << "VALOR"
            << ",0.00;,0.00;,0.00" << QVariant(1234567.891) << "1.234.567,89";
        QTest::newRow("null value prints nothing") << "valor"
                                                   << ",0.00;,0.00;,0.00" << QVariant() << "";
        QTest::newRow("integer without format") << "nivel"
                                                << "" << QVariant() << "5";
    }
    void fieldTexts()
    {
        QFETCH(QString, field);
        QFETCH(QString, format);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        auto report = makeReport(rowsOf({{"A", "Receitas", 5, value}}));
        auto *text = report->detail().add<DataText>("dbProbe", QRectF(140, 0, 40, 4), field);
        text->setDisplayFormat(format);
        text->setAlignment(Qt::AlignRight);
        report->generate();
        const QList<DrawnText> drawn = textsOf(report->pages().front(), "dbProbe");
        // An empty text is expected to leave no entry in the recording at all, rather than an
        // entry with an empty string.
        QCOMPARE(drawn.size(), expected.isEmpty() ? 0 : 1);
        if (!expected.isEmpty()) {
            QCOMPARE(drawn.first().text, expected);
            QVERIFY(qAbs(drawn.first().mmRect.right() - (10 + 140 + 40)) < 0.01); // right-aligned
        }
    }

    void datesPrintAsDates_data()
    {
        QTest::addColumn<FieldKind>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        const QDateTime at(QDate(2025, 3, 10), QTime(14, 5, 9));
        QTest::newRow("date: the short date format") << FieldKind::Date << QVariant(at.date()) << ""
                                                     << "10/03/2025";
        QTest::newRow("date and time: date and long time") << FieldKind::DateTime << QVariant(at) << ""
                                                           << "10/03/2025 14:05:09";
        // In these formats mm is the month and nn the minutes, so 14:05:09 on 10 March gives
        // 10/03/2025 14:05.
        QTest::newRow("date and time: display format")
            << FieldKind::DateTime << QVariant(at) << "dd/mm/yyyy hh:nn"
            << "10/03/2025 14:05";
        // The column's kind decides how the value is treated: under Date this text is read as a
        // date before the format applies.
        QTest::newRow("date read from text by the rows")
            << FieldKind::Date << QVariant("2025-03-10") << "dd/mm/yyyy"
            << "10/03/2025";
        QTest::newRow("a date the rows cannot read prints as it is")
            << FieldKind::Date << QVariant("sem data") << "dd/mm/yyyy"
            << "sem data";
        // The digits look like a date, but under Other they stay a number and get thousands
        // separators.
        QTest::newRow("not a date: a number through its format")
            << FieldKind::Other << QVariant(20250310) << ",0"
            << "20.250.310";
    }
    void datesPrintAsDates()
    {
        QFETCH(FieldKind, kind);
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        // These rows have a single column, so the fixture's own DESCRICAO and NIVEL elements find
        // no field and print nothing.
        auto report = makeReport(std::make_unique<MemoryRows>(QList<MemoryRows::Column>{{"DIA", kind}},
                                                              QList<QVariantList>{{value}}));
        auto *text = report->detail().add<DataText>("dbDia", QRectF(0, 0, 40, 4), "dia");
        text->setDisplayFormat(format);
        report->generate();
        QCOMPARE(textsOf(report->pages().front(), "dbDia").value(0).text, expected);
    }

    // The fixture's clock stands still at 5 March 2024, 14:07:30, which makes the expected dates
    // fixed. The kind travels as an int, so the enum needs no metatype declaration, and is cast
    // back in the test.
    void systemVariables_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("perPage");
        QTest::newRow("date and time with its format")
            << int(SystemVariable::Kind::DateTime) << "dd/mm/yyyy hh:nn"
            << QStringList{"05/03/2024 14:07", "05/03/2024 14:07"};
        QTest::newRow("date in the short date format")
            << int(SystemVariable::Kind::Date) << "" << QStringList{"05/03/2024", "05/03/2024"};
        QTest::newRow("page number") << int(SystemVariable::Kind::PageNumber) << "" << QStringList{"1", "2"};
        QTest::newRow("page number with caption") << int(SystemVariable::Kind::PageDescription) << ""
                                                  << QStringList{"Página 1 de 2", "Página 2 de 2"};
    }
    void systemVariables()
    {
        QFETCH(int, kind);
        QFETCH(QString, format);
        QFETCH(QStringList, perPage);
        // At 48 lines a page, 60 rows give 48 + 12, the two pages that perPage has entries for.
        auto report = makeReport(numberedRows(60));
        auto *variable = report->pageFooter().add<SystemVariable>("svProbe", QRectF(100, 1, 26, 4),
                                                                  SystemVariable::Kind(kind));
        variable->setDisplayFormat(format);
        QCOMPARE(report->generate(), 2);
        for (const Page &page : report->pages())
            QCOMPARE(textsOf(page, "svProbe").value(0).text, perPage[page.number - 1]);
    }

    // The page count is not in a page's recording: painting draws it from the generation's count,
    // so a page shown before the layout ends gets it once the count is known.
    void pageCountDrawnAtPaintTime()
    {
        auto report = makeReport(numberedRows(60));
        QCOMPARE(report->generate(), 2);
        // Scales the paper's width to 300 pixels, about 1.43 per millimetre on A4. The page
        // description, 278 mm down, then lands near pixel row 397, inside the 420 rows of the
        // image.
        const auto render = [](const Page &page) {
            QImage image(300, 420, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            paintPage(painter, page, 300 / page.paperMm.width());
            return image;
        };
        // A copy, so that replacing its count pointer leaves the report's own page as it was for
        // the restore at the end.
        Page page = report->pages().front();
        QCOMPARE(*page.pageCount, 2);
        const QImage final = render(page);
        page.pageCount = std::make_shared<const int>(0); // not known yet: no count drawn
        const QImage unknown = render(page);
        // A count the layout never had: the picture can change only if painting reads the pointer
        // each time.
        page.pageCount = std::make_shared<const int>(7);
        QVERIFY(render(page) != final);
        QVERIFY(unknown != final);
        page.pageCount = report->pages().front().pageCount;
        // With the real count back the image must match exactly, which shows that the differences
        // above came from the count alone and not from unsteady rendering.
        QCOMPARE(render(page), final);
    }

    void memoStretchesDynamicBand_data()
    {
        QTest::addColumn<int>("wrap");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("grows");
        const QString words =
            QStringLiteral("Conta sem contrapartida no lançamento contábil de origem informada");
        // Without blanks the word has no break point for word wrap, so only character wrap can
        // make the 30 mm wide memo taller.
        const QString oneWord = QString(60, QLatin1Char('X'));
        QTest::newRow("word wrap breaks at blanks") << int(Memo::Wrap::Word) << words << true;
        QTest::newRow("character wrap breaks at blanks too") << int(Memo::Wrap::Character) << words << true;
        QTest::newRow("word wrap keeps one long word on a line") << int(Memo::Wrap::Word) << oneWord << false;
        QTest::newRow("character wrap breaks a long word") << int(Memo::Wrap::Character) << oneWord << true;
        QTest::newRow("short text keeps the designed height") << int(Memo::Wrap::Word) << "curto" << false;
    }
    void memoStretchesDynamicBand()
    {
        QFETCH(int, wrap);
        QFETCH(QString, text);
        QFETCH(bool, grows);
        // The second row serves as a ruler: where its line starts shows how high the first band
        // became.
        auto report = makeReport(rowsOf({{"A", text}, {"A", "seguinte"}}));
        report->detail().setDynamicHeight(true);
        auto *memo = report->detail().add<Memo>("ppDBMemo1", QRectF(140, 0, 30, 4));
        memo->setDataField("DESCRICAO");
        memo->setWrap(Memo::Wrap(wrap));
        memo->setFont(arial(8));
        report->generate();
        const QList<DrawnText> lines = textsOf(report->pages().front(), "ppDBText24");
        QCOMPARE(lines.size(), 2);
        // Both texts sit at the top of their band, so the distance is the printed height of the
        // first one: 5 mm as designed. Growth must exceed 6 mm, so a rounding difference does not
        // pass for an added line.
        const qreal step = lines[1].mmRect.top() - lines[0].mmRect.top();
        if (grows)
            QVERIFY2(step > 5 + 1, qPrintable(QString::number(step)));
        else
            QVERIFY2(qAbs(step - 5) < 0.01, qPrintable(QString::number(step)));
        // The recording keeps the memo's whole text as one entry, even where it was wrapped over
        // several lines.
        QCOMPARE(textsOf(report->pages().front(), "ppDBMemo1").first().text, text);
    }

    // Group A's row count also selects the size of B: 40 goes with a B of 20 rows, 1 with a B of
    // 60.
    void keepTogether_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<int>("rowsInA");
        QTest::addColumn<int>("firstPageOfB");
        // Group A: header 5 + 40 lines + footer 5 = 210 of 247 mm; B needs 5 + 100 + 5.
        QTest::newRow("kept together: B moves to page 2") << true << 40 << 2;
        QTest::newRow("not kept: B starts on page 1") << false << 40 << 1;
        // A group longer than a page moves once, then breaks as usual.
        QTest::newRow("B longer than a page moves once") << true << 1 << 2;
    }
    void keepTogether()
    {
        QFETCH(bool, keep);
        QFETCH(int, rowsInA);
        QFETCH(int, firstPageOfB);
        QList<Row> rows;
        for (int i = 0; i < rowsInA; ++i)
            rows.append({"A", QStringLiteral("a%1").arg(i)});
        // Sixty rows take 300 mm, more than any page body, so keeping B together is impossible;
        // twenty take 100 mm and fit on a fresh page.
        const int rowsInB = rowsInA == 1 ? 60 : 20;
        for (int i = 0; i < rowsInB; ++i)
            rows.append({"B", QStringLiteral("b%1").arg(i)});
        auto report = makeReport(rowsOf(rows));
        Group &group = report->addGroup("Group2");
        // The fixture's Group1 breaks on the heading text, which stays the same, so only this
        // group ends between the A rows and the B rows.
        group.setBreakField("GRUPO");
        group.setKeepTogether(keep);
        group.header().setHeight(5);
        group.header().add<DataText>("dbGrupo", QRectF(0, 0, 20, 4), "grupo");
        group.footer().setHeight(5);
        report->generate();

        // Stays 0 when b0 is never printed, which matches no expected page.
        int page = 0;
        int headersOfB = 0;
        int lines = 0;
        for (const Page &p : report->pages()) {
            for (const DrawnText &text : textsOf(p, "ppDBText24")) {
                ++lines;
                if (text.text == "b0")
                    page = p.number;
            }
            // Counts headers of B on the expected page only, leaving out any that a long B repeats
            // on later pages.
            for (const DrawnText &text : textsOf(p, "dbGrupo"))
                headersOfB += text.text == "B" && p.number == firstPageOfB;
        }
        QCOMPARE(page, firstPageOfB);
        // Moving a group must neither drop lines nor print them again.
        QCOMPARE(lines, rowsInA + rowsInB);
        QCOMPARE(headersOfB, 1); // moved, not printed twice
    }

    // The handler clears the line count, as a report's totals are cleared. Ten and not twenty
    // after two runs shows that the signal came before the first detail line, and that the rows
    // were read from the start again.
    void everyGenerationStartsWithBeforePrint()
    {
        auto report = makeReport(numberedRows(10));
        int beforePrints = 0;
        int lines = 0;
        connect(report.get(), &Report::beforePrint, report.get(), [&] {
            ++beforePrints;
            lines = 0;
        });
        connect(&report->detail(), &Band::afterPrint, report.get(), [&] { ++lines; });
        report->generate();
        report->generate();
        QCOMPARE(beforePrints, 2);
        QCOMPARE(lines, 10);
        QCOMPARE(textsOf(report->pages().front(), "ppDBText24").size(), 10);
    }

    // Elements are found by either name without generating anything. find<T> gives null both for
    // an unknown name and for an element of another type.
    void findElementByUserOrComponentName()
    {
        auto report = makeReport();
        QCOMPARE(report->findElement("DBText8")->name(), QStringLiteral("ppDBText24"));
        QCOMPARE(report->findElement("ppDBText24")->userName(), QStringLiteral("DBText8"));
        QVERIFY(report->find<Label>("lblCapa"));
        QVERIFY(!report->find<Label>("DBText8")); // not a label
        QVERIFY(!report->findElement("nada"));
    }

    // A range of 0 to 0 stands for all pages, and a cancelAfter of 0 for a job that is never
    // cancelled. The row without a dialog still sets the range 2 to 2, to show that it is then
    // ignored.
    void printerDevice_data()
    {
        QTest::addColumn<bool>("showDialog");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("cancelAfter");
        QTest::addColumn<QList<int>>("printed");
        QTest::addColumn<bool>("result");
        QTest::newRow("dialog, all pages") << true << true << 0 << 0 << 0 << QList<int>{1, 2, 3} << true;
        QTest::newRow("dialog, pages 2 to 3") << true << true << 2 << 3 << 0 << QList<int>{2, 3} << true;
        QTest::newRow("range past the end is cut") << true << true << 3 << 9 << 0 << QList<int>{3} << true;
        QTest::newRow("dialog cancelled: nothing printed")
            << true << false << 0 << 0 << 0 << QList<int>{} << false;
        QTest::newRow("no dialog prints all") << false << true << 2 << 2 << 0 << QList<int>{1, 2, 3} << true;
        QTest::newRow("cancelled after the first page")
            << true << true << 0 << 0 << 1 << QList<int>{1} << false;
    }
    void printerDevice()
    {
        QFETCH(bool, showDialog);
        QFETCH(bool, accept);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, cancelAfter);
        QFETCH(QList<int>, printed);
        QFETCH(bool, result);
        // 100 rows make three pages of 48, 48 and 4 lines, the page numbers that the rows choose
        // from.
        auto report = makeReport(numberedRows(100));
        int generations = 0;
        connect(report.get(), &Report::beforePrint, report.get(), [&] { ++generations; });
        report->setDeviceType(DeviceType::Printer);
        report->setShowPrintDialog(showDialog);
        m_printer->acceptDialog = accept;
        m_printer->chooseFrom = from;
        m_printer->chooseTo = to;
        m_printer->cancelAfterPages = cancelAfter;
        QCOMPARE(report->print(), result);
        QCOMPARE(m_printer->dialogsShown, showDialog ? 1 : 0);
        // The dialog comes before the layout: when it is refused, beforePrint is never raised and
        // no generation is run.
        QCOMPARE(generations, accept ? 1 : 0);
        QCOMPARE(m_printer->printedPageNumbers, printed);
        if (!printed.isEmpty()) {
            QCOMPARE(m_printer->printedPages.size(), printed.size());
            // The test sets no document name, so this is the default one.
            QCOMPARE(m_printer->jobs.last().documentName, QStringLiteral("Report"));
            // An empty bounding rectangle would mean that the page was sent without anything drawn
            // on it.
            QVERIFY(!m_printer->printedPages.first().boundingRect().isEmpty());
        }
    }

    // The engine shows no dialog of its own: the system printer is whatever its owner provides,
    // made on first use and again after a test printer is taken away.
    void systemPrinterMadeOnFirstUse()
    {
        setPrinter(nullptr);
        auto report = makeReport(numberedRows(1));
        report->setDeviceType(DeviceType::Printer);
        // With neither a printer set nor a way to make one, printing raises an error instead of
        // ending quietly.
        QVERIFY_THROWS_EXCEPTION(platform::Error, report->print());

        int made = 0;
        auto system = std::make_shared<RecordingPrinter>();
        setSystemPrinter([&] {
            ++made;
            return system;
        });
        // Registering the function must not call it yet.
        QCOMPARE(made, 0);
        QVERIFY(report->print());
        QCOMPARE(system->printedPageNumbers, QList<int>{1});
        QCOMPARE(&printer(), system.get());
        // One print and one call of printer() share the same instance, so the function ran once.
        QCOMPARE(made, 1);
        setPrinter(m_printer);
        QCOMPARE(&printer(), m_printer.get());
        setPrinter(nullptr);
        QCOMPARE(&printer(), system.get());
        // The function returns the same object each time, so the address cannot reveal the second
        // call; only this counter does.
        QCOMPARE(made, 2);
        // The function refers to the locals made and system, so it must not stay registered once
        // they are gone.
        setSystemPrinter({});
    }

    void pdfDevice()
    {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        const QString pdffonts = QStandardPaths::findExecutable("pdffonts");
        if (pdftotext.isEmpty() || pdffonts.isEmpty())
            QSKIP("poppler-utils is not installed");
        auto report = makeReport(
            rowsOf({{"A", "Receitas Operacionais", 1, 1000.0}, {"A", "Despesas com Vendas", 2, -400.0}}));
        auto *amount = report->detail().add<DataText>("dbValor", QRectF(140, 0, 30, 4), "VALOR");
        amount->setDisplayFormat(",0.00;,0.00;,0.00");
        amount->setAlignment(Qt::AlignRight);
        auto *check = report->pageHeader().add<CheckBox>("myCheckBox1", QRectF(120, 12, 4.23, 4.5));
        check->setChecked(true);
        // The cover takes page 1 and the lines go to page 2, which is why both page captions are
        // expected in the text.
        report->title().setVisible(true);

        QTemporaryDir dir;
        // With the variable set the sample PDF stays there after the test; otherwise it goes into
        // the temporary folder, which is deleted when the test returns.
        const QString binary = qEnvironmentVariable("KORVA_BINARY_DIR");
        const QString path = (binary.isEmpty() ? dir.path() : binary) + "/tst_report_sample.pdf";
        // Removes the file of an earlier run, so that its existence after print() proves that this
        // run wrote it.
        QFile::remove(path);
        report->setDeviceType(DeviceType::PdfFile);
        report->setTextFileName(path);
        QVERIFY(report->print());
        QVERIFY(QFile::exists(path));

        // The final "-" makes pdftotext write to standard output, where run() collects it.
        const QString text = run(pdftotext, {"-layout", path, "-"});
        for (const char *expected :
             {"CAPA", "Demonstrativo de Resultado Anual", "Receitas Operacionais", "Despesas com Vendas",
              "1.000,00", "400,00", "Resultado", "Página 1", "Página 2"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);

        // Every font is embedded, and "Arial" came out as its metric twin.
        const QStringList fonts = run(pdffonts, {path}).split('\n', Qt::SkipEmptyParts).mid(2);
        // The first two lines of the pdffonts output are table headings and are dropped. Without
        // this check an empty list would let the loop below pass without testing a font.
        QVERIFY(!fonts.isEmpty());
        for (const QString &line : fonts) {
            const QStringList columns = line.simplified().split(' ');
            // Counted from the end, since a font type such as "CID TrueType" contains a blank and
            // shifts the columns from the left. The last five are embedded, subset, unicode and
            // the two numbers of the object ID.
            QVERIFY2(columns.size() >= 5 && columns[columns.size() - 5] == "yes", qPrintable(line));
            QVERIFY2(line.contains("LiberationSans"), qPrintable(line));
        }
    }

    // The folder does not exist, so the file cannot be created, and print() must report that as
    // platform::Error. The report needs no rows for this.
    void pdfToAnUnwritablePathRaises()
    {
        auto report = makeReport();
        report->setDeviceType(DeviceType::PdfFile);
        report->setTextFileName("/nonexistent-folder/x/report.pdf");
        QVERIFY_THROWS_EXCEPTION(platform::Error, report->print());
    }
};

// No widgets are linked: QTEST_MAIN makes the QGuiApplication that text layout needs.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
