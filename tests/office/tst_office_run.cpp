/*
 * Runs the batch program for many companies against a demo database and checks what it leaves
 * behind: exit status, messages, one statement per company and an index as workbook and PDF. Each
 * test that starts the program loads its own database, writes into a temporary folder, and reads
 * the results back through XlsxReader and the PDF's text. Most runs go through runBatch, which
 * returns when the program has ended; tests that must act during a run start it as a QProcess and
 * wait for its first file. The expected status is 0 for a complete run, 1 for one that stopped, 2
 * for one refused as a whole and 3 when some companies were refused. main() repeats the whole set
 * for each server kind.
 */
#include "export/XlsxReader.h"
#include "support/PdfText.h"
#include "report_query/BatchRun.h"
#include "support/DemoServer.h"
#include "support/TestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include "server/ServerFault.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using testserver::ServerKind;
using testserver::TestServer;

namespace {

constexpr int kClients = 10; // 101 to 110; 110 never closed its earlier year

/// The demo with its client companies on the server of a data row, as the office's user KORVA.
struct Office
{
    TestServer server;
    // Each test that runs the batch builds its own Office, so no test sees data another one
    // changed. QVERIFY_SERVER follows directly in the test, before the connection is used.
    explicit Office(ServerKind kind) : server(kind)
    {
        testserver::loadDemo(server, QDate(2025, 11, 1), kClients);
    }
    // These arguments come first on every command line; the tests append their own options.
    QStringList connection() { return batchConnection(server, QStringLiteral("KORVA")); }
};

/// The PDF's text without the line that carries the time it was printed.
QString pdfText(const QString &path)
{
    QString text = testpdf::pdfText(path);
    // Two runs may fall in different minutes, and their texts could then not be compared. The
    // pattern cuts the stamp itself, such as "01/11/2025 10:30", wherever it occurs, and leaves
    // the text around it.
    text.remove(QRegularExpression(QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d")));
    return text;
}

// Numbers and texts in a cell both come back as a string, so a company code compares as "1"; a
// cell without a value gives an empty string.
QString cellText(const XlsxReader &book, const QString &reference)
{
    return book.cell(QStringLiteral("Índice"), reference)
        .value(QStringLiteral("value"))
        .toVariant()
        .toString();
}

/// The index's rows: column A..K of each row below the titles, as text.
QList<QStringList> indexRows(const XlsxReader &book, int count)
{
    // Row 1 holds the titles, so rows[i] is worksheet row i + 2, and column A is element 0, D is 3
    // and K is 10. Column L lies outside and is read cell by cell where it is needed.
    QList<QStringList> rows;
    for (int r = 2; r < 2 + count; ++r) {
        QStringList row;
        for (char c = 'A'; c <= 'K'; ++c)
            row << cellText(book, QLatin1Char(c) + QString::number(r));
        rows << row;
    }
    return rows;
}

} // namespace

class tst_OfficeRun : public QObject
{
    Q_OBJECT
private slots:
    // The workbooks are read with a Python library; if it is absent, Qt Test stops after this slot
    // instead of failing in each test.
    void initTestCase() { QVERIFY2(XlsxReader::available(), "python3-openpyxl (scripts/setup installs it)"); }

    void companiesAsSingleRuns()
    {
        Office office(testserver::currentServer());
        QVERIFY_SERVER(office.server);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("fechamento"));
        // 2 is a branch of 1 (not a company of the list), 999 does not exist.
        const BatchRun run =
            runBatch(office.connection() + QStringList{"--companies", "1,101,2,110,999", "--year", "2025",
                                                       "--out-dir", out, "--with-xlsx", "--jobs", "1"},
                     300000);
        // The run goes on past refused companies, and its status tells that apart from full
        // success.
        QCOMPARE(run.status, 3); // some refused
        QVERIFY2(run.out.contains(QStringLiteral("3 de 5 empresa(s) gerada(s)")), qPrintable(run.out));
        // Off a terminal, one progress line per company.
        QCOMPARE(run.err.count(QRegularExpression(QStringLiteral("^\\[\\d/5\\] "),
                                                  QRegularExpression::MultilineOption)),
                 5);

        XlsxReader book(QDir(out).filePath(QStringLiteral("indice.xlsx")));
        QVERIFY2(book.ok(), qPrintable(book.error()));
        // Five companies and the total row. Refused companies keep their row, in the order of the
        // command line, with the reason in column K.
        const QList<QStringList> rows = indexRows(book, 6);
        QCOMPARE(rows[0][0], QStringLiteral("1"));
        QCOMPARE(rows[0][10], QStringLiteral("gerado"));
        QCOMPARE(rows[0][9], QStringLiteral("DRE-1-2025.pdf"));
        QCOMPARE(cellText(book, QStringLiteral("L2")), QStringLiteral("DRE-1-2025.xlsx"));
        QCOMPARE(rows[2][0], QStringLiteral("2"));
        QCOMPARE(rows[2][10], QStringLiteral("Empresa 2 não está entre as empresas permitidas."));
        // A refused company has no amount, which must differ from an amount of zero.
        QVERIFY(rows[2][3].isEmpty());
        QCOMPARE(rows[4][10], QStringLiteral("Empresa (999) não cadastrada!"));
        QVERIFY(rows[5][1].startsWith(QStringLiteral("Total: 3 de 5")));
        QCOMPARE(book.cell(QStringLiteral("Índice"), QStringLiteral("J2"))
                     .value(QStringLiteral("link"))
                     .toString(),
                 QStringLiteral("DRE-1-2025.pdf"));

        // Each company's files are those of a run of that company alone, and its row holds the
        // "Resultado" that statement prints.
        double totalAtual = 0;
        double totalAnterior = 0;
        // The three companies that were generated; the two refused ones have no files to compare.
        for (const QString &code : {QStringLiteral("1"), QStringLiteral("101"), QStringLiteral("110")}) {
            const QString single = dir.filePath(QStringLiteral("single-%1.pdf").arg(code));
            const BatchRun alone = runBatch(
                office.connection() + QStringList{"--company", code, "--year", "2025", "--out", single});
            QVERIFY2(alone.status == 0, qPrintable(alone.err));
            const QString text = pdfText(QDir(out).filePath(QStringLiteral("DRE-%1-2025.pdf").arg(code)));
            QVERIFY(!text.isEmpty());
            QCOMPARE(text, pdfText(single));
            // Looked up by the code in column A, since the positions in the index include the
            // refused companies. Each code is in the list, so the search finds a row.
            const QStringList &row =
                *std::find_if(rows.begin(), rows.end(), [&](const QStringList &r) { return r[0] == code; });
            // Captures amount and letter for the year, then amount and letter for the year before.
            const QRegularExpression resultado(
                QStringLiteral("Resultado\\s+([\\d.,]+) ([CD])\\s+([\\d.,]+) ([CD])"));
            const QRegularExpressionMatch m = resultado.match(text);
            QVERIFY2(m.hasMatch(), qPrintable(text.right(400)));
            // Turns a printed amount into a number: "1.234,56" loses its period, then the comma
            // becomes the decimal mark, giving 1234.56.
            const auto amount = [](QString s) {
                return s.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
            };
            // The index keeps each amount without a sign, in D and F, and its letter in the next
            // column, E and G.
            QCOMPARE(row[3].toDouble(), amount(m.captured(1)));
            QCOMPARE(row[4], m.captured(2));
            QCOMPARE(row[5].toDouble(), amount(m.captured(3)));
            QCOMPARE(row[6], m.captured(4));
            // The letter gives the sign for the sum: C counts as negative, everything else as
            // positive.
            totalAtual += (row[4] == QLatin1String("C") ? -1 : 1) * row[3].toDouble();
            totalAnterior += (row[6] == QLatin1String("C") ? -1 : 1) * row[5].toDouble();
            QVERIFY(QFile::exists(QDir(out).filePath(QStringLiteral("DRE-%1-2025.xlsx").arg(code))));
        }
        // The total row shows a magnitude, so the sign is dropped before comparing; less than half
        // a cent of difference is left for the noise of adding doubles.
        QVERIFY(qAbs(std::abs(totalAtual) - rows[5][3].toDouble()) < 0.005);
        // Each year's total is that year's own (110's year before is not zero).
        QVERIFY(qAbs(std::abs(totalAnterior) - rows[5][5].toDouble()) < 0.005);
        QVERIFY(std::abs(totalAnterior) > 0);
        // 110 never closed 2024: its year before has figures; the closed ones net to zero.
        QVERIFY(rows[3][5].toDouble() > 0);
        // Company 101 closed its earlier year, so the closing entries cancel the result.
        QCOMPARE(rows[1][5].toDouble(), 0.0);
        QVERIFY(QFile::exists(QDir(out).filePath(QStringLiteral("indice.pdf"))));
        QVERIFY(pdfText(QDir(out).filePath(QStringLiteral("indice.pdf")))
                    .contains(QStringLiteral("Cliente 101")));
    }

    void jobsWriteTheSameFiles()
    {
        Office office(testserver::currentServer());
        QVERIFY_SERVER(office.server);
        QTemporaryDir dir;
        // The first list is for one job, the second for three.
        QStringList texts[2];
        for (int jobs : {1, 3}) {
            const QString out = dir.filePath(QStringLiteral("jobs%1").arg(jobs));
            const BatchRun run =
                runBatch(office.connection() + QStringList{"--all-companies", "--year", "2025", "--out-dir",
                                                           out, "--jobs", QString::number(jobs)},
                         300000);
            QVERIFY2(run.status == 0, qPrintable(run.err));
            // Sorted by name, so the lists do not depend on the order in which the files were
            // written.
            QStringList files = QDir(out).entryList(QDir::Files, QDir::Name);
            // Fifteen files: a PDF for each of the 13 companies, and the index as a workbook and
            // as a PDF. Any leftover file would change the count.
            QCOMPARE(files.size(), 3 + kClients + 2); // 1, 4, 5, the clients, the index
            QStringList &text = texts[jobs == 1 ? 0 : 1];
            // PDFs are compared by their text. The workbook enters by name alone, and its rows are
            // added below.
            for (const QString &file : files) {
                if (file.endsWith(QLatin1String(".pdf")))
                    text << file + QLatin1Char('\n') + pdfText(QDir(out).filePath(file));
                else
                    text << file;
            }
            XlsxReader book(QDir(out).filePath(QStringLiteral("indice.xlsx")));
            QVERIFY2(book.ok(), qPrintable(book.error()));
            for (const QStringList &row : indexRows(book, 3 + kClients + 1))
                text << row.join(QLatin1Char('|'));
        }
        // The index rows are compared in order too, so companies that finish in another order
        // under three jobs must not be listed in that order.
        QCOMPARE(texts[1], texts[0]);
    }

    void keepsFilesOfEarlierRuns()
    {
        Office office(testserver::currentServer());
        QVERIFY_SERVER(office.server);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("fechamento"));
        // The output folder exists before the run here, which alone is no reason to refuse it.
        QVERIFY(QDir().mkpath(out));
        const QString earlier = QDir(out).filePath(QStringLiteral("DRE-101-2025.pdf"));
        {
            // The block closes the file, so its content is on disk before the batch starts.
            QFile file(earlier);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("kept");
        }
        const QStringList args = office.connection() + QStringList{"--companies", "101,102", "--year", "2025",
                                                                   "--out-dir",   out,       "--jobs", "1"};
        BatchRun run = runBatch(args);
        // Company 101 is refused because its file is there, while 102 is generated in the same
        // run.
        QCOMPARE(run.status, 3);
        {
            QFile file(earlier);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("kept"));
        }
        XlsxReader book(QDir(out).filePath(QStringLiteral("indice.xlsx")));
        QVERIFY2(book.ok(), qPrintable(book.error()));
        // Row 2 is company 101, the first on the command line; its reason also names the option
        // that would allow it.
        QVERIFY2(cellText(book, QStringLiteral("K2")).contains(QStringLiteral("já existe; use --replace")),
                 qPrintable(cellText(book, QStringLiteral("K2"))));
        QCOMPARE(cellText(book, QStringLiteral("K3")), QStringLiteral("gerado"));

