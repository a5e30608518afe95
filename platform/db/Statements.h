#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

namespace platform::db {

/// Folder name of a dialect in the statement catalogue: "sqlite", "oracle", "postgresql".
QString dialectFolder(Dialect dialect);
/// The catalogue's statement `name` in `dialect` (resource ":/statements/<folder>/<name>.sql").
/// Throws platform::Error when the catalogue has no such statement.
QString statementText(const QString &name, Dialect dialect);
/// Every statement name of a dialect, sorted.
QStringList statementNames(Dialect dialect);

} // namespace platform::db
