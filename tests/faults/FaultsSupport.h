#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

/// What a front-end process printed and how it ended.
struct ProcessRun
{
    int status = -1; ///< exit code; -1 when it crashed, hung or did not start
    bool started = true;
    QString out;
    QString err;
};

/// Runs korva-dre-batch or korva-host, as built, with `arguments`; `modifier` runs in the child
/// before exec (only what is safe between fork and exec: no user switch, which may hang there).
ProcessRun runProgram(const QString &program, const QStringList &arguments,
                      const std::function<void()> &modifier = {});
/// The same as the unprivileged user nobody (setpriv switches before the program starts); for a
/// test run as root. False in `started` when setpriv is missing or nobody cannot run the build's
/// programs (a build folder closed to other users).
ProcessRun runProgramAsNobody(const QString &program, const QStringList &arguments);

/// The files of `folder`, names sorted (to see that nothing was left behind).
QStringList filesIn(const QString &folder);

QByteArray contentOf(const QString &path);

/// Another process holding an exclusive lock on an SQLite file, for as long as this object lives
/// or until release(). The process is this test program started with "--hold-lock FILE".
class ForeignLock
{
public:
    ~ForeignLock();
    /// Starts the process and waits until it holds the lock; false when it could not take it.
    bool take(const QString &file);
    void release();

    /// The "--hold-lock" mode of this program; returns its exit status.
    static int holdLock(const char *file);

private:
    QProcess m_process;
};

/// A small file system of its own (tmpfs), mounted while this object lives, that fill() makes
/// full: writes there fail with "no space left". Mounting needs root.
class FullFileSystem
{
public:
    ~FullFileSystem();
    /// False when it cannot be mounted (not root, or no mounts allowed here).
    bool mount();
    /// Fills what is left with a file of its own; true once a write was refused for space.
    bool fill();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
