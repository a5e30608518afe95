#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>

#include <optional>

/// Text conversions of the SQLite stand-in server, in Oracle's terms (TO_NUMBER, TO_DATE, TO_CHAR).
namespace server::sqlite::oracle_text {

/// Dates are stored and compared as this text: 'YYYY-MM-DD HH:MM:SS'.
QString isoText(const QDateTime &dateTime);
/// 'YYYY-MM-DD', 'YYYY-MM-DD HH:MM[:SS]' (or with 'T'); nullopt otherwise.
std::optional<QDateTime> parseIso(const QString &text);

/// Digits with an optional sign and one decimal separator. '.' is taken as well when the
/// separator is something else and the text holds no such separator. Surrounding blanks allowed.
std::optional<double> parseNumber(const QString &text, QChar decimalSeparator);

/// Oracle format models: DD, MM, YYYY, RRRR, YY, HH24, HH, MI, SS; anything else is literal.
std::optional<QDateTime> parseDate(const QString &text, const QString &format);
QString formatDate(const QDateTime &dateTime, const QString &format);
/// The session's reading: its format, that format followed by a time ("HH24:MI[:SS]"), or ISO text.
std::optional<QDateTime> parseSessionDate(const QString &text, const QString &sessionFormat);

/// TO_CHAR of a number: no format gives the shortest text ('.' as separator, integers without
/// fraction); "FM" and '0'/'9' digit models pad with zeros ('0') or not ('9').
QString formatNumber(double value, const QString &format = {});

} // namespace server::sqlite::oracle_text
