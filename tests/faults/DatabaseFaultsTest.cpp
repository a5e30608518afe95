/*
 * Breaks the database under the front ends and checks that each fault ends in one clear message,
 * with no output and no stray files. Most tests build a DreFixture, spoil its folder, list it, run
 * a program as a child process and compare its status, its error text and the listing afterwards.
 * One test drives the report form in this process instead and uses an SQLite authorizer to strike
 * at the moment the report statement is compiled. The last test is the opposite case: a read-only
 * copy that must be read without trouble.
 */
#include "DatabaseFaultsTest.h"

#include "FaultsSupport.h"
#include "report_query/DreFixture.h"

#include "forms/controls/NumEdit.h"
#include "platform/app/Seams.h"
#include "reports/form/U_RelDemonstrativoResultadoAnual.h"
#include "support/DemoServer.h"
#include "support/ReportFormRig.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include <sqlite3.h>

#include <functional>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Damage { Garbage, Truncated, Emptied };

void damage(const QString &path, Damage how)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    switch (how) {
    case Damage::Garbage:
        // Only the first 4096 bytes are overwritten. They hold the signature by which SQLite knows
        // its files, so the program meets something that is no database.
        file.write(QByteArray(4096, 'x'));
        break;
    case Damage::Truncated:
        // The half that stays still begins with a valid header, so the loss shows in missing pages
        // and not in the signature.
        QVERIFY(file.resize(size / 2));
        break;
    case Damage::Emptied:
        // SQLite accepts a file of zero bytes as a new, empty database, so opening it raises no
        // error; the program has to notice this case by its own means.
        QVERIFY(file.resize(0));
        break;
    }
}

// The driver's QVariant holds an sqlite3 pointer, and constData() gives the address of that
// pointer, hence the extra level of indirection. The handle still belongs to the Qt connection and
// must not be closed by the caller.
sqlite3 *nativeHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    return *static_cast<sqlite3 *const *>(handle.constData());
}

/// Runs `fault` once, as the report statement is prepared: after the form staged its keys, before
/// the statement reads anything. (The connection's trace callback belongs to the server.)
struct BeforeReport
{
    std::function<void()> fault;
    bool done = false;

    // SQLite calls this while it compiles a statement, once for each thing the statement wants to
    // use. For SQLITE_FUNCTION the function's name arrives in the fourth parameter, and the name
    // compared here picks out the report statement. The comparison ignores case, as SQL does.
    static int authorize(void *context, int action, const char *, const char *function, const char *,
                         const char *)
    {
        auto *self = static_cast<BeforeReport *>(context);
        if (action == SQLITE_FUNCTION && !self->done && function &&
            QByteArray(function).compare("PKG_CONTA_CONTABIL_QUANTIDADE_METRICA_DRE", Qt::CaseInsensitive) ==
                0) {
            // Set before the fault runs, so that another use of the function, in this statement or
            // in the second print of the test, does not strike again.
            self->done = true;
            self->fault();
        }
        // Any other answer would deny or blank out the access; the hook only watches, so that an
        // error comes from the fault alone.
        return SQLITE_OK;
    }

    /// The hook on `handle` while alive.
    struct Installed
    {
        Installed(sqlite3 *handle, BeforeReport &hook) : handle(handle)
        {
            // SQLite keeps the bare address of the hook, so the BeforeReport has to outlive this
            // object.
            sqlite3_set_authorizer(handle, &BeforeReport::authorize, &hook);
        }
        ~Installed() { sqlite3_set_authorizer(handle, nullptr, nullptr); }
        sqlite3 *handle;
    };
};

} // namespace

void DatabaseFaultsTest::initTestCase()
{
    m_demo = std::make_unique<testserver::TestServer>(testserver::ServerKind::SQLite);
    testserver::loadDemo(*m_demo);
}

void DatabaseFaultsTest::damagedFileGivenToAFrontEnd_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("how");
    // Two programs with three kinds of damage give six rows. The emptied file is korva_ger.db and
    // the other two cases hit korva_fis.db, so a fault in either file has to be noticed.
    for (const char *program : {"korva-dre-batch", "korva-host"}) {
        QTest::addRow("%s, overwritten", program) << program << "korva_fis.db" << int(Damage::Garbage);
        QTest::addRow("%s, truncated", program) << program << "korva_fis.db" << int(Damage::Truncated);
        QTest::addRow("%s, emptied", program) << program << "korva_ger.db" << int(Damage::Emptied);
    }
}

