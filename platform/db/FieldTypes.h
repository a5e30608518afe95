#pragma once

#include "platform/db/Query.h"

#include <QMetaType>
#include <QVariant>
#include <QVector>

namespace platform::db {

/// Field type of a declared column type (SQLite's decltype, Oracle-like names accepted).
FieldType fieldTypeFromDeclared(const QString &declared);
/// Field type of a driver's reported metatype.
FieldType fieldTypeFromMeta(QMetaType type);
/// Field type of an expression column, from the values it returned.
FieldType fieldTypeFromValues(const QVector<QVariant> &values);

/// Typed conversions of a raw buffered value, as the field of that type reads it.
QString valueAsString(const QVariant &value, FieldType type);
double valueAsFloat(const QVariant &value);
qint64 valueAsLargeInt(const QVariant &value);
QDateTime valueAsDateTime(const QVariant &value);

} // namespace platform::db
