/*
 * Computes and compares the two modulo 11 check digits of CNPJ and CPF. Both share checkDigits,
 * where the second digit is taken over the base with the first one appended; they differ in length
 * and in where the weights wrap.
 */
#include "reports/ecd/TaxId.h"

namespace ecd {

namespace {

// Accepts ASCII digits only, as modulo11 subtracts '0' from each; empty text is refused.
bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}

bool allSame(QStringView s)
{
    for (QChar c : s)
        if (c != s.front())
            return false;
    return true;
}

/// Modulo 11 digit over `digits` with weights running 2, 3, … from the right, wrapping after `maxWeight`.
int modulo11(QStringView digits, int maxWeight)
{
    int sum = 0;
    int weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += (digits[i].unicode() - u'0') * weight;
        weight = weight == maxWeight ? 2 : weight + 1;
    }
    const int rest = sum % 11;
    // A rest of 0 or 1 would give 11 or 10, not a single digit, so it becomes 0. For "12": 2×2 +
    // 1×3 = 7, digit 4.
    return rest < 2 ? 0 : 11 - rest;
}

QString checkDigits(QStringView base, int maxWeight)
{
    const int first = modulo11(base, maxWeight);
    const QString withFirst = base.toString() + QChar(u'0' + first);
    const int second = modulo11(withFirst, maxWeight);
    return QString(QChar(u'0' + first)) + QChar(u'0' + second);
}

} // namespace

QString cnpjCheckDigits(QStringView base)
{
    if (base.size() != 12 || !allDigits(base))
        return QString();
    return checkDigits(base, 9);
}

bool isValidCnpj(QStringView cnpj)
{
    // All zeros would pass the arithmetic with check digits 00, hence allSame. The size is tested
    // first so that first() and last() stay in range.
    return cnpj.size() == 14 && allDigits(cnpj) && !allSame(cnpj) &&
           cnpjCheckDigits(cnpj.first(12)) == cnpj.last(2);
}

bool isValidCpf(QStringView cpf)
{
    // The CPF's weights grow without wrapping: 2 … 10, then 2 … 11.
    return cpf.size() == 11 && allDigits(cpf) && !allSame(cpf) &&
           checkDigits(cpf.first(9), 11) == cpf.last(2);
}

} // namespace ecd
