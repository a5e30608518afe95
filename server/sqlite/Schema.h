#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

namespace server::sqlite {

/// Creates empty korva_fis.db and korva_ger.db in `folder` (created when missing) with every
/// table and index. Existing files are refused. Throws platform::Error.
void createSchema(const QString &folder);

/// Table statements of one persistent schema ("KORVA_FIS" or "KORVA_GER"), unqualified:
/// they run on a handle whose main database is that schema's file. KORVA_FIS's end with the rows
/// of the DRE's two built-in models.
QStringList tableStatements(const QString &schema);
/// Index statements of one persistent schema, unqualified (the generator runs them after its inserts).
QStringList indexStatements(const QString &schema);
/// The per-connection KORVA objects, qualified with "KORVA.".
QStringList sessionStatements();

/// Runs each statement on `db`; throws platform::Error with the server's message.
void execAll(sqlite3 *db, const QStringList &statements);

} // namespace server::sqlite
