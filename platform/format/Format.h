#pragma once

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

/// Run-time formatting: module-wide format settings and the conversions the forms rely on.
namespace platform::format {

struct FormatSettings
{
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy"); ///< formatDateTime pattern (mm = month)
    QString longTimeFormat = QStringLiteral("hh:nn:ss");    ///< nn = minutes
    QChar dateSeparator = QLatin1Char('/');                 ///< what '/' prints and what dates are split on
    QChar timeSeparator = QLatin1Char(':');                 ///< what ':' prints
    QLocale locale = QLocale(QLocale::Portuguese, QLocale::Brazil); ///< month and day names
};

/// The module-wide settings every default conversion uses.
FormatSettings &settings();
/// Resets the settings from the system locale (separators; short date format from the locale too).
void initFromSystemLocale();

/// Numbers are taken to 15 significant digits (what a double holds) and then rounded half away
/// from zero, so 1.005 with two decimals gives "1,01".

/// FormatFloat: section patterns "pos;neg;zero" with '0', '#', ',', '.', literals in quotes.
/// The negative section prints the magnitude (the section itself carries any sign).
/// One section serves every value, with a leading "-" for negatives; an empty negative or zero
/// section falls back to the first. A value that rounds to zero uses the zero section, unsigned.
/// ',' anywhere turns on thousands separators; "E+00"/"E-00" give scientific notation; any other
/// character, and text in '...' or "...", is copied. An empty pattern gives floatToStr().
QString formatFloat(const QString &pattern, double value, const FormatSettings &fs = settings());

enum class FloatFormat { General, Exponent, Fixed, Number };
/// FloatToStrF: value rounded to `precision` significant digits (1..15; more is taken as 15).
/// General: shortest text, scientific ("1,5E-6", "1E20") when the integer part has more digits
/// than the precision or the value is below 0,00001; `digits` is the exponent's minimum digit count.
/// Exponent: "d,dddE+dd" with precision digits; `digits` (0..4) is the exponent's minimum digit count.
/// Fixed/Number: `digits` decimals (0..18); Number adds thousands separators. When the integer part
/// has more digits than the precision both fall back to General with that precision:
/// floatToStrF(12345678901, Number, 10, 2) gives "1,23456789E10". NaN and infinities give "NAN",
/// "INF", "-INF"; a value that rounds to zero prints without sign.
QString floatToStrF(double value, FloatFormat format, int precision, int digits,
                    const FormatSettings &fs = settings());
/// FloatToStr: general format, 15 significant digits ("1234", "1234,5", "1E20").
QString floatToStr(double value, const FormatSettings &fs = settings());
/// Fixed notation with exactly `decimals` decimals (0..18), no thousands separators; never
/// scientific (digits past the 15th significant one print as 0).
QString formatFixed(double value, int decimals, const FormatSettings &fs = settings());

/// StrToInt: optional sign and decimal digits only (surrounding blanks tolerated), within
/// 32 bits; anything else throws platform::ConvertError:
/// "'abc' não é um valor inteiro válido".
int strToInt(const QString &text);
/// StrToIntDef.
int strToIntDef(const QString &text, int fallback);
/// TryStrToFloat with the module's decimal separator (thousands separators not accepted): blanks
/// around, optional sign, digits with at most one separator ("0," and ",5" read), optional exponent.
std::optional<double> tryStrToFloat(const QString &text, const FormatSettings &fs = settings());
/// StrToFloat: as tryStrToFloat, throws platform::ConvertError on failure:
/// "'abc' não é um valor de ponto flutuante válido".
double strToFloat(const QString &text, const FormatSettings &fs = settings());
/// TryStrToDate / TryStrToDateTime with the short date format (time part optional).
/// Day, month and year in the format's order, split by the date separator; a missing year is the
/// current one, a year of one or two digits lies within 50 years of now. The time follows after
/// blanks as h:n[:s[.zzz]], optionally with AM/PM. Anything else, or an impossible date, fails.
std::optional<QDateTime> tryStrToDateTime(const QString &text, const FormatSettings &fs = settings());

/// FormatDateTime: the value by a pattern of the tokens c d dd ddd dddd ddddd dddddd m mm mmm mmmm
/// yy yyyy h hh n nn s ss z zzz t tt am/pm a/p ampm / : and quotes; m or mm right after h or hh
/// means minutes. Tokens are case-insensitive. An invalid value gives "".
QString formatDateTime(const QString &pattern, const QDateTime &value, const FormatSettings &fs = settings());
/// DateTimeToStr: short date, then " hh:nn:ss" unless the time is midnight.
QString dateTimeToStr(const QDateTime &value, const FormatSettings &fs = settings());

/// A variant as text: integers in decimal digits, fractions with the
/// decimal separator (floatToStr), date-times by dateTimeToStr, dates by the short date format,
/// strings as they are, booleans "True"/"False", null or invalid -> "".
QString variantToText(const QVariant &value, const FormatSettings &fs = settings());

} // namespace platform::format
