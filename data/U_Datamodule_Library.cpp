/*
 * Ties the database component to its connector and its after-connect handler, and loads the grid
 * texts during construction. When the component connects by itself, the connector merges the
 * component's parameters with InstallationSettings, and the handler then sets role, session format
 * and company through statements loaded by name. A host's session takes the place of that
 * connection in adoptHostSession, which also replaces the parameter list with the one the host
 * left on the server.
 */
#include "data/U_Datamodule_Library.h"

#include "data/InstallationSettings.h"
#include "data/QtTranslations.h"
#include "data/U_FuncoesBanco.h"
#include "platform/Error.h"
#include "platform/app/Application.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/format/Format.h"
#include "platform/i18n/GridLocalizer.h"
#include "platform/i18n/LanguageDispatcher.h"
#include "server/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TDataModule_Library *DataModule_Library = nullptr;

namespace {

QString &localizerFolderOverride()
{
    // Built on first use, so the folder can be set before any data module exists, which matters
    // because the constructor already reads it.
    static QString folder;
    return folder;
}

QString hostExecutableFolder()
{
    if (!localizerFolderOverride().isEmpty())
        return localizerFolderOverride();
    // The process's executable, not this library.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

/// True when the catalogue text holds nothing to run (a dialect without that feature).
bool semInstrucao(const QStringList &lines)
{
    // Blank lines and "--" lines are skipped and the first other line settles the answer; an empty
    // list therefore also counts as nothing to run.
    for (const QString &line : lines) {
        const QString text = line.trimmed();
        if (!text.isEmpty() && !text.startsWith(QLatin1String("--")))
            return false;
    }
    return true;
}

/// The role password goes into the statement text (SET ROLE takes no bind variable):
/// only letters, digits and '_' are let through.
QString senhaDoPapel()
{
    // Settings are loaded again on each call, so a refused settings file throws here too, before
    // the check for an empty password.
    const QString senha = InstallationSettings::load().rolePassword;
    if (senha.isEmpty())
        throw platform::Error(QStringLiteral("Senha do papel KORVA_USER não configurada na instalação."));
    // isLetterOrNumber() also accepts letters and digits outside ASCII, hence the limit of 128:
    // "é" is a letter, but its code 233 fails and the password is refused.
    for (const QChar c : senha)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            throw platform::Error(
                QStringLiteral("Senha do papel KORVA_USER inválida na configuração da instalação."));
    return senha;
}

} // namespace

TDataModule_Library::TDataModule_Library(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DataModule_Library"));

    siLangDispatcher_Main = new platform::i18n::LanguageDispatcher(this);
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));

    Database1 = new platform::db::Database(QStringLiteral("Data_Base"), this);
    Database1->setObjectName(QStringLiteral("Database1"));
    Database1->setParams(storedParams());
    Database1->setConnector(&TDataModule_Library::ConectaServidor);
    Database1->setAfterConnect([this](platform::db::Database &sender) { Database1AfterConnect(sender); });

    cxLocalizer = std::make_unique<platform::i18n::GridLocalizer>();
    qtTranslations = std::make_unique<QtTranslations>();

    // Has to come after cxLocalizer is created, since it loads the texts into it.
    DataModuleCreate();
}

// Defined here because the unique_ptr members need the complete GridLocalizer and QtTranslations
// to delete them. Those two go first; the components that have this object as parent are deleted
// afterwards by QObject.
TDataModule_Library::~TDataModule_Library() = default;

