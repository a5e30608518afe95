/*
 * Turns a database field into a spreadsheet value along two independent paths. One writes straight
 * into a worksheet and chooses the cell kind by the declared type; the other returns a QVariant
 * chosen by how the field's text reads. The same field can therefore come out as text on one path
 * and as a number on the other.
 */
#include "forms/export/ExportCells.h"

#include "platform/db/Query.h"
#include "platform/format/Format.h"
#include "platform/output/Workbook.h"

#include <cmath>

using platform::db::Field;
using platform::db::FieldType;
using platform::output::CellStyle;
using platform::output::Worksheet;

namespace {

const CellStyle dateStyle{QStringLiteral("dd/mm/yyyy")};
const CellStyle dateTimeStyle{QStringLiteral("dd/mm/yyyy hh:mm:ss")};

} // namespace

void writeFieldCell(Worksheet &sheet, int row, int column, Field field)
{
    switch (field.dataType()) {
    case FieldType::Float:
    case FieldType::Integer: {
        const double value =
            field.dataType() == FieldType::Float ? field.asFloat() : double(field.asLargeInt());
        // NaN and infinity have no numeric cell form, so they go out as text.
        if (std::isfinite(value))
            sheet.writeNumber(row, column, value);
        else
            sheet.writeText(row, column, field.asString());
        return;
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        const CellStyle &style = field.dataType() == FieldType::Date ? dateStyle : dateTimeStyle;
        // Null is settled before asDateTime is read; the cell still gets the date style.
        if (field.isNull()) {
            sheet.writeNumber(row, column, 0, style);
            return;
        }
        const QDateTime value = field.asDateTime();
        if (Worksheet::holdsDateTime(value))
            sheet.writeDateTime(row, column, value, style);
        else
            sheet.writeText(row, column, field.asString());
        return;
    }
    default:
        sheet.writeText(row, column, field.asString());
    }
}

QVariant automationValue(Field field)
{
    if (field.isNull())
        return QString();
    const QString text = field.asString();
    // The number test comes first, so a text that reads both ways becomes a double.
    if (platform::format::tryStrToFloat(text))
        return field.asFloat();
    // A date only: a text with a time of day stays text.
    if (!text.contains(QLatin1Char(':')) && platform::format::tryStrToDateTime(text))
        return field.asDateTime();
    return text;
}
