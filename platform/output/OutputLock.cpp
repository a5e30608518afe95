#include "platform/output/OutputLock.h"

#include "platform/output/TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::output {

namespace {

/// The process number the holder wrote; it writes it just after taking the lock.
qint64 holderOf(int fd)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        char buffer[32] = {};
        const ssize_t read = ::pread(fd, buffer, sizeof buffer - 1, 0);
        if (read > 0 && buffer[read - 1] == '\n')
            return QByteArray(buffer, int(read)).trimmed().toLongLong();
        QThread::msleep(5);
    }
    return 0;
}

} // namespace

QString OutputLock::forFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return QDir(canonical.isEmpty() ? folder : canonical).filePath(QStringLiteral(".korva-dre-batch.lock"));
}

QString OutputLock::forFile(const QString &target)
{
    const QFileInfo file(resolvedTarget(target));
    return file.absolutePath() + QStringLiteral("/.") + file.fileName().left(200) + QStringLiteral(".lock");
}

OutputLock::OutputLock(const QString &path) : m_path(QFile::encodeName(path))
{
    for (;;) {
        const int fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            const int error = errno;
            throw WriteError(writeFailure(path, error));
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error != EWOULDBLOCK) {
                ::close(fd);
                throw WriteError(writeFailure(path, error));
            }
            const qint64 holder = holderOf(fd);
            ::close(fd);
            throw OutputBusy(QStringLiteral("O arquivo de bloqueio \"%1\" está em uso pelo processo %2.")
                                 .arg(QDir::toNativeSeparators(path))
                                 .arg(holder),
                             holder);
        }
        // The holder before may have removed the file between our open and our lock: the lock
        // counts only on the file that has the name.
        struct stat opened, named;
        if (::fstat(fd, &opened) == 0 && ::stat(m_path.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino) {
            m_fd = fd;
            break;
        }
        ::close(fd);
    }
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(m_fd, 0) != 0 || ::pwrite(m_fd, pid.constData(), size_t(pid.size()), 0) != pid.size()) {
        const int error = errno;
        ::unlink(m_path.constData());
        ::close(m_fd);
        throw WriteError(writeFailure(path, error));
    }
    m_registration = registerTemporary(m_path);
}

OutputLock::~OutputLock()
{
    // Removed while still held: a run waiting on this file sees it is gone and makes its own.
    unregisterTemporary(m_registration);
    ::unlink(m_path.constData());
    ::close(m_fd);
}

} // namespace platform::output
