#include "data/Currency.h"

QString currencyToText(const Currency &value, QChar decimalSeparator)
{
    const bool negative = value.scaled < 0;
    // The magnitude of the smallest qint64 does not fit in qint64: go unsigned.
    const quint64 magnitude = negative ? quint64(0) - quint64(value.scaled) : quint64(value.scaled);
    QString text = QString::number(magnitude / 10000);
    QString fraction = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += decimalSeparator + fraction;
    return negative ? QLatin1Char('-') + text : text;
}
