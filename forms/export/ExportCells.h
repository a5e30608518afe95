#pragma once

#include <QVariant>

namespace platform::db {
class Field;
}
namespace platform::output {
class Worksheet;
}

/// exportar_excel2's cell for `field` at (row, column), by the field's declared type: numbers as
/// numbers (null: 0), dates as date values in the short date format (null: the date value 0),
/// anything else, and what a spreadsheet cannot hold, as the field's display text.
void writeFieldCell(platform::output::Worksheet &sheet, int row, int column, platform::db::Field field);

/// exportar_excel's value for `field`, by the field's text: a double when the text reads as a
/// number, a QDateTime when it reads as a date without a time of day, else the text ("" for null).
QVariant automationValue(platform::db::Field field);
