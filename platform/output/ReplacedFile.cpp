#include "platform/output/ReplacedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("Sem permissão para gravar o arquivo \"%1\".").arg(shown(path));
    case EROFS:
        return QStringLiteral("Não é possível gravar o arquivo \"%1\": o disco é somente leitura.")
            .arg(shown(path));
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("A pasta do arquivo \"%1\" não existe.").arg(shown(path));
    case EISDIR:
        return QStringLiteral("\"%1\" é uma pasta, não um arquivo.").arg(shown(path));
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
        return nameRefused(path);
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Não há espaço em disco para gravar o arquivo \"%1\".").arg(shown(path));
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("O arquivo \"%1\" está em uso por outro programa.").arg(shown(path));
    default:
        return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.")
            .arg(shown(path), QString::fromLocal8Bit(std::strerror(error)));
    }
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
    if (target.exists() && ::access(QFile::encodeName(target.absoluteFilePath()).constData(), W_OK) != 0)
        throw WriteError(QStringLiteral("O arquivo \"%1\" está protegido contra gravação.").arg(shown(path)));
}

ReplacedFile::ReplacedFile(const QString &target)
{
    checkTarget(target);
    const QFileInfo info(target);
    m_target = info.absoluteFilePath();
    // Hidden beside the target, with a short stem so that a long target name still leaves room.
    const QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") +
                                                 info.fileName().left(32) + QStringLiteral(".XXXXXX"));
    QByteArray buffer = pattern;
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0) {
        const int error = errno;
        throw WriteError(writeFailure(m_target, error));
    }
    ::fchmod(fd, modeFor(QFile::encodeName(m_target)));
    ::close(fd);
    m_temporary = QFile::decodeName(buffer);
}

ReplacedFile::~ReplacedFile()
{
    if (!m_committed && !m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
}

void ReplacedFile::commit()
{
    const QByteArray from = QFile::encodeName(m_temporary);
    // On disk before it takes the target's name: a crash leaves the old file or the new one.
    const int fd = ::open(from.constData(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        throw WriteError(writeFailure(m_target, error));
    }
    ::close(fd);
    if (::rename(from.constData(), QFile::encodeName(m_target).constData()) != 0) {
        const int error = errno;
        throw WriteError(writeFailure(m_target, error));
    }
    m_committed = true;
}

} // namespace platform::output
