#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <memory>

class QtTranslations;

namespace platform::db {
class Database;
}
namespace platform::i18n {
class LanguageDispatcher;
class GridLocalizer;
} // namespace platform::i18n

/// The module's data module: the one database component "Data_Base", the language dispatcher of
/// the translated forms and the localizer of the grids' built-in texts. Created at load, freed by
/// LibExit. The image lists and the style repository of the wider application are not carried:
/// nothing in this module refers to them.
class TDataModule_Library : public QObject
{
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject *parent = nullptr);
    ~TDataModule_Library() override;

    // Components, in declaration order.
    platform::i18n::LanguageDispatcher *siLangDispatcher_Main =
        nullptr;                                                ///< 1 Portuguese, 2 Spanish, 3 English
    platform::db::Database *Database1 = nullptr;                ///< "Data_Base"
    std::unique_ptr<platform::i18n::GridLocalizer> cxLocalizer; ///< grids' built-in texts
    /// Qt's own texts in the module's language (DBSync loads them; freed with the data module).
    std::unique_ptr<QtTranslations> qtTranslations;

    /// Adopts the host's open session: drops the current connection, adopts `handle`, reads (and
    /// deletes) the session parameters the host left on the server and adopts again with them.
    /// A null or closed handle is refused (platform::db::DatabaseError) before anything changes.
    void adoptHostSession(const QSqlDatabase *handle);

    /// Makes `codigo_empresa` the company current in the server session.
    void SetEmpresa(double codigo_empresa);

    /// The connection parameters Database1 keeps for a connection of its own, in order.
    /// The installation settings (server, user, password) are left empty here: the connector
    /// takes them from InstallationSettings when a line has no value.
    static QStringList storedParams();

    /// Where DataModuleCreate looks for "traducaodevexpress.ini": the host executable's folder.
    /// Tests may point it elsewhere; an empty folder restores the default.
    static void setLocalizerFolder(const QString &folder);

    // Handlers
    void DataModuleCreate();
    void Database1AfterConnect(platform::db::Database &Sender);

private:
    static QSqlDatabase ConectaServidor(const platform::db::Database &database);
};

extern TDataModule_Library *DataModule_Library;
