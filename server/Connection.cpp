#include "server/Connection.h"

#include "server/postgresql/Connection.h"
#include "server/sqlite/Connection.h"
#include "server/sqlite/ServerNames.h"

#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace server {

std::optional<ServerKind> serverKindFromName(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("sqlite"))
        return ServerKind::SQLite;
    if (n == QLatin1String("postgresql") || n == QLatin1String("postgres"))
        return ServerKind::PostgreSQL;
    return std::nullopt;
}

QString serverKindName(ServerKind kind)
{
    return kind == ServerKind::PostgreSQL ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
}

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

/// What is wrong with the server's folder or one of its files, in the user's words; empty when
/// the files are there to be opened.
QString sqliteFilesFault(const QString &folder)
{
    struct stat st;
    const QByteArray dir = QFile::encodeName(folder);
    if (::stat(dir.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
        ::access(dir.constData(), R_OK | X_OK) != 0)
        return QStringLiteral("Sem permissão para abrir a pasta do banco de dados: %1").arg(shown(folder));
    for (const char *name : {sqlite::names::fisFile, sqlite::names::gerFile}) {
        const QString file = QDir(folder).filePath(QLatin1String(name));
        const QByteArray native = QFile::encodeName(file);
        if (::stat(native.constData(), &st) != 0) {
            if (errno == EACCES)
                return QStringLiteral("Sem permissão para abrir a pasta do banco de dados: %1")
                    .arg(shown(folder));
            continue; // a missing file is told by the server's own check
        }
        // Opening a FIFO would wait for a writer; a device is no database either.
        if (!S_ISREG(st.st_mode))
            return QStringLiteral(
                       "O arquivo do banco de dados %1 não é um arquivo comum (é uma pasta, um FIFO, "
                       "um dispositivo ou um soquete).")
                .arg(shown(file));
        // A file the user may only read (an archive, a copy for the auditor) is opened read-only:
        // the statement only reads it.
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && (errno == EACCES || errno == EPERM))
            return QStringLiteral("Sem permissão para ler o arquivo do banco de dados: %1").arg(shown(file));
        if (fd >= 0)
            ::close(fd);
    }
    return {};
}

/// The server's own text as the technical detail under the user's message.
QString withDetail(const QString &message, const QString &detail)
{
    return message + QStringLiteral("\nDetalhe técnico: ") + detail.simplified();
}

/// A file attached as KORVA_FIS or KORVA_GER must hold that schema's tables, not another
/// application's.
void checkSchemas(QSqlDatabase &db, const QString &folder)
{
    struct Expected
    {
        const char *schema;
        const char *file;
        const char *table;
    };
    for (const Expected &e : {Expected{"KORVA_FIS", sqlite::names::fisFile, "EMPRESA"},
                              Expected{"KORVA_GER", sqlite::names::gerFile, "USUARIO_EMPRESA"}}) {
        QSqlQuery q(db);
        const bool found =
            q.exec(QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type IN ('table', 'view') "
                                  "AND upper(name) = '%2'")
                       .arg(QLatin1String(e.schema), QLatin1String(e.table))) &&
            q.next();
        if (!found)
            throw platform::Error(
                QStringLiteral("O arquivo %1 não é um banco de dados deste sistema: falta a tabela %2.")
                    .arg(shown(QDir(folder).filePath(QLatin1String(e.file))), QLatin1String(e.table)));
    }
}

QSqlDatabase openSqlite(const ServerSettings &s)
{
    if (const QString fault = sqliteFilesFault(s.serverName); !fault.isEmpty())
        throw platform::Error(fault);
    QSqlDatabase db;
    try {
        db = sqlite::openConnection({s.serverName, s.connectionName, s.userName});
    } catch (const platform::Error &e) {
        if (e.message().contains(QLatin1String("database is locked")) ||
            e.message().contains(QLatin1String("database table is locked")))
            throw platform::Error(
                withDetail(QStringLiteral("O banco de dados está ocupado. Tente novamente em instantes. (Os "
                                          "arquivos em %1 estão bloqueados por outro programa.)")
                               .arg(shown(s.serverName)),
                           e.message()));
        throw;
    }
    try {
        checkSchemas(db, s.serverName);
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(s.connectionName);
        throw;
    }
    return db;
}

} // namespace

QSqlDatabase openConnection(const ServerSettings &s)
{
    if (s.kind == ServerKind::PostgreSQL) {
        postgresql::ConnectionSettings pg = postgresql::settingsFromServerName(s.serverName);
        pg.userName = s.userName;
        pg.password = s.password;
        pg.connectionName = s.connectionName;
        return postgresql::openConnection(pg);
    }
    return openSqlite(s);
}

} // namespace server
