#pragma once

#include <functional>

class QSqlDatabase;

// The module's life from load to unload. The exported functions only forward here, so that
// tests can drive the same steps without loading the library.
namespace module {

/// Runs at load: makes sure a QApplication exists, creates the shared objects in their order
/// (owned by the module's application object) and sets the short date format "dd/mm/yyyy".
void LoadSequence();

/// Runs at load, from the library's constructor: `sequence` (LoadSequence unless a test gives
/// another). Nothing escapes into the host's dlopen: a failure is kept, and DBSync and
/// Ex_F_RelDemonstrativoResultadoAnual throw it to the host until a load succeeds.
void Load(const std::function<void()> &sequence = LoadSequence);

/// Adopts the host's connection and takes the session parameters and language it left on the
/// server. A null or closed handle is refused (platform::db::DatabaseError) and nothing changes.
void DBSync(const QSqlDatabase *DatabaseHandle);

/// Creates the report form and shows it through Exibir.
void Ex_F_RelDemonstrativoResultadoAnual(bool Modal);

/// Clears each shared reference, then frees its object, in creation order.
void LibExit();

/// At unload: frees what the application object still owns (modeless forms) and the
/// QApplication the module created, if it created one.
void Unload();

} // namespace module
