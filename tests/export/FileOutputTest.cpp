/*
 * Checks how output files reach the disk: a bad target is refused without leaving anything behind,
 * and new content takes the target's name only on commit. The tests work in the scratch folder of
 * an ExportFixture and compare its full listing, hidden names included, so that a leftover
 * temporary file shows up. They cover workbooks, single replaced files and sets of files put in
 * place together.
 */
#include "export/FileOutputTest.h"

#include "export/ExportFixture.h"

#include "platform/output/ReplacedFile.h"
#include "platform/output/Workbook.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::output::ReplacedFile;
using platform::output::ReplacedFiles;
using platform::output::TargetAppeared;
using platform::output::Workbook;
using platform::output::WriteError;

namespace {

// Gives an empty string for a missing file as well as for an empty one, so the tests also compare
// the folder's listing where the difference matters.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Replaces any earlier content. The file is closed when f goes out of scope, so the data can be
// read back as soon as the call returns.
void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

} // namespace

void FileOutputTest::badTarget_data()
{
    QTest::addColumn<QString>("path"); // "@" stands for the scratch folder
    QTest::addColumn<QString>("message");

    const QString empty = QStringLiteral("Não foi informado o caminho para salvar o arquivo.");
    QTest::newRow("empty path") << "" << empty;
    QTest::newRow("blanks only") << "   " << empty;
    QTest::newRow("folder that does not exist") << "@/nao-existe/dre.xlsx"
                                                << "A pasta \"@/nao-existe\" não existe.";
    QTest::newRow("a folder, not a file") << "@/pasta"
                                          << "\"@/pasta\" é uma pasta, não um arquivo.";
    QTest::newRow("no file name after the folder") << "@/pasta/"
                                                   << "Falta o nome do arquivo em \"@/pasta/\".";
    QTest::newRow("a file where a folder should be") << "@/arquivo.txt/dre.xlsx"
                                                     << "\"@/arquivo.txt\" não é uma pasta.";
    // 305 characters with the extension, more than the 255 bytes that common Linux file systems
    // allow for one name.
    const QString longName = QString(300, QLatin1Char('a')) + QStringLiteral(".xlsx");
    QTest::newRow("name longer than the file system takes")
        << "@/" + longName
        << "O nome do arquivo \"@/" + longName + "\" não é aceito pelo sistema de arquivos.";
}

void FileOutputTest::badTarget()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    ExportFixture fx;
    QVERIFY(QDir(fx.folder()).mkdir(QStringLiteral("pasta")));
    writeAll(fx.path(QStringLiteral("arquivo.txt")), "texto");
    // Taken after the test's own folder and file are in place, so that the last comparison shows
    // only what the refused attempts added.
    const QStringList before = fx.entries();
    // The scratch folder's name is known only at run time, so it is put into the path and the
    // expected message alike.
    path.replace(QLatin1Char('@'), fx.folder());
    message.replace(QLatin1Char('@'), fx.folder());

    try {
        platform::output::checkTarget(path);
        QFAIL("checkTarget accepted the path");
    } catch (const WriteError &e) {
        QCOMPARE(e.message(), message);
    }
    // The workbook has to refuse the path in its constructor, with the same message, without the
    // caller checking the target first.
    try {
        Workbook book(path);
        QFAIL("the workbook accepted the path");
    } catch (const WriteError &e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(fx.entries(), before);
}

void FileOutputTest::protectedTarget()
{
    if (::geteuid() == 0)
        QSKIP("write protection does not hold for root");
    ExportFixture fx;
    const QString path = fx.path(QStringLiteral("dre.xlsx"));
    writeAll(path, "antigo");
    // Replacing a file by renaming needs write permission on the folder only, so the refusal has
    // to come from looking at the file itself.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    QVERIFY_THROWS_EXCEPTION(WriteError, Workbook{path});
    QCOMPARE(fx.entries(), QStringList{QStringLiteral("dre.xlsx")});
    QCOMPARE(readAll(path), QStringLiteral("antigo"));
}

void FileOutputTest::unsavedWorkbookLeavesNothing()
{
    ExportFixture fx;
    {
        // The workbook is never saved, so leaving the block has to remove whatever it holds on
        // disk.
        Workbook book(fx.path(QStringLiteral("dre.xlsx")));
        book.addWorksheet(QStringLiteral("DRE")).writeText(0, 0, QStringLiteral("Classificação"));
        if (platform::output::namedTemporariesOnly()) {
            QCOMPARE(fx.entries().size(), 1); // the hidden temporary file
            QVERIFY(fx.entries().constFirst().startsWith(QLatin1Char('.')));
        } else {
            QCOMPARE(fx.entries(), QStringList()); // an unnamed one
        }
    } // dropped, as when a row fails to convert
    QCOMPARE(fx.entries(), QStringList());
}

void FileOutputTest::replacementKeepsTheOldFileUntilCommit()
{
    ExportFixture fx;
    const QString path = fx.path(QStringLiteral("dre.pdf"));
    writeAll(path, "antigo");
    // Mode 0640, which differs from the 0644 that new files often get, so that permissions carried
    // over can be told from default ones.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    {
        ReplacedFile file(path);
        // Writes by name, as code that takes only a path would. The target must not change until
        // commit().
        writeAll(file.temporaryPath(), "novo");
        QCOMPARE(readAll(path), QStringLiteral("antigo"));
        file.commit();
    }
    QCOMPARE(readAll(path), QStringLiteral("novo"));
    QCOMPARE(fx.entries(), QStringList{QStringLiteral("dre.pdf")});
    // The mask includes WriteGroup and ReadOther, so rights added by the replacement fail the test
    // too. It leaves out the flags for the current user that Qt also reports.
    QCOMPARE(QFile::permissions(path) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                         QFile::WriteGroup | QFile::ReadOther),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

