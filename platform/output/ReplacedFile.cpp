#include "platform/output/ReplacedFile.h"

#include "platform/output/TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace platform::output {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString nameRefused(const QString &path)
{
    return QStringLiteral("O nome do arquivo \"%1\" não é aceito pelo sistema de arquivos.").arg(shown(path));
}

/// The mode a new file gets (0666 less the umask); an existing target keeps its own.
mode_t modeFor(const QByteArray &target)
{
    struct stat st;
    if (::stat(target.constData(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

QString writeFailure(const QString &path, int error)
{
    auto failed = [&path](const QString &cause) {
        return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(shown(path), cause);
    };
    switch (error) {
    case EACCES:
    case EPERM:
        return failed(QStringLiteral("sem permissão de gravação."));
    case EROFS:
        return failed(QStringLiteral("o disco é somente leitura."));
    case ENOENT:
    case ENOTDIR:
        return failed(QStringLiteral("a pasta não existe."));
    case EISDIR:
        return failed(QStringLiteral("o caminho é uma pasta."));
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
        return nameRefused(path);
    case ENOSPC:
    case EDQUOT:
        return failed(QStringLiteral("não há espaço em disco."));
    case EBUSY:
    case ETXTBSY:
        return failed(QStringLiteral("o arquivo está em uso por outro programa."));
    case EFBIG:
        return failed(QStringLiteral("falha ao gravar (o arquivo passa do tamanho permitido)."));
    case EIO:
        return failed(QStringLiteral("falha ao gravar (erro de leitura ou gravação no disco)."));
    case ENOMEM:
        return failed(QStringLiteral("falta memória."));
    default:
        // The system's own text would be English: the number lets a technician look it up.
        return failed(QStringLiteral("falha ao gravar (erro %1 do sistema).").arg(error));
    }
}

QString resolvedTarget(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists()) // links followed, through the folders too
        return info.canonicalFilePath();
    if (info.isSymLink()) // a link to nothing stays itself
        return info.absoluteFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

bool sameTarget(const QString &a, const QString &b)
{
    if (resolvedTarget(a) == resolvedTarget(b))
        return true;
    struct stat first, second;
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

void checkTarget(const QString &path)
{
    if (path.trimmed().isEmpty())
        throw WriteError(QStringLiteral("Não foi informado o caminho para salvar o arquivo."));
    if (path.contains(QChar(0)))
        throw WriteError(nameRefused(path));
    const QFileInfo target(path);
    const QString name = target.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        throw WriteError(QStringLiteral("Falta o nome do arquivo em \"%1\".").arg(shown(path)));
    if (QFile::encodeName(name).size() > NAME_MAX)
        throw WriteError(nameRefused(path));
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        throw WriteError(QStringLiteral("A pasta \"%1\" não existe.").arg(shown(folder.filePath())));
    if (!folder.isDir())
        throw WriteError(QStringLiteral("\"%1\" não é uma pasta.").arg(shown(folder.filePath())));
    if (target.isDir())
        throw WriteError(QStringLiteral("\"%1\" é uma pasta, não um arquivo.").arg(shown(path)));
    if (target.isSymLink() && !target.exists())
        throw WriteError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": o link simbólico aponta "
                                        "para um arquivo que não existe.")
                             .arg(shown(path)));
    // A device, FIFO or socket would be written into (or blocked on), never replaced.
    if (target.exists() && !target.isFile())
        throw WriteError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": não é um arquivo comum "
                                        "(é um dispositivo, FIFO ou soquete).")
                             .arg(shown(path)));
    if (target.exists() && ::access(QFile::encodeName(target.absoluteFilePath()).constData(), W_OK) != 0)
        throw WriteError(QStringLiteral("O arquivo \"%1\" está protegido contra gravação.").arg(shown(path)));
}

bool namedTemporariesOnly()
{
    static const bool named = qEnvironmentVariableIsSet("KORVA_NAMED_TEMPORARIES");
    return named;
}

namespace {

/// The hidden names beside a target: a short stem, so that a long target name still leaves room.
QByteArray hiddenPattern(const QFileInfo &destination, const char *suffix)
{
    return QFile::encodeName(destination.absolutePath() + QStringLiteral("/.") +
                             destination.fileName().left(32) + QLatin1String(suffix));
}

/// The suffix of the names a file gets only while this process holds it locked: the named instant
/// of an unnamed temporary and the earlier file kept aside. Such a name that nobody holds is what
/// a killed run left; the next replacement of a target in that folder removes it.
constexpr char heldSuffix[] = ".korva-XXXXXX";

/// Gives the file at `from` (a path, or the unnamed file behind /proc/self/fd) a new hidden name
/// beside `destination` with `suffix`; the name, or empty with errno set.
QByteArray linkHidden(const QFileInfo &destination, const char *suffix, const QByteArray &from, int fd);

/// Removes the held names beside `destination` that no process holds: regular files of this user,
/// unlocked. Another run's live temporaries are locked, and anything else is left alone.
void removeAbandoned(const QFileInfo &destination)
{
    const QByteArray folder = QFile::encodeName(destination.absolutePath());
    const QByteArray prefix = QFile::encodeName(QStringLiteral(".") + destination.fileName().left(32)) + ".korva-";
    const size_t length = size_t(prefix.size()) + 6;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strlen(entry->d_name) != length || std::strncmp(entry->d_name, prefix.constData(), size_t(prefix.size())) != 0)
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened, named;
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

QString appeared(const QString &target)
{
    return QStringLiteral("O arquivo \"%1\" foi criado por outro programa enquanto este gravava; ele foi "
                          "mantido e nada foi gravado no lugar dele.")
        .arg(shown(target));
}

/// Gives the file of `fd` (unnamed) or `from` a second name `to`; false with errno set.
bool linkTo(int fd, const QByteArray &from, const QByteArray &to)
{
    if (fd < 0)
        return ::link(from.constData(), to.constData()) == 0;
    if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    // Without /proc: the descriptor itself (which needs a privilege).
    return errno == ENOENT && ::linkat(fd, "", AT_FDCWD, to.constData(), AT_EMPTY_PATH) == 0;
}

QByteArray linkHidden(const QFileInfo &destination, const char *suffix, const QByteArray &from, int fd)
{
    for (int attempt = 0;; ++attempt) {
        QByteArray candidate = hiddenPattern(destination, suffix);
        const int made = ::mkostemp(candidate.data(), O_CLOEXEC);
        if (made < 0)
            return {};
        ::close(made);
        ::unlink(candidate.constData());
        if (linkTo(fd, from, candidate))
            return candidate;
        if (errno != EEXIST || attempt > 10)
            return {};
    }
}

} // namespace

ReplacedFile::ReplacedFile(const QString &target, Appeared appeared)
{
    checkTarget(target);
    m_target = QFileInfo(target).absoluteFilePath();
    m_destination = resolvedTarget(target);
    m_replaceAppeared = appeared == Appeared::Replace;
    const QFileInfo info(m_destination);
    m_existed = info.exists();
    removeAbandoned(info);
    const QByteArray destination = QFile::encodeName(m_destination);
    const mode_t mode = modeFor(destination);
    if (!namedTemporariesOnly()) {
        m_fd = ::open(QFile::encodeName(info.absolutePath()).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC,
                      0600);
        if (m_fd >= 0) {
            // Locked before it has any name, so that no name it gets looks abandoned.
            ::flock(m_fd, LOCK_EX | LOCK_NB);
            ::fchmod(m_fd, mode);
            m_unnamed = true;
            m_temporary = QStringLiteral("/proc/self/fd/%1").arg(m_fd);
            return;
        }
        const int error = errno;
        if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL)
            throw WriteError(writeFailure(m_target, error));
        // The file system has no unnamed files: a hidden named one.
    }
    QByteArray buffer = hiddenPattern(info, ".XXXXXX");
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        throw WriteError(writeFailure(m_target, error));
    }
    m_registration = registerTemporary(buffer);
    ::fchmod(fd, mode);
    ::close(fd);
    m_temporary = QFile::decodeName(buffer);
}

