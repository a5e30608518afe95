#pragma once

#include <QString>
#include <QStringView>

/// Check digits of the Brazilian tax identifiers: CNPJ (companies) and CPF (persons), digits only.
namespace ecd {

/// The two check digits of the first 12 digits of a CNPJ; empty when `base` is not 12 digits.
QString cnpjCheckDigits(QStringView base);
/// 14 digits whose last two are the check digits of the first 12 (and not all the same digit).
bool isValidCnpj(QStringView cnpj);
/// 11 digits whose last two are the check digits of the first 9 (and not all the same digit).
bool isValidCpf(QStringView cpf);

} // namespace ecd
