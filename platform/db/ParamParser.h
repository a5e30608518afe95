#pragma once

#include "platform/db/Dialect.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace platform::db {

/// A statement with its named parameters replaced by positional markers.
struct ParsedStatement
{
    QString positional;         ///< the text with every ":name" replaced by "?"
    QStringList occurrences;    ///< parameter name of each "?", in order (as written)
    QStringList names;          ///< distinct names, first spelling kept, case-insensitive
    QList<qsizetype> nameIndex; ///< for each occurrence, its name's index in `names`
};

/// Finds ":name" parameters (letters, digits, underscore; ":1" allowed). "::" casts and ":="
/// assignments are left alone, and so is everything inside the dialect's literals, quoted
/// identifiers and comments:
///  - every dialect: '…' and "…" (a doubled quote stays inside), "--" and "/* */" comments;
///  - SQLite: [bracketed] and `back-quoted` identifiers;
///  - PostgreSQL: $$…$$ and $tag$…$tag$, E'…' with backslash escapes, nested block comments,
///    and array slices (a[1:2], a[lo:hi], a[:2]; ARRAY[:a, :b] holds parameters);
///  - Oracle: q'[…]' with the delimiters [] {} () <> or any other character repeated.
/// Linear in the statement's length.
ParsedStatement parseParameters(const QString &sql, Dialect dialect = Dialect::SQLite);

} // namespace platform::db
