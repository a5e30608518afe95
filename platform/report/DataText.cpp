#include "platform/report/DataText.h"

#include "platform/db/FieldTypes.h"
#include "platform/format/Format.h"
#include "platform/report/DataPipeline.h"

namespace platform::report {

DataText::DataText(const QString &name, const QRectF &mmRect, const QString &field)
    : TextElement(name, mmRect), m_field(field)
{}

platform::db::FieldType DataText::fieldType() const
{
    platform::db::Query *query = pipeline() ? pipeline()->query() : nullptr;
    const int column = query ? query->fieldIndex(m_field) : -1;
    return column < 0 ? platform::db::FieldType::Unknown : query->field(column).dataType();
}

QVariant DataText::value() const
{
    return pipeline() ? pipeline()->value(m_field) : QVariant();
}

QString DataText::text() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    // Dates may arrive as the server's text; read them as the query's typed field does.
    const platform::db::FieldType type = fieldType();
    if (type == platform::db::FieldType::Date || type == platform::db::FieldType::DateTime) {
        try {
            const QDateTime dt = platform::db::valueAsDateTime(v);
            return m_format.isEmpty() ? platform::db::valueAsString(v, type)
                                      : platform::format::formatDateTime(m_format, dt);
        } catch (const platform::Error &) {
            return v.toString();
        }
    }
    if (!m_format.isEmpty()) {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return platform::format::formatFloat(m_format, v.toDouble());
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return platform::format::formatDateTime(m_format, v.toDateTime());
        default: {
            // Some drivers hand numbers over as text.
            bool ok = false;
            const double number = v.toString().toDouble(&ok);
            if (ok)
                return platform::format::formatFloat(m_format, number);
            break;
        }
        }
    }
    return platform::format::variantToText(v);
}

} // namespace platform::report
