#pragma once

#include "module/Exports.h"

#include <QString>

class QSqlDatabase;

/// Loads the report module with dlopen, resolves its three exports and calls them. A module that
/// lacks any export is refused and unloaded again.
class ModuleLoader
{
public:
    ModuleLoader() = default;
    ~ModuleLoader(); ///< unloads when still loaded (LibExit is the caller's to call)
    ModuleLoader(const ModuleLoader &) = delete;
    ModuleLoader &operator=(const ModuleLoader &) = delete;

    /// False with errorString() set when the file cannot be loaded or lacks an export.
    bool load(const QString &path);
    bool isLoaded() const { return m_handle != nullptr; }
    QString errorString() const { return m_error; }

    // The exports. Errors raised inside the module arrive as std::exception.
    void dbSync(QSqlDatabase *database);
    void showReport(bool modal);
    void libExit();

    void unload();

private:
    void *m_handle = nullptr;
    DBSyncProc m_dbSync = nullptr;
    ExFormProc m_showReport = nullptr;
    LibExitProc m_libExit = nullptr;
    QString m_error;
};
