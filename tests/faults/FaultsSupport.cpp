/*
 * Gives the fault tests their tools: running a front end and collecting its result, listing and
 * reading files, holding a database lock from another process, and providing a file system with no
 * space left. Both ways of running a program end in runCommand(), which turns a crash or a hang
 * into status -1. ForeignLock and holdLock() are the two ends of one conversation over pipes: the
 * child prints "locked" and keeps the lock until a line or the end of its input arrives.
 */
#include "FaultsSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#include <iostream>
#include <string>

namespace {

ProcessRun runCommand(const QString &command, const QStringList &arguments, const std::function<void()> &modifier)
{
    QProcess process;
    process.setProgram(command);
    process.setArguments(arguments);
    if (modifier)
        process.setChildProcessModifier(modifier);
    process.start();
    ProcessRun run;
    if (!process.waitForStarted(120000)) {
        run.started = false;
        return run;
    }
    // A program that hangs is killed, and the result keeps its initial status of -1 with no
    // output, so it cannot be taken for an exit code.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString programPath(const QString &program)
{
    // Each program is built in its own folder.
    const QString folder = program == QLatin1String("korva-host") ? QStringLiteral("/apps/host/")
                                                                  : QStringLiteral("/apps/batch/");
    return qEnvironmentVariable("KORVA_BINARY_DIR") + folder + program;
}

} // namespace

ProcessRun runProgram(const QString &program, const QStringList &arguments,
                      const std::function<void()> &modifier)
{
    return runCommand(programPath(program), arguments, modifier);
}

ProcessRun runProgramAsNobody(const QString &program, const QStringList &arguments)
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        ProcessRun run;
        run.started = false;
        return run;
    }
    // The first "--" ends setpriv's own options, so what follows is the program and its arguments.
    const QStringList asNobody{"--reuid=65534", "--regid=65534", "--clear-groups", "--", programPath(program)};
    // A build folder closed to other users (a checkout under /root) cannot be run from at all:
    // that is told apart from a failure of the program.
    static const bool reachable = runCommand(setpriv, asNobody + QStringList{"--version"}, {}).status == 0;
    if (!reachable) {
        ProcessRun run;
        run.started = false;
        return run;
    }
    return runCommand(setpriv, asNobody + arguments, {});
}

QStringList filesIn(const QString &folder)
{
    // Hidden brings in dot files, and System brings in FIFOs, sockets and links to nothing, which
    // QDir otherwise leaves out.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ForeignLock::~ForeignLock()
{
    release();
}

bool ForeignLock::take(const QString &file)
{
    m_process.setProgram(QCoreApplication::applicationFilePath());
    m_process.setArguments({QStringLiteral("--hold-lock"), file});
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return false;
    // The child waits up to 10 seconds for the lock, within the 30 allowed here, and then prints
    // one line either way. If it ends without a line, the wait fails.
    while (!m_process.canReadLine())
        if (!m_process.waitForReadyRead(30000))
            return false;
    return m_process.readLine().trimmed() == "locked";
}

void ForeignLock::release()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Waiting for the child's exit afterwards means the lock is gone when this returns.
    m_process.write("release\n");
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(30000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

int ForeignLock::holdLock(const char *file)
{
    sqlite3 *db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error and is not created.
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_busy_timeout(db, 10000);
    // EXCLUSIVE takes the lock at once; a plain BEGIN would wait for the first access.
    if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::printf("failed: %s\n", sqlite3_errmsg(db));
        std::fflush(stdout);
        sqlite3_close(db);
        return 1;
    }
    std::printf("locked\n");
    // Output to a pipe is buffered, so without the flush the parent would wait for a line still
    // held here.
    std::fflush(stdout);
    std::string line;
    // End of input also ends the wait, so the lock does not outlive the parent.
    std::getline(std::cin, line);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}

FullFileSystem::~FullFileSystem()
{
    // Runs before m_dir is destroyed, so the folder is an ordinary one again when it is removed.
    // MNT_DETACH works even with files still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool FullFileSystem::mount()
{
    if (::geteuid() != 0 || !m_dir.isValid())
        return false;
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                        "size=256k,mode=0700") == 0;
    return m_mounted;
}

bool FullFileSystem::fill()
{
    const int fd = ::open(QFile::encodeName(m_dir.filePath(QStringLiteral("enchimento"))).constData(),
                          O_WRONLY | O_CREAT, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    int error = 0;
    // A partly accepted block counts as success, so the loop goes on until nothing more fits. The
    // bound stops it after about 400 MB.
    for (int i = 0; i < 100000 && error == 0; ++i)
        if (::write(fd, block.constData(), size_t(block.size())) < 0)
            error = errno;
    ::close(fd);
    return error == ENOSPC;
}
