/*
 * Checks what the batch does to its output files when something goes wrong: odd targets, one file
 * named twice, no space, signals, SIGKILL and two runs at once. The usual pattern is to put
 * recognizable earlier files in place, list the folder, run the batch and compare contents and
 * listing afterwards. For the cases that need a batch caught in the middle, WaitingBatch locks the
 * database first, so the batch stops at a known point with its temporary files already made.
 * temporariesOf() is how the test sees from outside that this point is reached.
 */
#include "KeptFilesTest.h"

#include "FaultsSupport.h"
#include "report_query/DreFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Both texts start with their format's signature but are no complete document: the PDF has no
// "%%EOF" and the workbook is far below 1000 bytes. The tests use this to tell an earlier file
// from a newly written one.
const QByteArray earlierPdf("%PDF-1.4 an earlier statement, kept when the run fails\n");
const QByteArray earlierXlsx("PK an earlier workbook, kept when the run fails\n");

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// No output option is included, so each test adds its own --out or --xlsx to the same statement.
QStringList batchArguments(const DreFixture &fixture)
{
    return {"--db", fixture.folder(), "--user", "ANA", "--company", "1", "--year", "2024"};
}

/// A Unix socket bound at `path` while alive.
class BoundSocket
{
public:
    explicit BoundSocket(const QString &path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        // sun_path has a small fixed size. A longer path leaves bound() false and is not cut to
        // another name, and the strict comparison keeps room for the closing zero that the
        // initialization put there.
        if (m_fd >= 0 && size_t(native.size()) < sizeof address.sun_path) {
            std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
            m_bound = ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        }
    }
    ~BoundSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool bound() const { return m_bound; }

private:
    int m_fd = -1;
    bool m_bound = false;
};

/// In the child before exec: file writes past 4 KiB fail (EFBIG, the signal ignored).
void limitFileSize()
{
    // By default, passing the limit kills the process. An ignored signal stays ignored across
    // exec, as the limit itself stays in force, so the batch sees a failed write it has to report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is lowered; the hard limit read just before is written back as it was.
    limit.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

/// How many temporary files the process `pid` holds in `folder`: the unnamed ones it has open
/// (O_TMPFILE: "#inode (deleted)") and the hidden named ones (lock files aside).
int temporariesOf(qint64 pid, const QString &folder)
{
    int count = 0;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    // The entries are links whose targets may no longer exist by name, and QDir lists such links
    // only with the System flag.
    for (const QString &fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        char target[4096];
        // readlink() adds no closing zero, so the returned size marks the end. A descriptor closed
        // since the listing gives -1 and thus an empty name, which matches nothing.
        const ssize_t size = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
        const QString link = size > 0 ? QFile::decodeName(QByteArray(target, int(size))) : QString();
        // With the folder /tmp/a, a link to "/tmp/a/#123 (deleted)" counts, while one to
        // "/tmp/a/dre.pdf" does not.
        if (link.startsWith(folder + QStringLiteral("/#")) && link.endsWith(QLatin1String(" (deleted)")))
            ++count;
    }
    // This finds the named kind: ".dre.pdf.korva-a1b2c3" counts and a name ending in ".lock" does
    // not. Such a file has a name and no "(deleted)" mark, so it was not counted above.
    for (const QString &file : filesIn(folder))
        if (file.startsWith(QLatin1Char('.')) && !file.endsWith(QLatin1String(".lock")))
            ++count;
    return count;
}

/// A batch that waits for the database (another process holds it) with its files reserved.
struct WaitingBatch
{
    // Declared before the process, so it is destroyed after it: the batch is gone before the
    // database is freed and cannot go on writing in a folder being removed.
    ForeignLock lock;
    QProcess batch;

    /// Starts it; true once it holds `temporaries` temporary files in `folder`.
    bool start(const DreFixture &fixture, const QStringList &arguments, const QString &folder, int temporaries,
               bool named = false)
    {
        // The lock comes before the batch starts; the other way round, the batch might read the
        // database and finish without waiting.
        if (!lock.take(QDir(fixture.folder()).filePath(QStringLiteral("korva_fis.db"))))
            return false;
        batch.setProgram(qEnvironmentVariable("KORVA_BINARY_DIR") + QStringLiteral("/apps/batch/korva-dre-batch"));
        batch.setArguments(batchArguments(fixture) + arguments);
        if (named) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // Set in the child's environment only, and selects temporary files with visible names,
            // as needed where unnamed ones cannot be made.
            environment.insert(QStringLiteral("KORVA_NAMED_TEMPORARIES"), QStringLiteral("1"));
            batch.setProcessEnvironment(environment);
        }
        batch.start();
        if (!batch.waitForStarted())
            return false;
        QElapsedTimer waited;
        waited.start();
        // Polls until the count is reached, the batch has ended or 10 seconds have passed, so a
        // batch that fails early does not cost the full wait.
        while (temporariesOf(batch.processId(), folder) < temporaries && waited.elapsed() < 10000 &&
               batch.state() == QProcess::Running)
            QThread::msleep(5);
        // Counted once more and compared for equality: too many temporary files fail the start
        // just as too few do.
        return temporariesOf(batch.processId(), folder) == temporaries;
    }
};

} // namespace