QStringList TDataModule_Library::storedParams()
{
    // There is no SERVER TYPE line, so with this list the type comes from the installation
    // settings. DEFAULT COMPANY is read by Database1AfterConnect.
    return {
        QStringLiteral("SERVER NAME="),
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME="),
        QStringLiteral("PASSWORD="),
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

void TDataModule_Library::setLocalizerFolder(const QString &folder)
{
    localizerFolderOverride() = folder;
}

void TDataModule_Library::DataModuleCreate()
{
    const QString path = QDir(hostExecutableFolder()).filePath(QStringLiteral("traducaodevexpress.ini"));
    if (!QFileInfo::exists(path))
        return; // the grids keep their built-in texts
    try {
        cxLocalizer->load(path); // selects the file's language 1 and activates
    } catch (...) {
        // Reported as any other error; the module goes on without those texts.
        platform::app::Application::instance().handleException(std::current_exception());
    }
}

QSqlDatabase TDataModule_Library::ConectaServidor(const platform::db::Database &database)
{
    // Numbers the Qt connection names (Data_Base_1, Data_Base_2), because Qt replaces an existing
    // connection when a name is used again. A failed open still uses up its number.
    static int connections = 0;
    const InstallationSettings settings = InstallationSettings::load();
    // A value in the component's own parameters wins; the installation setting only fills an empty
    // one.
    const auto parametro = [&](const char *name, const QString &fallback) {
        const QString value = database.param(QLatin1String(name));
        return value.isEmpty() ? fallback : value;
    };
    server::ServerSettings s;
    const QString tipo = parametro("SERVER TYPE", settings.serverType);
    // An empty type keeps the default kind of ServerSettings, while an unknown name is an error
    // rather than a silent fallback.
    if (!tipo.isEmpty()) {
        const auto kind = server::serverKindFromName(tipo);
        if (!kind)
            throw platform::Error(QStringLiteral("Tipo de servidor desconhecido: \"%1\".").arg(tipo));
        s.kind = *kind;
    }
    s.serverName = parametro("SERVER NAME", settings.serverName);
    s.userName = parametro("USER NAME", settings.userName);
    s.password = parametro("PASSWORD", settings.password);
    s.connectionName = QStringLiteral("Data_Base_%1").arg(++connections);
    // Only SQLite is stopped here for an empty name, as it needs the folder of its files; other
    // kinds go on to openConnection, where the name may be left out.
    if (s.kind == server::ServerKind::SQLite && s.serverName.isEmpty())
        throw platform::Error(QStringLiteral("Servidor de banco de dados não configurado na instalação."));
    return server::openConnection(s);
}

void TDataModule_Library::Database1AfterConnect(platform::db::Database &Sender)
{
    platform::db::Query q;
    q.setDatabaseName(Sender.databaseName());

    q.loadStatement(QStringLiteral("Database1AfterConnect_SetRole"));
    if (!semInstrucao(q.sql())) {
        // The password is joined to the last line of the catalogue text, so that line must end
        // exactly where the password belongs. The test above guarantees that the list is not
        // empty, and it keeps a dialect without roles from needing a password at all.
        q.sql().last() += senhaDoPapel();
        q.execSql();
    }

    q.loadStatement(QStringLiteral("Database1AfterConnect_SetNls"));
    if (!semInstrucao(q.sql()))
        q.execSql();

    // Text that is not a number gives company 1.
    const auto empresa = platform::format::tryStrToFloat(Sender.param(QStringLiteral("DEFAULT COMPANY")));
    q.loadStatement(QStringLiteral("SetEmpresa"));
    q.paramByName(QStringLiteral("empresa")).setAsFloat(empresa.value_or(1.0));
    q.execSql();
}

void TDataModule_Library::adoptHostSession(const QSqlDatabase *handle)
{
    if (!handle || !handle->isValid() || !handle->isOpen())
        throw platform::db::DatabaseError(
            QStringLiteral("DBSync: a conexão de banco de dados do aplicativo está nula ou fechada."));
    // Every dataset closed and the old connection dropped before the host's handle is adopted.
    Database1->close();
    // This first adoption serves to read the parameters through the host's session.
    Database1->adopt(handle);
    // The parameters the host left on the server (deleted there as they are read).
    const QString parametros = LeParametrosSessao();
    // The parameter list can only be replaced while detached.
    Database1->close();
    // Each "name=value" line becomes one entry: "A=1\r\nB=2\r\n" gives "A=1" and "B=2", and the
    // empty piece after the last line break is dropped. The stored list is replaced as a whole,
    // not merged.
    Database1->setParams(parametros.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    Database1->adopt(handle);
}

// Runs the same statement as Database1AfterConnect, so a later call changes the company chosen on
// connecting.
void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    platform::db::Query q;
    q.setDatabaseName(Database1->databaseName());
    q.loadStatement(QStringLiteral("SetEmpresa"));
    q.paramByName(QStringLiteral("empresa")).setAsFloat(codigo_empresa);
    q.execSql();
}