void FileOutputTest::fileThatAppearsIsKept_data()
{
    QTest::addColumn<bool>("firstExisted");
    QTest::addColumn<bool>("replaceAppeared");
    QTest::newRow("beside an earlier file") << true << false;
    QTest::newRow("beside a new file") << false << false;
    QTest::newRow("replaced when asked") << true << true;
}

void FileOutputTest::fileThatAppearsIsKept()
{
    QFETCH(bool, firstExisted);
    QFETCH(bool, replaceAppeared);
    ExportFixture fx;
    const QString pdf = fx.path(QStringLiteral("dre.pdf"));
    const QString xlsx = fx.path(QStringLiteral("dre.xlsx"));
    if (firstExisted)
        writeAll(pdf, "antigo");
    const auto appeared = replaceAppeared ? ReplacedFile::Appeared::Replace : ReplacedFile::Appeared::Keep;
    {
        ReplacedFiles files;
        files.add(pdf, appeared).write("novo pdf");
        files.add(xlsx, appeared).write("nova planilha");
        // add() found no file under this name, so commit() has to notice that one has come since.
        writeAll(xlsx, "de outro programa"); // under the second name, before the set is put in place
        if (replaceAppeared) {
            files.commit();
        } else {
            // The set goes in place as a whole or not at all: trouble with the second name must
            // also leave the first as it was before.
            QVERIFY_THROWS_EXCEPTION(TargetAppeared, files.commit());
        }
    }
    if (replaceAppeared) {
        QCOMPARE(readAll(pdf), QStringLiteral("novo pdf"));
        QCOMPARE(readAll(xlsx), QStringLiteral("nova planilha"));
        return;
    }
    // The file that appeared is kept, and the first is as it was: its earlier content, or none.
    QCOMPARE(readAll(xlsx), QStringLiteral("de outro programa"));
    if (firstExisted) {
        QCOMPARE(readAll(pdf), QStringLiteral("antigo"));
        QCOMPARE(fx.entries(), (QStringList{"dre.pdf", "dre.xlsx"}));
    } else {
        // The PDF had no earlier version, so nothing may remain under its name.
        QCOMPARE(fx.entries(), QStringList{"dre.xlsx"});
    }
}

void FileOutputTest::sameFileThroughAnotherFolderRefused()
{
    ExportFixture fx;
    // The folder must exist, or the path through it would be refused for that reason instead, with
    // the same exception type.
    QVERIFY(QDir(fx.folder()).mkdir(QStringLiteral("sub")));
    // Neither file exists: the folders tell that the names are the same file.
    ReplacedFiles files;
    files.add(fx.path(QStringLiteral("dre.pdf")));
    QVERIFY_THROWS_EXCEPTION(WriteError, files.add(fx.path(QStringLiteral("sub/../dre.pdf"))));
}

void FileOutputTest::abandonedHeldNamesRemoved()
{
    // What a run killed in the instant of a rename leaves beside its target, and what must stay.
    ExportFixture fx;
    const QString path = fx.path(QStringLiteral("dre.pdf"));
    writeAll(path, "antigo");
    // Of the names made here only this one may go: it has the target's name, the mark and six
    // characters, and no one holds it. The others each miss one condition: a lock is held on
    // "LiveOn", ".notas" lacks the mark, "abc" is too short, ".outro.pdf" belongs to another
    // target and "Link01" is a link.
    writeAll(fx.path(QStringLiteral(".dre.pdf.korva-AbCdEf")), "abandonado");
    writeAll(fx.path(QStringLiteral(".dre.pdf.korva-LiveOn")), "de outro processo");
    writeAll(fx.path(QStringLiteral(".dre.pdf.notas")), "do usuário");
    writeAll(fx.path(QStringLiteral(".dre.pdf.korva-abc")), "outro formato");
    writeAll(fx.path(QStringLiteral(".outro.pdf.korva-XyZ123")), "de outro arquivo");
    writeAll(fx.path(QStringLiteral("alvo.txt")), "alvo do link");
    QVERIFY(QFile::link(fx.path(QStringLiteral("alvo.txt")), fx.path(QStringLiteral(".dre.pdf.korva-Link01"))));
    const int live = ::open(QFile::encodeName(fx.path(QStringLiteral(".dre.pdf.korva-LiveOn"))).constData(),
                            O_RDONLY | O_CLOEXEC);
    QVERIFY(live >= 0);
    // The lock marks the file as in use. A flock lock belongs to the open file description, so it
    // also conflicts with a second open in this same process.
    QCOMPARE(::flock(live, LOCK_EX | LOCK_NB), 0);

    ReplacedFile first(path);
    const QString firstTemporary = first.temporaryPath(); // named now, and held
    {
        // Dropped at the end of the block without a commit, so it must leave both the target and
        // the first one's temporary file alone.
        ReplacedFile second(path); // its reservation clears the folder of abandoned names only
        QVERIFY(QFileInfo::exists(firstTemporary));
    }
    writeAll(firstTemporary, "novo");
    first.commit();
    ::close(live);

    QCOMPARE(readAll(path), QStringLiteral("novo"));
    // Everything but "AbCdEf" is still there, and the first temporary file has become "dre.pdf".
    QCOMPARE(fx.entries(), (QStringList{".dre.pdf.korva-Link01", ".dre.pdf.korva-LiveOn", ".dre.pdf.korva-abc",
                                        ".dre.pdf.notas", ".outro.pdf.korva-XyZ123", "alvo.txt", "dre.pdf"}));
}
