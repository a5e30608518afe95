// The shared library's outer shell: the three exports and the load and unload hooks.
#include "module/Exports.h"
#include "module/ModuleLifecycle.h"

#include <QSqlDatabase>

#define KORVA_EXPORT extern "C" __attribute__((visibility("default")))

KORVA_EXPORT void KORVA_REGISTER DBSync(void *, void *DatabaseHandle, void *)
{
    module::DBSync(static_cast<const QSqlDatabase *>(DatabaseHandle));
}

KORVA_EXPORT void KORVA_REGISTER Ex_F_RelDemonstrativoResultadoAnual(void *, std::uint8_t Modal)
{
    module::Ex_F_RelDemonstrativoResultadoAnual(Modal != 0);
}

KORVA_EXPORT void KORVA_REGISTER LibExit()
{
    module::LibExit();
}

namespace {

__attribute__((constructor)) void moduleLoad()
{
    module::Load();
}

__attribute__((destructor)) void moduleUnload()
{
    module::Unload();
}

} // namespace