void DatabaseFaultsTest::damagedFileGivenToAFrontEnd()
{
    QFETCH(QString, program);
    QFETCH(QString, file);
    QFETCH(int, how);
    DreFixture fixture;
    const QString path = QDir(fixture.folder()).filePath(file);
    damage(path, Damage(how));
    const QString pdf = QDir(fixture.folder()).filePath(QStringLiteral("dre.pdf"));
    const QStringList arguments = program == "korva-dre-batch"
                                      ? QStringList{"--db", fixture.folder(), "--user", "ANA",   "--company",
                                                    "1",    "--year",         "2024",   "--out", pdf}
                                      : QStringList{"--db", fixture.folder(), "--user", "ANA", "--company",
                                                    "1",    "--close-after",  "100"};
    // Listed after the damage and before the run, so a difference can only come from the program.
    // The PDF's path lies in the same folder, so a PDF written in spite of the error would show
    // here too.
    const QStringList before = filesIn(fixture.folder());
    const ProcessRun run = runProgram(program, arguments);
    QCOMPARE(run.status, 1); // a clear failure, no crash
    QVERIFY2(
        run.err.contains(QStringLiteral("Arquivo do banco de dados danificado ou inválido: %1").arg(path)),
        qPrintable(run.err));
    QCOMPARE(filesIn(fixture.folder()), before); // no PDF, no journal left behind
}

void DatabaseFaultsTest::fileFailsBetweenStagingAndReport_data()
{
    QTest::addColumn<bool>("lock");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("translated");
    QTest::newRow("locked by another process")
        << true << "database is locked"
        << "O banco de dados está ocupado. Tente novamente em instantes.";
    QTest::newRow("made unreadable")
        << false << "file is not a database"
        << "O arquivo do banco de dados está danificado ou inválido. Contate o suporte.";
}

void DatabaseFaultsTest::fileFailsBetweenStagingAndReport()
{
    QFETCH(bool, lock);
    QFETCH(QString, raw);
    QFETCH(QString, translated);
    DreFixture fixture;
    const QString fis = QDir(fixture.folder()).filePath(QStringLiteral("korva_fis.db"));
    // Kept whole for two uses: its first 100 bytes repair the file later, and the full content
    // proves that nothing else was changed.
    const QByteArray original = contentOf(fis);
    ReportFormRig rig;
    auto *form = rig.form;

    ForeignLock foreign;
    bool faultTaken = false;
    BeforeReport hook{[&] {
        if (lock) {
            // take() returns once the other process reports its lock or gives up, so the report
            // statement cannot start reading ahead of the lock.
            faultTaken = foreign.take(fis);
        } else {
            // SQLite's file header is 100 bytes long, so this wipes exactly the header and leaves
            // the pages' other content and the file's size alone. Putting the same 100 bytes back
            // is therefore a full repair.
            QFile file(fis);
            faultTaken = file.open(QIODevice::ReadWrite) && file.write(QByteArray(100, 'x')) == 100;
        }
    }};
    // Declared after the fixture and the hook, so it is destroyed before them: the authorizer is
    // removed while the connection is still open and the hook still exists.
    const BeforeReport::Installed installed(nativeHandle(fixture.connection()), hook);
    rig.leaveCompany();
    form->MemoFilial->setPlainText(QStringLiteral("0"));
    form->NumEdit2->setText(QStringLiteral("2024"));

    form->B_Imprime->click();
    // These two flags show that the fault really struck at the chosen moment. Without them, an
    // error from some other cause could pass for the expected one.
    QVERIFY(hook.done);
    QVERIFY(faultTaken);
    // One message through the module's error handling; nothing printed.
    QCOMPARE(rig.errors.size(), 1);
    QVERIFY2(rig.errors.first().contains(raw), qPrintable(rig.errors.first()));
    QCOMPARE(rig.printer->documentsStarted, 0);
    QVERIFY(!form->isActionRunning());
    // The wait given up, the form no longer says it waits.
    QVERIFY(form->LabelStatus->isHidden());
    // A depth of zero means that each wait cursor set for the print was taken back on the error
    // path as well.
    QCOMPARE(platform::app::WaitCursor::depth(), 0);

    // The error dialog's translation (the demo's error table) is Portuguese.
    {
        // The translation is asked of the demo database because the fixture's own file is still
        // locked or unreadable at this point.
        QSqlQuery q(m_demo->open());
        q.prepare(QStringLiteral("SELECT PKG_ERRO_MENSAGEM_ERRO(?)"));
        q.addBindValue(rig.errors.first());
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value(0).toString(), translated);
    }

    // Once the file is back the same form prints, and the file holds what it held.
    if (lock) {
        foreign.release();
    } else {
        // Opening for reading and writing keeps the rest of the file, whereas write-only mode
        // would truncate it to nothing. The file object goes out of scope before the comparison
        // below, so its buffer has reached the file by then.
        QFile file(fis);
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.write(original.left(100));
    }
    QCOMPARE(contentOf(fis), original);
    form->B_Imprime->click();
    // The rig counts from its creation: still one error means the second print added none, and the
    // documents started went from 0 to 1.
    QCOMPARE(rig.errors.size(), 1);
    QCOMPARE(rig.printer->documentsStarted, 1);
}