        // The index of that run is in the way of the next one, unless it may be replaced.
        run = runBatch(args);
        // An index in the way refuses the run as a whole, with status 2, not just one company with
        // status 3.
        QCOMPARE(run.status, 2);
        QVERIFY(run.err.contains(QStringLiteral("indice.xlsx\" já existe")));
        run = runBatch(args + QStringList{"--replace"});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // With --replace the earlier file holds a real statement instead of "kept".
        QVERIFY(pdfText(earlier).contains(QStringLiteral("Cliente 101")));
    }

    // Every file the index names is a link by a relative "/" path that resolves from its folder.
    void indexLinksResolveFromItsFolder()
    {
        Office office(testserver::currentServer());
        QVERIFY_SERVER(office.server);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("fechamento"));
        // The workbooks go to a folder beside the output folder, so their links have to lead out
        // of the index's own folder.
        const BatchRun run = runBatch(office.connection() + QStringList{"--companies", "101,102", "--year", "2025",
                                                                         "--out-dir", out, "--xlsx-dir",
                                                                         dir.filePath(QStringLiteral("planilhas")),
                                                                         "--jobs", "1"});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        XlsxReader book(QDir(out).filePath(QStringLiteral("indice.xlsx")));
        QVERIFY2(book.ok(), qPrintable(book.error()));
        int links = 0;
        // J holds the PDF's name and L the workbook's, for the two companies in rows 2 and 3.
        for (const QString &cell : {"J2", "L2", "J3", "L3"}) {
            const QJsonObject c = book.cell(QStringLiteral("Índice"), cell);
            const QString link = c.value(QStringLiteral("link")).toString();
            QCOMPARE(link, c.value(QStringLiteral("value")).toString()); // the link is the name shown
            // A backslash separates folders on Windows alone, and an absolute path would break
            // once the folders are moved together.
            QVERIFY2(!link.contains(QLatin1Char('\\')) && QDir::isRelativePath(link), qPrintable(link));
            // Resolved from the index's folder, as a program opening the workbook would do.
            QVERIFY2(QFileInfo(QDir(out).filePath(link)).isFile(), qPrintable(link));
            ++links;
        }
        QCOMPARE(links, 4);
        // One step up and into the sibling folder.
        QCOMPARE(cellText(book, QStringLiteral("L2")), QStringLiteral("../planilhas/DRE-101-2025.xlsx"));
    }

    void earlierFileInTheWay_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("status");
        // The index belongs to the whole run, so the run is refused; a company's own file refuses
        // that company alone, as in the next row.
        QTest::newRow("the index's PDF") << "indice.pdf" << 2;
        QTest::newRow("a company's workbook") << "DRE-101-2025.xlsx" << 3;
    }
    void earlierFileInTheWay()
    {
        QFETCH(QString, file);
        QFETCH(int, status);
        Office office(testserver::currentServer());
        QVERIFY_SERVER(office.server);
        QTemporaryDir dir;
        // The file lies directly in the folder the batch will write to.
        const QString earlier = dir.filePath(file);
        {
            QFile f(earlier);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kept");
        }
        const BatchRun run = runBatch(office.connection() + QStringList{"--companies", "101", "--year", "2025",
                                                                         "--out-dir", dir.path(), "--with-xlsx",
                                                                         "--jobs", "1"});
        QCOMPARE(run.status, status);
        // The message has the path in quotes, so the file name followed by the closing quote shows
        // that the right file is named.
        QVERIFY2(run.err.contains(QStringLiteral("%1\" já existe").arg(file)), qPrintable(run.err));
        QFile f(earlier);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("kept"));
        // In the second row only the workbook is in the way, yet the PDF is not written either: a
        // company's files are written together or not at all.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("DRE-101-2025.pdf")))); // neither file of the company
    }

    void secondRunIntoTheSameFolderRefused()
    {
        Office office(testserver::currentServer());
        QVERIFY_SERVER(office.server);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("fechamento"));
        const QStringList first = office.connection() + QStringList{"--all-companies", "--year", "2025",
                                                                     "--out-dir", out, "--with-xlsx", "--jobs", "2"};
        // The first run must still be going while the second one starts, so it cannot go through
        // runBatch.
        QProcess batch;
        // The program is found through the environment; without KORVA_BINARY_DIR it would not
        // start.
        batch.setProgram(qEnvironmentVariable("KORVA_BINARY_DIR") + QStringLiteral("/apps/batch/korva-dre-batch"));
        batch.setArguments(first);
        batch.start();
        QElapsedTimer clock;
        clock.start();
        // The first PDF shows that the run has taken the folder. The limit of 60 seconds keeps a
        // run that failed early from hanging the test.
        while (QDir(out).entryList({QStringLiteral("DRE-*.pdf")}, QDir::Files).isEmpty() && clock.elapsed() < 60000)
            QThread::msleep(5);
        // The second run, with another choice, is refused at once: it names the folder and the first run.
        const BatchRun second = runBatch(office.connection() + QStringList{"--all-companies", "--year", "2025",
                                                                            "--out-dir", out, "--with-xlsx",
                                                                            "--desconsidera-encerramento"});
        QCOMPARE(second.status, 2);
        // Compared in full: the message has to give the folder's absolute path and the process id
        // of the run that holds it.
        QCOMPARE(second.err, QStringLiteral("A pasta \"%1\" está em uso por outra execução (processo %2); aguarde o "
                                            "fim dela ou escolha outra pasta.\n")
                                 .arg(QFileInfo(out).absoluteFilePath())
                                 .arg(batch.processId()));
        QVERIFY(second.out.isEmpty());
        // Waits for the first run to end before its folder is read.
        QVERIFY(batch.waitForFinished(300000));
        QVERIFY2(batch.exitCode() == 0, batch.readAllStandardError().constData());

        // The folder holds what the first run alone writes.
        const QString alone = dir.filePath(QStringLiteral("sozinha"));
        // Runs with one job while the first run used two, so the comparison also holds across the
        // number of jobs.
        const BatchRun reference = runBatch(office.connection() + QStringList{"--all-companies", "--year", "2025",
                                                                               "--out-dir", alone, "--with-xlsx",
                                                                               "--jobs", "1"},
                                            300000);
        QVERIFY2(reference.status == 0, qPrintable(reference.err));
        // Hidden files are listed too, so a lock or temporary file left behind would show up as a
        // difference. PDFs are compared by text, other files by name, and the index also by its
        // rows.
        const auto contents = [](const QString &folder) {
            QStringList text;
            for (const QString &file :
                 QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
                text << file + QLatin1Char('\n') + (file.endsWith(QLatin1String(".pdf")) ? pdfText(QDir(folder).filePath(file)) : QString());
            XlsxReader book(QDir(folder).filePath(QStringLiteral("indice.xlsx")));
            for (const QStringList &row : indexRows(book, 3 + kClients + 1))
                text << row.join(QLatin1Char('|'));
            return text;
        };
        QCOMPARE(contents(out), contents(alone));
    }

    void fileThatAppearsMidRunIsKept()
    {
        Office office(testserver::currentServer());
        QVERIFY_SERVER(office.server);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("fechamento"));
        QProcess batch;
        batch.setProgram(qEnvironmentVariable("KORVA_BINARY_DIR") + QStringLiteral("/apps/batch/korva-dre-batch"));
        // Company 110 comes last and one job takes the companies in turn, so there is time to put
        // a file in its place after the first PDF appears.
        batch.setArguments(office.connection() + QStringList{"--companies", "1,101,102,103,104,105,106,107,108,110",
                                                             "--year", "2025", "--out-dir", out, "--jobs", "1"});
        batch.start();
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(QDir(out).filePath(QStringLiteral("DRE-1-2025.pdf"))) && clock.elapsed() < 60000)
            QThread::msleep(2);
        // Another program puts the last company's file there while the run goes on.
        const QString intruder = QDir(out).filePath(QStringLiteral("DRE-110-2025.pdf"));
        {
            QFile f(intruder);
            // NewOnly fails if the file exists already. If the batch were faster than the test,
            // this check would fail instead of overwriting the batch's file.
            QVERIFY(f.open(QIODevice::NewOnly));
            f.write("de outro programa");
        }
        QVERIFY(batch.waitForFinished(300000));
        QCOMPARE(batch.exitCode(), 3);
        QFile f(intruder);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file was not there when the run began, so a check at the start would not have
        // protected it; it has to be respected when the PDF is put in place.
        QCOMPARE(f.readAll(), QByteArray("de outro programa"));
        XlsxReader book(QDir(out).filePath(QStringLiteral("indice.xlsx")));
        QVERIFY2(book.ok(), qPrintable(book.error()));
        // The tenth company is in worksheet row 11. It must not count as generated, and the empty
        // column J means that the index does not link to the other program's file.
        QVERIFY(cellText(book, QStringLiteral("K11")) != QLatin1String("gerado"));
        QVERIFY(cellText(book, QStringLiteral("J11")).isEmpty());
        // Company 108, the ninth, shows that the run had gone on normally up to the one in the
        // way.
        QCOMPARE(cellText(book, QStringLiteral("K10")), QStringLiteral("gerado"));
    }

    void analysisOfEveryCompany()
    {
        Office office(testserver::currentServer());
        QVERIFY_SERVER(office.server);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("analise"));
        // Both companies are analysed in one run, and each PDF has to carry the analysis heading.
        BatchRun run = runBatch(office.connection() + QStringList{"--companies", "101,102", "--year", "2025",
                                                                   "--out-dir", out, "--analise", "--jobs", "1"});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        for (const char *file : {"DRE-101-2025.pdf", "DRE-102-2025.pdf"})
            QVERIFY(pdfText(QDir(out).filePath(QLatin1String(file)))
                        .contains(QStringLiteral("Análise Horizontal e Vertical")));
        // A base that no line of a company's statement has refuses that company.
        run = runBatch(office.connection() + QStringList{"--companies", "101", "--year", "2025", "--out-dir",
                                                          dir.filePath(QStringLiteral("base")), "--analise",
                                                          "--base-av", "9", "--jobs", "1"});
        // The base line is checked against each company's statement, so a missing one refuses the
        // company with status 3, and the index gives the reason.
        QCOMPARE(run.status, 3);
        XlsxReader book(QDir(dir.filePath(QStringLiteral("base"))).filePath(QStringLiteral("indice.xlsx")));
        QVERIFY2(book.ok(), qPrintable(book.error()));
        QCOMPARE(cellText(book, QStringLiteral("K2")),
                 QStringLiteral("A linha base da análise vertical (9) não consta do demonstrativo."));
    }

    void serverStoppedMidRun()
    {
        // There is no server session to end with SQLite, so the case is skipped there and not
        // counted as passed.
        if (testserver::currentServer() != ServerKind::PostgreSQL)
            QSKIP("the PostgreSQL pass ends the server's session; SQLite has none to end");
        Office office(ServerKind::PostgreSQL);
        QVERIFY_SERVER(office.server);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("fechamento"));
        QProcess batch;
        batch.setProgram(qEnvironmentVariable("KORVA_BINARY_DIR") + QStringLiteral("/apps/batch/korva-dre-batch"));
        batch.setArguments(office.connection() +
                           QStringList{"--all-companies", "--year", "2025", "--out-dir", out, "--jobs", "1"});
        batch.start();
        // Once the first company's PDF is there, the server ends the batch's session.
        QElapsedTimer clock;
        clock.start();
        while (QDir(out).entryList({QStringLiteral("DRE-*.pdf")}, QDir::Files).isEmpty() &&
               clock.elapsed() < 60000)
            QThread::msleep(10);
        {
            // A connection of its own sends the command. It leaves out its own session by
            // pg_backend_pid(), and the limit to the current database spares sessions of other
            // databases on the same server.
            QSqlDatabase admin = office.server.openAdmin(QStringLiteral("office_stop"));
            QSqlQuery stop(admin);
            QVERIFY(
                stop.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                         "WHERE datname = current_database() AND pid <> pg_backend_pid()")));
        }
        // The database handle and the query went out of scope with the block, so nothing uses the
        // connection any more when it is closed by name.
        office.server.close(QStringLiteral("office_stop"));
        QVERIFY(batch.waitForFinished(120000));
        const QString err = QString::fromUtf8(batch.readAllStandardError());
        // A lost server stops the whole run, so the status is 1 and not the 3 of refused
        // companies.
        QCOMPARE(batch.exitCode(), 1);
        // What happened in Portuguese, naming the company; the server's words as the detail only.
        static const QRegularExpression stopped(QStringLiteral(
            "^A execução parou: A conexão com o servidor PostgreSQL foi encerrada pelo servidor durante a "
            "empresa \\d+ \\(.*\\n(Detalhe técnico: .*)\\n$"),
            QRegularExpression::MultilineOption);
        // The output ends with a line break, so the last three sections are the final two lines
        // and an empty one: the sentence and its technical detail.
        const QString last = err.section(QLatin1Char('\n'), -3);
        const QRegularExpressionMatch m = stopped.match(last);
        QVERIFY2(m.hasMatch(), qPrintable(err));
        // The driver's words: the server's own ("terminating connection …") when the statement
        // was running, the driver's ("server closed the connection …") or ours on a connection it
        // marked closed when it was between two, and a mark when the failure had no text at all.
        const QString detail = m.captured(1);
        // Which of the three texts arrives depends on what the batch was doing when its session
        // ended, so any of them is accepted.
        QVERIFY2(server::sessionEnded(detail) || detail.contains(QStringLiteral("não está conectado")) ||
                     detail.endsWith(QStringLiteral("(sem texto do servidor)")),
                 qPrintable(err));
        // The server's own wording may appear in the detail, but not in anything printed before
        // it.
        QVERIFY2(!err.left(err.indexOf(QStringLiteral("Detalhe técnico"))).contains(QLatin1String("FATAL")),
                 qPrintable(err));
        // The index lists the companies done before the server went away, and no more.
        XlsxReader book(QDir(out).filePath(QStringLiteral("indice.xlsx")));
        QVERIFY2(book.ok(), qPrintable(book.error()));
        const int pdfs = int(QDir(out).entryList({QStringLiteral("DRE-*.pdf")}, QDir::Files).size());
        // At least one company done but not all 13, which shows that the run was really cut off in
        // the middle.
        QVERIFY(pdfs >= 1 && pdfs < 3 + kClients);
        // Companies start in row 2, so the last one done is in row pdfs + 1 and the total follows
        // at once. With 3 PDFs, K4 says "gerado" and B5 begins with "Total: 3 de".
        QCOMPARE(cellText(book, QStringLiteral("K%1").arg(pdfs + 1)), QStringLiteral("gerado"));
        QVERIFY(cellText(book, QStringLiteral("B%1").arg(pdfs + 2))
                    .startsWith(QStringLiteral("Total: %1 de").arg(pdfs)));
    }
};

int main(int argc, char *argv[])
{
    // Processes and database drivers need an application object, and it has to outlive every pass.
    QCoreApplication app(argc, argv);
    return testserver::forEachServer([&] {
        // A new test object for each server; inside the pass, the tests learn which one it is from
        // currentServer().
        tst_OfficeRun test;
        return QTest::qExec(&test, argc, argv);
    });
}
#include "tst_office_run.moc"
