/*
 * Turns the current value of the bound field into printable text. text() goes by the field's kind
 * first, so that dates sent as text are still read as dates, then by the display format and the
 * type of the value, and ends with variantToText() when no format applies.
 */
#include "platform/report/DataText.h"

#include "platform/report/DataPipeline.h"

#include "platform/format/Format.h"

namespace platform::report {

DataText::DataText(const QString &name, const QRectF &mmRect, const QString &field)
    : TextElement(name, mmRect), m_field(field)
{}

FieldKind DataText::fieldKind() const
{
    return pipeline() ? pipeline()->kind(m_field) : FieldKind::Other;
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
    // Dates may arrive as the server's text: the rows read them as dates; what they cannot read
    // prints as it is.
    const FieldKind kind = fieldKind();
    if (kind == FieldKind::Date || kind == FieldKind::DateTime) {
        // pipeline() needs no check here: without one, value() is null and text() has already
        // returned.
        const QDateTime dt = pipeline()->dateTime(m_field);
        if (!dt.isValid())
            return v.toString();
        if (!m_format.isEmpty())
            return platform::format::formatDateTime(m_format, dt);
        return kind == FieldKind::Date
                   ? platform::format::formatDateTime(platform::format::settings().shortDateFormat, dt)
                   : platform::format::dateTimeToStr(dt);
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
        // Columns of kind Date and DateTime have returned above, so this serves date values in
        // columns the source reports as another kind.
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