void KeptFilesTest::oddTargetRefused_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // Two options with four kinds of target give eight rows, so the PDF and the workbook are held
    // to the same refusals.
    for (const char *option : {"--out", "--xlsx"}) {
        const QString comum = QStringLiteral("não é um arquivo comum");
        QTest::addRow("%s to a device", option) << option << "device" << comum;
        QTest::addRow("%s to a FIFO", option) << option << "fifo" << comum;
        QTest::addRow("%s to a socket", option) << option << "socket" << comum;
        QTest::addRow("%s to a link to nothing", option)
            << option << "dangling"
            << QStringLiteral("o link simbólico aponta para um arquivo que não existe");
    }
}

void KeptFilesTest::oddTargetRefused()
{
    QFETCH(QString, option);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    DreFixture fixture;
    QTemporaryDir dir;
    QString target = dir.filePath(QStringLiteral("saida"));
    // Held by a pointer at this level so that the socket stays bound during the run and the
    // checks; declared inside its branch it would be closed before the batch starts.
    std::unique_ptr<BoundSocket> socket;
    if (kind == "device" && ::geteuid() == 0) // a node of its own: a fault must not replace /dev/full
        QCOMPARE(::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0666, makedev(1, 7)), 0);
    else if (kind == "device")
        target = QStringLiteral("/dev/full");
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    else if (kind == "socket")
        QVERIFY((socket = std::make_unique<BoundSocket>(target))->bound());
    else if (kind == "dangling")
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nao-existe.pdf")), target));
    struct stat before;
    // lstat() describes the link itself. stat() would follow it and fail for the link that points
    // to nothing.
    QCOMPARE(::lstat(QFile::encodeName(target).constData(), &before), 0);
    const QStringList entries = filesIn(dir.path());

    const ProcessRun run =
        runProgram(QStringLiteral("korva-dre-batch"), batchArguments(fixture) << option << target);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("Não foi possível gravar o arquivo \"%1\": ").arg(target)),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(reason), qPrintable(run.err));
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    QVERIFY(run.out.isEmpty());
    // The node is what it was: not replaced by a regular file.
    struct stat after;
    QCOMPARE(::lstat(QFile::encodeName(target).constData(), &after), 0);
    QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    // The type alone would not reveal a node deleted and made again as the same kind; the inode
    // number ties it to the original.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(filesIn(dir.path()), entries);
}

void KeptFilesTest::sameFileTwiceRefused_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the same path") << "same";
    QTest::newRow("a path through another folder") << "dotdot";
    QTest::newRow("a symbolic link to the other") << "symlink";
    QTest::newRow("a hard link to the other") << "hardlink";
}

void KeptFilesTest::sameFileTwiceRefused()
{
    QFETCH(QString, how);
    DreFixture fixture;
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QString pdf = dir.filePath(QStringLiteral("dre.pdf"));
    writeFile(pdf, earlierPdf);
    // The "same" row changes nothing below, so both options get this very path.
    QString xlsx = pdf;
    if (how == "dotdot") {
        // The folder sub has to exist for this path to lead back to dre.pdf, since the system
        // walks through it before going up again.
        xlsx = dir.filePath(QStringLiteral("sub/../dre.pdf"));
    } else if (how == "symlink") {
        xlsx = dir.filePath(QStringLiteral("dre.xlsx"));
        QVERIFY(QFile::link(pdf, xlsx));
    } else if (how == "hardlink") {
        xlsx = dir.filePath(QStringLiteral("dre.xlsx"));
        // Two hard links are equal names for one file, so resolving paths cannot show that they
        // meet; only the identity of the file itself does.
        QCOMPARE(::link(QFile::encodeName(pdf).constData(), QFile::encodeName(xlsx).constData()), 0);
    }
    const QStringList entries = filesIn(dir.path());
    const ProcessRun run = runProgram(QStringLiteral("korva-dre-batch"),
                                      batchArguments(fixture) << "--out" << pdf << "--xlsx" << xlsx);
    // A refused choice of files ends with 2, whereas an output that cannot be written ends with 1,
    // as in the tests around this one.
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err,
             QStringLiteral("--out e --xlsx indicam o mesmo arquivo (\"%1\" e \"%2\"); escolha nomes "
                            "diferentes.\n")
                 .arg(pdf, xlsx));
    QVERIFY(run.out.isEmpty());
    QCOMPARE(contentOf(pdf), earlierPdf);
    QCOMPARE(filesIn(dir.path()), entries);
}

