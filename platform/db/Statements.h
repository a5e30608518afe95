#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform::db {

/// Folder name of a dialect in the statement catalogue: "sqlite", "oracle", "postgresql".
QString dialectFolder(Dialect dialect);
/// The catalogue's statement `name` in `dialect` (resource ":/statements/<folder>/<name>.sql"),
/// its fragments expanded (see expandFragments).
/// Throws platform::Error when the catalogue has no such statement or fragment.
QString statementText(const QString &name, Dialect dialect);
/// Every statement name of a dialect, sorted.
QStringList statementNames(Dialect dialect);

/// The marker of a fragment: a line of its own, "-- @fragment <Name>".
QString fragmentMarker(const QString &fragment);
/// The fragment `name` of a dialect as written (":/statements/<folder>/fragments/<name>.sql"),
/// nothing when there is none.
std::optional<QString> fragmentText(const QString &name, Dialect dialect);
/// Every fragment name of a dialect, sorted.
QStringList fragmentNames(Dialect dialect);
/// The fragments a text names, in order of appearance.
QStringList fragmentsUsed(const QString &text);
/// `text` with each marker line replaced by the fragment `lookup` gives for its name. A name
/// `lookup` has no fragment for, and a fragment that itself holds a marker (fragments do not
/// nest), throw platform::Error naming `statement`.
QString expandFragments(const QString &text, const QString &statement,
                        const std::function<std::optional<QString>(const QString &)> &lookup);

} // namespace platform::db
