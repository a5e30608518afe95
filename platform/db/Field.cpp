/*
 * Reads and writes one column through its query. Names, labels, visibility and types come from the
 * query's field list at m_index, and values from the row recNo() gives at the moment of the call,
 * so the same field follows the query from row to row.
 */
#include "platform/db/FieldTypes.h"
#include "platform/db/Query.h"

namespace platform::db {

QString Field::name() const { return m_query->m_fields[m_index].name; }
QString Field::displayLabel() const { return m_query->m_fields[m_index].label; }
void Field::setDisplayLabel(const QString &label) { m_query->m_fields[m_index].label = label; }
bool Field::isVisible() const { return m_query->m_fields[m_index].visible; }
void Field::setVisible(bool visible) { m_query->m_fields[m_index].visible = visible; }
FieldType Field::dataType() const { return m_query->m_fields[m_index].type; }

// Turns a typed null into an invalid QVariant, so the conversions get one form of null.
QVariant Field::value() const
{
    const QVariant v = m_query->valueAt(m_query->recNo(), m_index);
    return v.isNull() ? QVariant() : v;
}

bool Field::isNull() const { return value().isNull(); }
QString Field::asString() const { return valueAsString(value(), dataType()); }
double Field::asFloat() const { return valueAsFloat(value()); }
int Field::asInteger() const { return int(valueAsLargeInt(value())); }
qint64 Field::asLargeInt() const { return valueAsLargeInt(value()); }
QDateTime Field::asDateTime() const { return valueAsDateTime(value()); }
QByteArray Field::asBytes() const { return value().toByteArray(); }

void Field::setValue(const QVariant &value)
{
    m_query->setValueAt(m_query->recNo(), m_index, value);
}

} // namespace platform::db
