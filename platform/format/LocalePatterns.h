#pragma once

#include <QString>

/// Internal: Qt's locale date and time patterns turned into the tokens formatDateTime reads.
namespace platform::format::detail {

/// A Qt date or time pattern as a formatDateTime pattern: "dd/MM/yyyy" -> "dd/mm/yyyy",
/// "HH:mm:ss" -> "hh:nn:ss", "h:mm AP" -> "h:nn am/pm"; time zones are dropped, quoted text stays
/// quoted.
QString dateTimePatternFromQt(const QString &qtPattern);

/// The first character of a pattern that is neither a letter nor inside quotes ('/' in "dd/mm/yyyy").
QChar separatorOf(const QString &pattern, QChar fallback);

} // namespace platform::format::detail
