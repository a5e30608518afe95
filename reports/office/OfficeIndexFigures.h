#pragma once

#include "reports/office/OfficeIndex.h"

#include <QString>

#include <optional>

/// The figures the index's workbook and PDF print alike.
namespace OfficeIndex::figures {

/// An amount of the index in cents: a company's "Resultado", or the sum of many, which may lie
/// beyond one amount's range; nothing when the sum ran out of 64 bits.
using Cents = std::optional<qint64>;

inline Cents cents(platform::money::Money amount)
{
    return amount.cents();
}

/// The sign as the statement's footer prints it: "C" for 0 or less, "D" above.
QString sigla(Cents total);
/// The magnitude as the statement prints it, with the module's separators.
QString valor(Cents total);
/// The magnitude for a numeric cell.
double numero(Cents total);
/// AH % of two sums.
QString variacao(Cents atual, Cents anterior);

struct Totals
{
    int written = 0;
    Cents atual = 0;
    Cents anterior = 0;
    int lines = 0;
};
/// The companies written, summed.
Totals totals(const QList<OfficeCompany> &companies);

} // namespace OfficeIndex::figures
