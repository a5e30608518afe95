#include "data/InstallationSettings.h"

#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

void readFile(const QString &path, InstallationSettings &settings)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st
    {
    };
    if (::stat(native.constData(), &st) != 0)
        throw platform::Error(
            QStringLiteral("Arquivo de configuração da instalação inacessível: %1").arg(path));
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw platform::Error(
            QStringLiteral("Arquivo de configuração da instalação recusado: só o dono pode ter "
                           "acesso a ele (%1).")
                .arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw platform::Error(QStringLiteral("Arquivo de configuração da instalação ilegível: %1").arg(path));
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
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
}

} // namespace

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
        readFile(path, settings);
    for (const Key &key : keys)
        if (qEnvironmentVariableIsSet(key.env))
            settings.*key.field = qEnvironmentVariable(key.env);
    return settings;
}
