#pragma once

#include "server/sqlite/SessionState.h"

#include <memory>

struct sqlite3;

namespace server::sqlite {

/// Registers every server function (ServerNames.h) on `db`, all sharing `state`.
/// Returns false, with sqlite3_errmsg(db) set, when a registration fails. Takes the connection's
/// trace callback (SQLITE_TRACE_CLOSE) to finalize the statements the functions keep prepared:
/// a tracer installed later replaces it, and the connection then cannot close.
bool registerFunctions(sqlite3 *db, const std::shared_ptr<SessionState> &state);

} // namespace server::sqlite
