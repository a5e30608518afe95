/*
 * Works out a column's type from its declared name, the driver's metatype or the returned values,
 * and converts raw values into text, numbers and dates. The conversions build on one another:
 * valueAsString() reads dates through valueAsDateTime(), and valueAsLargeInt() falls back on
 * valueAsFloat(). Null gives an empty, zero or invalid result. Text that fits no notation makes
 * the number and date conversions throw ConvertError, which valueAsString() catches for dates.
 */
#include "platform/db/FieldTypes.h"

#include "platform/format/Format.h"

#include <cmath>

namespace platform::db {

namespace fmt = platform::format;

// Length and precision are still in the text, hence the prefix tests: "NUMBER(10,2)" is Float.
// DATE has to match whole, and "VARCHAR2(20)" matches nothing and ends as String.
FieldType fieldTypeFromDeclared(const QString &declared)
{
    const QString t = declared.trimmed().toUpper();
    if (t.isEmpty())
        return FieldType::Unknown;
    if (t.startsWith(QLatin1String("TIMESTAMP")) || t.startsWith(QLatin1String("DATETIME")))
        return FieldType::DateTime;
    if (t == QLatin1String("DATE"))
        return FieldType::Date;
    if (t.contains(QLatin1String("INT")))
        return FieldType::Integer;
    if (t.startsWith(QLatin1String("NUMERIC")) || t.startsWith(QLatin1String("NUMBER")) ||
        t.startsWith(QLatin1String("DECIMAL")) || t.startsWith(QLatin1String("REAL")) ||
        t.startsWith(QLatin1String("FLOAT")) || t.startsWith(QLatin1String("DOUBLE")))
        return FieldType::Float;
    if (t.startsWith(QLatin1String("CLOB")) || t.startsWith(QLatin1String("MEMO")) ||
        t.startsWith(QLatin1String("LONG")))
        return FieldType::Memo;
    if (t.startsWith(QLatin1String("BLOB")) || t.startsWith(QLatin1String("RAW")))
        return FieldType::Binary;
    return FieldType::String;
}

FieldType fieldTypeFromMeta(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QByteArray:
        return FieldType::Binary;
    case QMetaType::QString:
        return FieldType::String;
    default:
        return FieldType::Unknown;
    }
}

// An integer or date only sets a provisional type, because a later value may overrule it: 1
// followed by 2.5 gives Float. Among provisional types the last one seen wins, and a column of
// nulls becomes String.
FieldType fieldTypeFromValues(const QVector<QVariant> &values)
{
    FieldType seen = FieldType::Unknown;
    for (const QVariant &v : values) {
        if (v.isNull())
            continue;
        FieldType t = fieldTypeFromMeta(v.metaType());
        if (t == FieldType::Float || t == FieldType::String || t == FieldType::Binary)
            return t;
        if (t != FieldType::Unknown)
            seen = t;
    }
    return seen == FieldType::Unknown ? FieldType::String : seen;
}

QDateTime valueAsDateTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    // Each format must fit the whole text, so "2024-01-05 10:30" fails the three with seconds and
    // is read by the fourth.
    static const char *isoFormats[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
                                       "yyyy-MM-dd HH:mm", "yyyy-MM-dd"};
    for (const char *f : isoFormats) {
        QDateTime dt = QDateTime::fromString(text, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    if (auto dt = fmt::tryStrToDateTime(text))
        return *dt;
    throw ConvertError(QStringLiteral("'%1' não é uma data válida").arg(text));
}

namespace {
bool isIntegral(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}
bool isFractional(const QVariant &value)
{
    return value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float;
}
} // namespace

double valueAsFloat(const QVariant &value)
{
    if (value.isNull())
        return 0;
    if (isIntegral(value) || isFractional(value))
        return value.toDouble();
    const QString text = value.toString().trimmed();
    bool ok = false;
    // Tried before fmt's parser, so "1.500" is 1.5 and never gets that far.
    const double d = text.toDouble(&ok); // the server's own notation
    if (ok)
        return d;
    if (auto v = fmt::tryStrToFloat(text))
        return *v;
    throw ConvertError(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(text));
}

qint64 valueAsLargeInt(const QVariant &value)
{
    if (value.isNull())
        return 0;
    if (isIntegral(value))
        return value.toLongLong();
    if (isFractional(value))
        return qint64(std::llround(value.toDouble()));
    const QString text = value.toString().trimmed();
    bool ok = false;
    // Whole numbers are parsed directly because a double holds every integer exactly only up to
    // 2^53: "9007199254740993" would come back ending in 992.
    const qint64 i = text.toLongLong(&ok);
    if (ok)
        return i;
    // Text with a fraction, such as "2.5", fails above and is rounded half away from zero, to 3
    // here and to -3 for "-2.5".
    const double d = valueAsFloat(value);
    return qint64(std::llround(d));
}

QString valueAsString(const QVariant &value, FieldType type)
{
    if (value.isNull())
        return {};
    switch (type) {
    case FieldType::Float: {
        bool ok = false;
        // Goes through the text so that a number stored as a string is formatted like a real one:
        // "1.50" is read as 1.5 first. A string that is no number is returned as it is.
        const double d = value.toString().toDouble(&ok);
        if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::LongLong ||
            value.metaType().id() == QMetaType::Int || ok)
            return fmt::floatToStr(ok ? d : value.toDouble());
        return value.toString();
    }
    case FieldType::Integer:
        // An integer column's value can arrive as a double; rounding it to qint64 keeps a decimal
        // point or exponent out of the text.
        if (value.metaType().id() == QMetaType::Double)
            return QString::number(qint64(std::llround(value.toDouble())));
        return value.toString();
    case FieldType::Date:
    case FieldType::DateTime: {
        try {
            const QDateTime dt = valueAsDateTime(value);
            return type == FieldType::Date ? fmt::formatDateTime(fmt::settings().shortDateFormat, dt)
                                           : fmt::dateTimeToStr(dt);
        } catch (const ConvertError &) {
            // Stored text that is no date is shown as it stands instead of failing the read.
            return value.toString();
        }
    }
    case FieldType::Binary:
        return QString::fromUtf8(value.toByteArray());
    default:
        if (value.metaType().id() == QMetaType::Double)
            return fmt::floatToStr(value.toDouble());
        return value.toString();
    }
}

} // namespace platform::db
