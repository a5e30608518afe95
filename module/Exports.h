#pragma once

#include <cstdint>

// The three entry points of libRelDemonstrativoResultadoAnual.so, as the host calls them.
// On 32-bit x86 they use the register convention: the first three arguments in EAX, EDX, ECX.

#if defined(__i386__)
#define KORVA_REGISTER __attribute__((regparm(3)))
#else
#define KORVA_REGISTER
#endif

extern "C" {
/// Adopts the host's open connection: `DatabaseHandle` points to the host's QSqlDatabase.
/// The first and third arguments are ignored.
using DBSyncProc = void KORVA_REGISTER (*)(void *, void *DatabaseHandle, void *);
/// Opens the report form; `Modal` is a one-byte Boolean (any nonzero value is true).
/// The first argument is ignored.
using ExFormProc = void KORVA_REGISTER (*)(void *, std::uint8_t Modal);
/// Frees the module's shared objects before the host unloads it.
using LibExitProc = void KORVA_REGISTER (*)();
}

inline constexpr const char *exportDBSync = "DBSync";
inline constexpr const char *exportForm = "Ex_F_RelDemonstrativoResultadoAnual";
inline constexpr const char *exportLibExit = "LibExit";
