#pragma once

namespace platform::db {

/// Statement dialect, chosen by the connection's driver.
enum class Dialect { SQLite, Oracle, PostgreSQL };

} // namespace platform::db
