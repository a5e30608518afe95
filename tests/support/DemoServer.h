#pragma once

#include "support/TestServer.h"

#include <QDate>

namespace testserver {

/// Fills the empty `server` with the generator's demo (`lastMonth`: its last month with movement;
/// invalid: the last full month before today). SQLite: the generated files replace the empty
/// ones, so call it before opening a session. PostgreSQL: the rows go in by bulk load.
/// `clients`: client companies besides the demo's (codes 101, 102, …). Throws platform::Error.
void loadDemo(TestServer &server, const QDate &lastMonth = {}, int clients = 0);

} // namespace testserver