void KeptFilesTest::linksWrittenThrough()
{
    DreFixture fixture;
    // Links and files live in separate folders, so the listings at the end show in which of the
    // two something was left behind.
    QTemporaryDir links, files;
    const QString pdf = files.filePath(QStringLiteral("dre.pdf"));
    const QString xlsx = files.filePath(QStringLiteral("dre.xlsx"));
    writeFile(pdf, earlierPdf);
    writeFile(xlsx, earlierXlsx);
    const QString pdfLink = links.filePath(QStringLiteral("ultimo.pdf"));
    const QString xlsxLink = links.filePath(QStringLiteral("ultimo.xlsx"));
    QVERIFY(QFile::link(pdf, pdfLink));
    QVERIFY(QFile::link(xlsx, xlsxLink));

    const ProcessRun run = runProgram(QStringLiteral("korva-dre-batch"),
                                      batchArguments(fixture) << "--out" << pdfLink << "--xlsx" << xlsxLink);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // Both links stay links, and both files they name are replaced.
    QCOMPARE(QFileInfo(pdfLink).symLinkTarget(), pdf);
    QCOMPARE(QFileInfo(xlsxLink).symLinkTarget(), xlsx);
    QVERIFY(contentOf(pdf).startsWith("%PDF-"));
    // The start of a PDF is also there in a file cut short, so the end mark is checked as well.
    QVERIFY(contentOf(pdf).trimmed().endsWith("%%EOF"));
    QVERIFY(contentOf(xlsx).startsWith("PK"));
    // The earlier text starts with "PK" too, so only this comparison proves that the workbook was
    // replaced.
    QVERIFY(contentOf(xlsx) != earlierXlsx);
    QCOMPARE(filesIn(links.path()), (QStringList{"ultimo.pdf", "ultimo.xlsx"}));
    QCOMPARE(filesIn(files.path()), (QStringList{"dre.pdf", "dre.xlsx"}));
}

void KeptFilesTest::failedWorkbookKeepsBothEarlierFiles_data()
{
    QTest::addColumn<bool>("fullFileSystem"); // else a file-size limit on the batch
    QTest::addColumn<bool>("withPdf");
    QTest::addColumn<QString>("cause");
    // Only the workbook lies on the full file system. In the first row the PDF has room enough, so
    // the run has one output that could succeed and one that fails, and still neither may be
    // replaced.
    QTest::newRow("full file system, beside a PDF") << true << true << "não há espaço em disco.";
    QTest::newRow("full file system, workbook alone") << true << false << "não há espaço em disco.";
    QTest::newRow("file-size limit, workbook alone") << false << false << "tamanho permitido";
}

void KeptFilesTest::failedWorkbookKeepsBothEarlierFiles()
{
    QFETCH(bool, fullFileSystem);
    QFETCH(bool, withPdf);
    QFETCH(QString, cause);
    DreFixture fixture;
    QTemporaryDir dir;
    FullFileSystem full;
    if (fullFileSystem && !full.mount())
        QSKIP("mounting a small file system needs root");
    const QString xlsxFolder = fullFileSystem ? full.path() : dir.path();
    const QString xlsx = QDir(xlsxFolder).filePath(QStringLiteral("dre.xlsx"));
    const QString pdf = dir.filePath(QStringLiteral("dre.pdf"));
    // The earlier workbook has to be written before fill(), as there is no space for it
    // afterwards.
    writeFile(xlsx, earlierXlsx);
    if (withPdf)
        writeFile(pdf, earlierPdf);
    if (fullFileSystem)
        QVERIFY(full.fill());
    // Listed after the filling, so the file that takes up the space is in both listings and does
    // not count as a leftover.
    const QStringList xlsxEntries = filesIn(xlsxFolder);
    const QStringList pdfEntries = filesIn(dir.path());

    QStringList arguments = batchArguments(fixture) << "--xlsx" << xlsx;
    if (withPdf)
        arguments << "--out" << pdf;
    // The limit is applied in the child, so the test's own writes are not bound by it. A full file
    // system needs no modifier, and the empty function says so.
    const ProcessRun run = runProgram(QStringLiteral("korva-dre-batch"), arguments,
                                      fullFileSystem ? std::function<void()>() : limitFileSize);
    QCOMPARE(run.status, 1);
    // One Portuguese message naming the file and the cause; nothing of the writer library.
    QVERIFY2(run.err.startsWith(QStringLiteral("Não foi possível gravar o arquivo \"%1\": ").arg(xlsx)),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(cause), qPrintable(run.err));
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    QVERIFY2(!run.err.contains(QLatin1String("[ERROR]")) && !run.err.contains(QLatin1String("zip")),
             qPrintable(run.err));
    // The batch must not announce a PDF in a run whose workbook failed, since the earlier PDF is
    // still the one in place.
    QVERIFY2(!run.out.contains(QLatin1String("PDF:")), qPrintable(run.out));
    // Neither earlier file replaced, nothing left behind.
    QCOMPARE(contentOf(xlsx), earlierXlsx);
    QCOMPARE(filesIn(xlsxFolder), xlsxEntries);
    if (withPdf)
        QCOMPARE(contentOf(pdf), earlierPdf);
    QCOMPARE(filesIn(dir.path()), pdfEntries);
}

