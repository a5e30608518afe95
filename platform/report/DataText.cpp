#include "platform/report/DataText.h"

#include "platform/format/Format.h"
#include "platform/report/DataPipeline.h"

namespace platform::report {

DataText::DataText(const QString &name, const QRectF &mmRect, const QString &field)
    : TextElement(name, mmRect), m_field(field)
{}

QVariant DataText::value() const
{
    return pipeline() ? pipeline()->value(m_field) : QVariant();
}

QString DataText::text() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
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
