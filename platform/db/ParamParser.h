#pragma once

#include <QString>
#include <QStringList>

namespace platform::db {

/// A statement with its named parameters replaced by positional markers.
struct ParsedStatement
{
    QString positional;        ///< the text with every ":name" replaced by "?"
    QStringList occurrences;   ///< parameter name of each "?", in order (as written)
    QStringList names;         ///< distinct names, first spelling kept, case-insensitive
};

/// Finds ":name" parameters (letters, digits, underscore; ":1" allowed). Nothing inside string
/// literals, double-quoted identifiers or comments is a parameter; "::" and ":=" are left alone.
ParsedStatement parseParameters(const QString &sql);

} // namespace platform::db
