#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

/// Run-time formatting: module-wide format settings and the conversions the forms rely on.
namespace platform::format {

struct FormatSettings
{
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy"); ///< Delphi-style pattern (mm = month)
    QString longTimeFormat = QStringLiteral("hh:nn:ss");    ///< nn = minutes
};

/// The module-wide settings every default conversion uses.
FormatSettings &settings();
/// Resets the settings from the system locale (separators; short date format from the locale too).
void initFromSystemLocale();

/// FormatFloat: section patterns "pos;neg;zero" with '0', '#', ',', '.', literals in quotes.
/// The negative section prints the magnitude (the section itself carries any sign).
QString formatFloat(const QString &pattern, double value, const FormatSettings &fs = settings());

enum class FloatFormat { General, Exponent, Fixed, Number };
/// FloatToStrF: value rounded to `precision` significant digits; Fixed/Number switch to scientific
/// when the integer part has more digits than the precision. Number adds thousands separators.
QString floatToStrF(double value, FloatFormat format, int precision, int digits,
                    const FormatSettings &fs = settings());
/// FloatToStr: general format, 15 significant digits ("1234", "1234,5", "1E20").
QString floatToStr(double value, const FormatSettings &fs = settings());
/// Fixed notation with exactly `decimals` decimals, no thousands separators.
QString formatFixed(double value, int decimals, const FormatSettings &fs = settings());

/// StrToInt: optional sign and decimal digits only (surrounding blanks tolerated, as the
/// run time does); anything else throws platform::ConvertError with a message naming the text.
int strToInt(const QString &text);
/// StrToIntDef.
int strToIntDef(const QString &text, int fallback);
/// TryStrToFloat with the module's decimal separator (thousands separators not accepted).
std::optional<double> tryStrToFloat(const QString &text, const FormatSettings &fs = settings());
/// StrToFloat: as tryStrToFloat, throws platform::ConvertError on failure.
double strToFloat(const QString &text, const FormatSettings &fs = settings());
/// TryStrToDate / TryStrToDateTime with the short date format (time part optional).
std::optional<QDateTime> tryStrToDateTime(const QString &text, const FormatSettings &fs = settings());

/// FormatDateTime with Delphi tokens: d dd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz am/pm, quotes.
QString formatDateTime(const QString &pattern, const QDateTime &value, const FormatSettings &fs = settings());
/// DateTimeToStr: short date, then " hh:nn:ss" unless the time is midnight.
QString dateTimeToStr(const QDateTime &value, const FormatSettings &fs = settings());

/// The run time's variant-to-text conversion: integers in decimal digits, fractions with the
/// decimal separator (floatToStr), date-times by dateTimeToStr, strings as they are, null -> "".
QString variantToText(const QVariant &value, const FormatSettings &fs = settings());

} // namespace platform::format