void KeptFilesTest::signalRemovesTemporaryFiles_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("named"); // the temporary files of a file system without unnamed ones
    for (bool named : {false, true}) {
        QTest::addRow("SIGTERM%s", named ? ", named temporaries" : "") << int(SIGTERM) << named;
        QTest::addRow("SIGINT%s", named ? ", named temporaries" : "") << int(SIGINT) << named;
    }
}

void KeptFilesTest::signalRemovesTemporaryFiles()
{
    QFETCH(int, signal);
    QFETCH(bool, named);
    DreFixture fixture;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("dre.pdf"));
    const QString xlsx = dir.filePath(QStringLiteral("dre.xlsx"));
    // Only the PDF has an earlier file. The workbook has none, so after the signal its name must
    // be absent altogether.
    writeFile(pdf, earlierPdf);
    // The run waits for the database with both temporary files made.
    WaitingBatch waiting;
    // Two temporary files are expected, one for each output. The signal then arrives when there is
    // really something to remove.
    QVERIFY(waiting.start(fixture, {"--out", pdf, "--xlsx", xlsx}, dir.path(), 2, named));
    QProcess &batch = waiting.batch;

    QCOMPARE(::kill(pid_t(batch.processId()), signal), 0);
    QVERIFY(batch.waitForFinished(10000));
    // Ended by the signal, as an interrupted program is, with its temporary and lock files gone.
    QCOMPARE(batch.exitStatus(), QProcess::CrashExit);
    // An exact listing: no workbook, no lock file and no temporary file of either kind may remain
    // beside the earlier PDF.
    QCOMPARE(filesIn(dir.path()), QStringList{"dre.pdf"});
    QCOMPARE(contentOf(pdf), earlierPdf);
}

void KeptFilesTest::killLeavesNoTemporaryFiles_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("delay"); // ms after the database is free; -1: while it waits for it
    // Three kinds of output with four moments give twelve rows. The delays spread the kill over
    // the batch's work, from its wait for the database to a point where it may already be done.
    for (const char *what : {"pdf", "xlsx", "razao"})
        for (int delay : {-1, 0, 30, 90})
            QTest::addRow("%s, %d ms", what, delay) << what << delay;
}

