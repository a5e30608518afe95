#pragma once

#include <QSqlDatabase>
#include <QString>

namespace server::postgresql {

/// The schema script (server/postgresql/schema/korva.sql): schemas, tables, indexes, functions
/// and the group role korva_usuarios. Idempotent.
QString schemaScript();

/// Runs the schema script on `db` (whose user must be able to create schemas and roles).
/// Throws platform::Error with the server's message.
void createSchema(QSqlDatabase &db);

} // namespace server::postgresql