ReplacedFile::~ReplacedFile()
{
    // A name goes before the descriptor that holds its lock; an unnamed file goes with the descriptor.
    if (!m_unnamed && !m_committed && !m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
    if (m_fd >= 0)
        ::close(m_fd);
    unregisterTemporary(m_registration);
}

void ReplacedFile::write(const QByteArray &content)
{
    write([this, &content](QFileDevice &file) {
        // Unbuffered: a failed write shows at once, with its cause.
        const char *from = content.constData();
        qsizetype left = content.size();
        while (left > 0) {
            const ssize_t written = ::write(int(file.handle()), from, size_t(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                throw WriteError(writeFailure(m_target, written < 0 ? errno : EIO));
            from += written;
            left -= written;
        }
    });
}

void ReplacedFile::write(const std::function<void(QFileDevice &)> &writer)
{
    auto fail = [this](int error) { throw WriteError(writeFailure(m_target, error)); };
    int fd = m_unnamed ? m_fd : -1;
    if (fd >= 0) {
        if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
            fail(errno);
    } else if ((fd = ::open(QFile::encodeName(m_temporary).constData(), O_RDWR | O_TRUNC | O_CLOEXEC)) < 0) {
        fail(errno);
    }
    struct Own
    {
        int fd;
        bool own;
        ~Own()
        {
            if (own && fd >= 0)
                ::close(fd);
        }
    } own{fd, fd != m_fd};
    {
        QFile file;
        if (!file.open(fd, QIODevice::ReadWrite, QFileDevice::DontCloseHandle))
            fail(EIO);
        errno = 0;
        writer(file);
        // The device's buffer reaches the file; a write refused on the way (a full disk, a size
        // limit) left its cause behind.
        if (!file.flush() || file.error() != QFileDevice::NoError)
            fail(errno != 0 ? errno : EIO);
    }
    // A full disk may show only when the data reaches it.
    if (::fsync(fd) != 0)
        fail(errno);
    if (own.own) {
        own.own = false;
        if (::close(fd) != 0)
            fail(errno);
    }
}

QByteArray ReplacedFile::nameTemporary()
{
    // The descriptor stays open: its lock marks the name as a live one until the name is gone.
    const QByteArray named = linkHidden(QFileInfo(m_destination), heldSuffix, QFile::encodeName(m_temporary), m_fd);
    if (named.isEmpty()) {
        const int error = errno;
        throw WriteError(writeFailure(m_target, error));
    }
    m_registration = registerTemporary(named);
    m_unnamed = false;
    m_temporary = QFile::decodeName(named);
    return named;
}

QString ReplacedFile::temporaryPath()
{
    if (m_unnamed)
        nameTemporary();
    return m_temporary;
}

void ReplacedFile::commit()
{
    const QByteArray from = QFile::encodeName(m_temporary);
    const QByteArray destination = QFile::encodeName(m_destination);
    const auto fail = [this](int error) { throw WriteError(writeFailure(m_target, error)); };
    // On disk before it takes the target's name: a crash leaves the old file or the new one.
    {
        const int fd = m_unnamed ? m_fd : ::open(from.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            const int error = errno;
            if (fd >= 0 && fd != m_fd)
                ::close(fd);
            fail(error);
        }
        if (fd != m_fd)
            ::close(fd);
    }
    if (!m_existed && !m_replaceAppeared) {
        // The name was free when reserved: taken only if it still is.
        const auto linkFailed = [&] {
            if (errno == EEXIST)
                throw TargetAppeared(appeared(m_target));
            fail(errno);
        };
        if (m_unnamed) {
            if (!linkTo(m_fd, from, destination))
                linkFailed();
        } else if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, destination.constData(), RENAME_NOREPLACE) !=
                   0) {
            if (errno != EINVAL && errno != ENOSYS)
                linkFailed();
            // No such rename here: a second name, then the temporary's dropped.
            if (!linkTo(-1, from, destination))
                linkFailed();
            ::unlink(from.constData());
        }
    } else if (m_unnamed) {
        // An unnamed file cannot be renamed over another: a held name for the instant of the rename.
        const QByteArray named = nameTemporary();
        if (::rename(named.constData(), destination.constData()) != 0)
            fail(errno); // the named temporary goes with this object
    } else if (::rename(from.constData(), destination.constData()) != 0) {
        fail(errno);
    }
    m_committed = true;
    m_unnamed = false;
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    unregisterTemporary(std::exchange(m_registration, -1));
}

namespace {

/// The earlier file at a target, kept aside under a second hidden name until the set is in place.
struct KeptAside
{
    QByteArray name; ///< empty when there is no file or the file system takes no second name
    int fd = -1;     ///< holds the lock that marks the name as live

    void drop(bool restoreTo, const QByteArray &destination = {})
    {
        if (!name.isEmpty()) {
            if (restoreTo)
                ::rename(name.constData(), destination.constData());
            else
                ::unlink(name.constData());
        }
        if (fd >= 0)
            ::close(std::exchange(fd, -1));
    }
};

KeptAside keepAside(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    const QByteArray file = QFile::encodeName(path);
    KeptAside kept;
    // Locked before the second name exists; a file another process locks gets a name that is never
    // taken for abandoned.
    kept.fd = ::open(file.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const bool held = kept.fd >= 0 && ::flock(kept.fd, LOCK_EX | LOCK_NB) == 0;
    kept.name = linkHidden(info, held ? heldSuffix : ".anterior.XXXXXX", file, -1);
    if (kept.name.isEmpty())
        kept.drop(false);
    return kept;
}

} // namespace

ReplacedFile &ReplacedFiles::add(const QString &target, ReplacedFile::Appeared appeared)
{
    for (const auto &file : m_files)
        if (sameTarget(file->targetPath(), target))
            throw WriteError(QStringLiteral("Os arquivos \"%1\" e \"%2\" são o mesmo arquivo; escolha nomes "
                                            "diferentes.")
                                 .arg(shown(file->targetPath()), shown(target)));
    m_files.push_back(std::make_unique<ReplacedFile>(target, appeared));
    return *m_files.back();
}

void ReplacedFiles::commit()
{
    struct Placed
    {
        ReplacedFile *file;
        KeptAside earlier;
        int registration;
        bool existed; ///< a file had the name before: without a copy aside, the new one stays
    };
    std::vector<Placed> placed;
    auto forget = [](Placed &p) {
        p.earlier.drop(false);
        unregisterTemporary(p.registration);
    };
    try {
        for (const auto &file : m_files) {
            KeptAside earlier = m_files.size() > 1 ? keepAside(file->m_destination) : KeptAside();
            const bool existed = QFileInfo::exists(file->m_destination);
            const int registration = earlier.name.isEmpty() ? -1 : registerTemporary(earlier.name);
            Placed p{file.get(), earlier, registration, existed};
            try {
                file->commit();
            } catch (...) {
                forget(p);
                throw;
            }
            placed.push_back(p);
        }
    } catch (...) {
        // Back to the files as they were: the earlier content, or no file.
        for (auto p = placed.rbegin(); p != placed.rend(); ++p) {
            const QByteArray destination = QFile::encodeName(p->file->m_destination);
            if (p->earlier.name.isEmpty() && !p->existed)
                ::unlink(destination.constData());
            p->earlier.drop(true, destination);
            unregisterTemporary(p->registration);
        }
        throw;
    }
    for (Placed &p : placed)
        forget(p);
}

} // namespace platform::output
