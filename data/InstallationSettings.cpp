#include "data/InstallationSettings.h"

#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Key
{
    const char *env;
    const char *file;
    QString InstallationSettings::*field;
};

const Key keys[] = {
    {"KORVA_SERVER_TYPE", "SERVER TYPE", &InstallationSettings::serverType},
    {"KORVA_SERVER_NAME", "SERVER NAME", &InstallationSettings::serverName},
    {"KORVA_USER_NAME", "USER NAME", &InstallationSettings::userName},
    {"KORVA_PASSWORD", "PASSWORD", &InstallationSettings::password},
    {"KORVA_ROLE_PASSWORD", "ROLE PASSWORD", &InstallationSettings::rolePassword},
};

[[noreturn]] void refuse(const QString &reason, const QString &path)
{
    throw platform::Error(QStringLiteral("Arquivo de configuração da instalação %1: %2").arg(reason, path));
}

/// Closes the descriptor however the read ends.
struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

/// Opens the file once and checks what was opened, so no file swapped in after a check is read.
/// O_NONBLOCK keeps a FIFO from blocking the open; the type check then refuses it.
QByteArray readChecked(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const Descriptor file{::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0)
        refuse(QStringLiteral("inacessível"), path);
    struct stat st
    {
    };
    if (::fstat(file.fd, &st) != 0)
        refuse(QStringLiteral("inacessível"), path);
    if (!S_ISREG(st.st_mode))
        refuse(QStringLiteral("recusado: não é um arquivo comum"), path);
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        refuse(QStringLiteral("recusado: só o dono pode ter acesso a ele"), path);
    if (st.st_size > InstallationSettings::maxFileSize)
        refuse(QStringLiteral("recusado: maior que %1 KiB").arg(InstallationSettings::maxFileSize / 1024),
               path);
    // Read one byte past the limit so that a file grown since fstat is refused as well.
    QByteArray text(InstallationSettings::maxFileSize + 1, Qt::Uninitialized);
    qsizetype size = 0;
    while (size < text.size()) {
        const ssize_t got = ::read(file.fd, text.data() + size, size_t(text.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            refuse(QStringLiteral("ilegível"), path);
        if (got == 0)
            break;
        size += got;
    }
    if (size > InstallationSettings::maxFileSize)
        refuse(QStringLiteral("recusado: maior que %1 KiB").arg(InstallationSettings::maxFileSize / 1024),
               path);
    text.truncate(size);
    return text;
}

} // namespace

InstallationSettings InstallationSettings::parse(const QByteArray &text)
{
    InstallationSettings settings;
    const QString all = QString::fromUtf8(text);
    qsizetype start = 0;
    while (start < all.size()) {
        // A line ends at LF, CRLF or a lone CR: keys of an old Mac file never run together.
        qsizetype end = start;
        while (end < all.size() && all[end] != QLatin1Char('\n') && all[end] != QLatin1Char('\r'))
            ++end;
        const QString line = QStringView(all).mid(start, end - start).trimmed().toString();
        start = end + 1;
        if (end + 1 < all.size() && all[end] == QLatin1Char('\r') && all[end + 1] == QLatin1Char('\n'))
            ++start;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString name = line.left(eq).trimmed();
        for (const Key &key : keys)
            if (name.compare(QLatin1String(key.file), Qt::CaseInsensitive) == 0)
                settings.*key.field = line.mid(eq + 1).trimmed();
    }
    return settings;
}

QString InstallationSettings::settingsFilePath()
{
    const QString explicitPath = qEnvironmentVariable("KORVA_SETTINGS_FILE");
    if (!explicitPath.isEmpty())
        return explicitPath;
    return QDir::homePath() + QStringLiteral("/.config/korva/installation.conf");
}

InstallationSettings InstallationSettings::load()
{
    InstallationSettings settings;
    const QString path = settingsFilePath();
    // An explicitly named file must be there; the default one is optional.
    if (!qEnvironmentVariableIsEmpty("KORVA_SETTINGS_FILE") || QFileInfo::exists(path))
        settings = parse(readChecked(path));
    for (const Key &key : keys)
        if (qEnvironmentVariableIsSet(key.env))
            settings.*key.field = qEnvironmentVariable(key.env);
    return settings;
}