void DatabaseFaultsTest::batchNamesWhatIsWrongWithTheFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // "@" stands for the database folder
    // A message that ends in a line break is expected to stop there. The locked case ends in
    // "Detalhe técnico: " because the library's text follows, and that is left open by comparing
    // only the start.
    QTest::newRow("locked by another process") << "locked"
                                               << "O banco de dados está ocupado. Tente novamente em "
                                                  "instantes. (Os arquivos em @ estão bloqueados por "
                                                  "outro programa.)\nDetalhe técnico: ";
    QTest::newRow("the fiscal file is a FIFO")
        << "fifo"
        << "O arquivo do banco de dados @/korva_fis.db não é um arquivo comum (é uma pasta, um FIFO, um "
           "dispositivo ou um soquete).\n";
    QTest::newRow("a folder the user may not open")
        << "folder"
        << "Sem permissão para abrir a pasta do banco de dados: @\n";
    QTest::newRow("an SQLite file of another application")
        << "foreign"
        << "O arquivo @/korva_fis.db não é um banco de dados deste sistema: falta a tabela EMPRESA.\n";
}

void DatabaseFaultsTest::batchNamesWhatIsWrongWithTheFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    DreFixture fixture;
    const QString folder = fixture.folder();
    const QString fis = QDir(folder).filePath(QStringLiteral("korva_fis.db"));
    message.replace(QLatin1Char('@'), folder);
    // Output where any user may write: the unreadable-folder case runs the batch as another user.
    QTemporaryDir outputs;
    // Qt's permission flags use one hexadecimal digit each for owner, user, group and other, so
    // 0x7777 grants read, write and execute to all of them. A QTemporaryDir is otherwise open to
    // its owner alone.
    QVERIFY(QFile::setPermissions(outputs.path(), QFileDevice::Permissions(0x7777)));
    const QString pdf = outputs.filePath(QStringLiteral("dre.pdf"));

    ForeignLock lock;
    bool asNobody = false;
    if (kind == "locked") {
        QVERIFY(lock.take(fis));
    } else if (kind == "fifo") {
        // mkfifo() fails on a name that exists, so the database file goes first. Opening a FIFO
        // for reading blocks until a writer comes, so a batch that did not look at the file type
        // first could hang, and would end here with status -1 and not 1.
        QVERIFY(QFile::remove(fis));
        QCOMPARE(::mkfifo(QFile::encodeName(fis).constData(), 0600), 0);
    } else if (kind == "folder") {
        // The folder is its owner's alone; root reads every folder. (The user is switched by
        // setpriv before the batch starts: a switch between fork and exec of this many-threaded
        // test could hang on a lock another thread held at the fork, on a loaded machine.)
        if (::geteuid() == 0)
            asNobody = true;
        else
            QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions()));
    } else if (kind == "foreign") {
        // Built under another name and then renamed over korva_fis.db, which replaces it in one
        // step. The folder ends up with its usual names, and the file is valid SQLite whose one
        // table, clientes, is not the EMPRESA that the message asks for.
        const QString other = QDir(folder).filePath(QStringLiteral("outro.db"));
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(other).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "CREATE TABLE clientes (id INTEGER, nome TEXT)", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
        QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(fis).constData()), 0);
    }
    // Must come after the fault is set up and, for an owner without root rights, shows whatever a
    // closed folder lets be read.
    const QStringList before = filesIn(folder);
    const QStringList arguments{"--db", folder, "--user", "ANA", "--company", "1", "--year", "2024", "--out", pdf};
    const ProcessRun run = asNobody ? runProgramAsNobody(QStringLiteral("korva-dre-batch"), arguments)
                                    : runProgram(QStringLiteral("korva-dre-batch"), arguments);
    if (!run.started)
        QSKIP("the user nobody cannot run the batch here (setpriv missing, or the build folder closed to "
              "other users)");
    // The owner gets the folder back before the checks, because a failed check leaves the test at
    // once and the folder has to be readable and removable by then.
    if (kind == "folder" && ::geteuid() != 0)
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
    // The locked case has a second line for the technical detail; the other messages are a single
    // line.
    QCOMPARE(run.err.count(QLatin1Char('\n')), kind == "locked" ? 2 : 1);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(filesIn(outputs.path()), QStringList());
    QCOMPARE(filesIn(folder), before);
}

