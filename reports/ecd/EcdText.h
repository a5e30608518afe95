#pragma once

#include "reports/ecd/EcdRecords.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <optional>

/// The field texts of the ECD file: amounts and dates by integer arithmetic, never through a locale.
namespace ecd::text {

/// The magnitude of `cents` with a comma and two decimals: 8000000 → "80000,00", 5 → "0,05".
QByteArray amount(Cents cents);
/// "ddmmaaaa"; empty for a null date.
QByteArray date(const QDate &day);

/// An N amount as the file may carry it: digits, then optionally a comma and one or two decimals
/// ("80000", "80000,5", "80000,00"). Nothing for anything else or a value beyond 64 bits.
std::optional<Cents> parseAmount(QByteArrayView field);
/// Eight digits forming a real calendar date "ddmmaaaa"; nothing otherwise.
std::optional<QDate> parseDate(QByteArrayView field);
/// Digits only, not empty.
bool isDigits(QByteArrayView field);

/// A C field in ISO-8859-1: characters outside Latin-1 transliterated (accents dropped, else "?"),
/// "|" and codes 0–31 (and 127–159) replaced by a space. `altered` tells whether anything was changed.
QByteArray field(const QString &value, bool *altered = nullptr);

} // namespace ecd::text