void KeptFilesTest::killLeavesNoTemporaryFiles()
{
    QFETCH(QString, what);
    QFETCH(int, delay);
    DreFixture fixture;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("dre.pdf"));
    const QString xlsx = dir.filePath(QStringLiteral("dre.xlsx"));
    writeFile(pdf, earlierPdf);
    // Both earlier files are made even when the run writes only one, so the same two names are
    // expected in every row and the file not asked for is checked too.
    writeFile(xlsx, earlierXlsx);
    QStringList arguments;
    // The tests by exclusion give "pdf" only --out, "xlsx" only --xlsx, and "razao" both of them
    // along with --razao. That is why the start below expects two temporary files for "razao" and
    // one otherwise.
    if (what != "xlsx")
        arguments << "--out" << pdf;
    if (what != "pdf")
        arguments << "--xlsx" << xlsx;
    if (what == "razao")
        arguments << "--razao" << "3.1.01";
    WaitingBatch waiting;
    QVERIFY(waiting.start(fixture, arguments, dir.path(), what == "razao" ? 2 : 1));
    QProcess &batch = waiting.batch;
    if (delay >= 0) {
        // release() returns after the lock holder has ended, so the delay is counted from a free
        // database.
        waiting.lock.release();
        QThread::msleep(ulong(delay));
    }
    ::kill(pid_t(batch.processId()), SIGKILL);
    QVERIFY(batch.waitForFinished(10000));
    // Only a batch still waiting for the database is sure to die by the signal. Once the lock is
    // released it may finish first, so its way of ending is left open.
    if (delay < 0)
        QCOMPARE(batch.exitStatus(), QProcess::CrashExit);
    // Only the targets and their lock files (a lock file does not outlive SIGKILL's process
    // otherwise than as an unlocked file, which the next run takes), and the names a file has only
    // while held (the instant of a rename over the earlier file, an earlier file kept aside while
    // its partner is put in place), which the next run removes: nothing else, and each target is
    // the earlier file or the whole new one.
    QStringList left = filesIn(dir.path());
    left.removeIf([](const QString &file) { return file.endsWith(QLatin1String(".lock")); });
    // The six dots stand for six characters of any kind: ".dre.pdf.korva-a1b2c3" is let through,
    // while a name with a shorter or longer ending stays in the list and fails the comparison.
    const QRegularExpression instant(QStringLiteral("^\\.dre\\.(pdf|xlsx)\\.korva-......$"));
    left.removeIf([&](const QString &file) { return instant.match(file).hasMatch(); });
    QCOMPARE(left.join(u' '), QStringLiteral("dre.pdf dre.xlsx"));
    const QByteArray pdfNow = contentOf(pdf);
    // Either the earlier bytes exactly or a file that reaches its end mark; a half-written PDF
    // satisfies neither side.
    QVERIFY(pdfNow == earlierPdf || pdfNow.trimmed().endsWith("%%EOF"));
    const QByteArray xlsxNow = contentOf(xlsx);
    // The signature alone would also fit a workbook cut short near its start, so a size that the
    // earlier text does not have is asked for as well.
    QVERIFY(xlsxNow == earlierXlsx || (xlsxNow.startsWith("PK") && xlsxNow.size() > 1000));
    // The next run finds nothing in its way.
    waiting.lock.release();
    // Releasing the lock again just above does no harm where the delay already did it, because
    // release() returns at once for an ended process. This run then repeats the same arguments on
    // what the killed one left.
    const ProcessRun next = runProgram(QStringLiteral("korva-dre-batch"), batchArguments(fixture) + arguments);
    QVERIFY2(next.status == 0, qPrintable(next.err));
    // Nothing is filtered out this time, so the lock files and held names tolerated above must be
    // gone after a normal run.
    QCOMPARE(filesIn(dir.path()), (QStringList{"dre.pdf", "dre.xlsx"}));
}

void KeptFilesTest::secondRunToTheSameFileRefused()
{
    DreFixture fixture;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("dre.pdf"));
    // Needed for the second spelling of the path, which goes into sub and back out.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // The first run holds its file while it waits for the database.
    WaitingBatch first;
    // One temporary file shows that the first run has its target reserved, so the second cannot
    // get there ahead of it.
    QVERIFY(first.start(fixture, {"--out", pdf}, dir.path(), 1));
    // The second, to the same file by another name, is refused at once and touches nothing.
    const QString sameFile = dir.filePath(QStringLiteral("sub/../dre.pdf"));
    const QStringList before = filesIn(dir.path());
    // The additional option makes the two command lines differ, so it is the shared target and not
    // an equal request that is refused. The database is still locked here, so the refusal has to
    // come before the batch waits for it.
    const ProcessRun second = runProgram(QStringLiteral("korva-dre-batch"),
                                         batchArguments(fixture) << "--desconsidera-encerramento" << "--out" << sameFile);
    // The expected text carries the first run's process number, which ties the refusal to that run
    // and not to a lock file left by another.
    QCOMPARE(second.status, 2);
    QCOMPARE(second.err, QStringLiteral("O arquivo \"%1\" está sendo gravado por outra execução (processo %2); "
                                        "aguarde o fim dela ou escolha outro arquivo.\n")
                             .arg(QFileInfo(sameFile).absoluteFilePath())
                             .arg(first.batch.processId()));
    QCOMPARE(filesIn(dir.path()), before);
    first.lock.release();
    // With the database free, the first run has to end normally, which shows that the refused one
    // did not disturb it.
    QVERIFY(first.batch.waitForFinished(60000));
    QCOMPARE(first.batch.exitCode(), 0);
    QCOMPARE(filesIn(dir.path()), (QStringList{"dre.pdf", "sub"}));
    // Once it is done, the file is free.
    const ProcessRun third = runProgram(QStringLiteral("korva-dre-batch"), batchArguments(fixture) << "--out" << pdf);
    QVERIFY2(third.status == 0, qPrintable(third.err));
}