void DatabaseFaultsTest::batchNamesTheServerThatRefuses()
{
    QTemporaryDir outputs;
    // Nothing listens on port 1 of this machine: the connection is refused at once.
    const ProcessRun run =
        runProgram(QStringLiteral("korva-dre-batch"),
                   {"--server", "postgresql", "--db", "127.0.0.1:1/contabil", "--user", "korva", "--company",
                    "1", "--year", "2024", "--out", outputs.filePath(QStringLiteral("dre.pdf"))});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith(
                 QStringLiteral("Não foi possível conectar ao servidor PostgreSQL em 127.0.0.1 "
                                "(porta 1): a conexão foi recusada (o servidor não está em "
                                "execução ou não aceita conexões nessa porta).\nDetalhe técnico: ")),
             qPrintable(run.err));
    // libpq's own text stays available, on its own line.
    QVERIFY2(run.err.section(QLatin1Char('\n'), 1).contains(QLatin1String("Connection refused")),
             qPrintable(run.err));
    // One line break ends the Portuguese message and one ends the technical line, so a further
    // line of library output would fail here.
    QCOMPARE(run.err.count(QLatin1Char('\n')), 2);
    QCOMPARE(filesIn(outputs.path()), QStringList());
}

// An archive the user may only read (files and folder): the statement reads it, nothing changes.
void DatabaseFaultsTest::readOnlyCopyIsRead()
{
    DreFixture fixture;
    QTemporaryDir copy;
    QTemporaryDir outputs;
    QVERIFY(QFile::setPermissions(outputs.path(), QFileDevice::Permissions(0x7777)));
    const QString folder = copy.filePath(QStringLiteral("arquivo"));
    QVERIFY(QDir().mkdir(folder));
    for (const char *name : {"korva_fis.db", "korva_ger.db"}) {
        const QString to = QDir(folder).filePath(QLatin1String(name));
        QVERIFY(QFile::copy(QDir(fixture.folder()).filePath(QLatin1String(name)), to));
        QVERIFY(QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    // Execute permission on a folder is what allows files in it to be reached. Write permission is
    // left out for everyone, so neither a journal nor a lock file could be created beside the
    // databases.
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                          QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(folder, readable));
    // The parent needs the same opening: as a QTemporaryDir it starts closed to others, and the
    // user nobody could not pass through it to the copy.
    QVERIFY(QFile::setPermissions(copy.path(), readable));
    const QByteArray fis = contentOf(QDir(folder).filePath(QStringLiteral("korva_fis.db")));
    const QStringList before = filesIn(folder);

    const QString pdf = outputs.filePath(QStringLiteral("dre.pdf"));
    const QStringList arguments{"--db", folder, "--user", "ANA", "--company", "1", "--year", "2024", "--out", pdf};
    // Root writes every file: the copy is read by the unprivileged user.
    const ProcessRun run = ::geteuid() == 0 ? runProgramAsNobody(QStringLiteral("korva-dre-batch"), arguments)
                                            : runProgram(QStringLiteral("korva-dre-batch"), arguments);
    // Write permission returns before any check or skip can leave the test, since the temporary
    // folder cannot be emptied on destruction while its folders are read-only.
    QFile::setPermissions(copy.path(), readable | QFileDevice::WriteOwner);
    QFile::setPermissions(folder, readable | QFileDevice::WriteOwner);
    if (!run.started)
        QSKIP("the user nobody cannot run the batch here (setpriv missing, or the build folder closed to "
              "other users)");
    // Compared before the status, so that a failing run shows its message and not just a number.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QVERIFY(contentOf(pdf).startsWith("%PDF-"));
    QCOMPARE(filesIn(folder), before); // no journal, no lock file
    QCOMPARE(contentOf(QDir(folder).filePath(QStringLiteral("korva_fis.db"))), fis);
}
