/*
 * Opens the report module's shared library, looks up its three entry points and forwards calls to
 * them. load() starts by unloading what was there and ends with all three pointers set or, on
 * failure, all null. The forwarding calls test nothing, so they need a load() that returned true
 * and no unload() since.
 */
#include "apps/host/ModuleLoader.h"

#include <QFile>

#include <dlfcn.h>

ModuleLoader::~ModuleLoader()
{
    unload();
}

bool ModuleLoader::load(const QString &path)
{
    unload();
    m_error.clear();
    // RTLD_NOW binds the library's functions at once, so an unresolved one fails here and not in
    // mid-report.
    m_handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        m_error = QStringLiteral("Não foi possível carregar o módulo %1: %2")
                      .arg(path, QString::fromLocal8Bit(::dlerror()));
        return false;
    }
    QStringList missing;
    const auto resolve = [&](const char *name) {
        void *symbol = ::dlsym(m_handle, name);
        if (!symbol)
            missing << QString::fromLatin1(name);
        return symbol;
    };
    m_dbSync = reinterpret_cast<DBSyncProc>(resolve(exportDBSync));
    m_showReport = reinterpret_cast<ExFormProc>(resolve(exportForm));
    m_libExit = reinterpret_cast<LibExitProc>(resolve(exportLibExit));
    if (!missing.isEmpty()) {
        m_error = QStringLiteral("O arquivo %1 não é um módulo válido: faltam as funções %2.")
                      .arg(path, missing.join(QStringLiteral(", ")));
        unload();
        return false;
    }
    return true;
}

void ModuleLoader::dbSync(QSqlDatabase *database)
{
    m_dbSync(nullptr, database, nullptr);
}

void ModuleLoader::showReport(bool modal)
{
    m_showReport(nullptr, modal ? 1 : 0);
}

void ModuleLoader::libExit()
{
    m_libExit();
}

void ModuleLoader::unload()
{
    if (m_handle)
        ::dlclose(m_handle);
    m_handle = nullptr;
    m_dbSync = nullptr;
    m_showReport = nullptr;
    m_libExit = nullptr;
}
