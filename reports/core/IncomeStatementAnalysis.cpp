#include "reports/core/IncomeStatementAnalysis.h"

#include "platform/format/DecimalDigits.h"
#include "platform/format/Format.h"

#include <cmath>

namespace IncomeStatementAnalysis {

namespace {

// Cents up to 10^17 times 1000 need more than 64 bits; the figures are exact integers until the
// text is made.
using Wide = __int128;

/// num ÷ den (den > 0) rounded half away from zero.
Wide divideRounded(Wide num, Wide den)
{
    const Wide quotient = num / den;
    const Wide remainder = num % den;
    const Wide twice = remainder < 0 ? -2 * remainder : 2 * remainder;
    if (twice < den)
        return quotient;
    return num < 0 ? quotient - 1 : quotient + 1;
}

/// `units` with `decimals` places after the comma, Brazilian separators: "-1.234,5".
QString fixedText(Wide units, int decimals)
{
    const bool negative = units < 0;
    QString digits;
    for (Wide rest = negative ? -units : units; rest > 0; rest /= 10)
        digits.prepend(QChar(u'0' + int(rest % 10)));
    while (digits.size() <= decimals)
        digits.prepend(u'0');
    const qsizetype integers = digits.size() - decimals;
    QString text = platform::format::detail::groupThousands(digits.left(integers), u'.');
    if (decimals > 0)
        text += u',' + digits.mid(integers);
    return negative ? u'-' + text : text;
}

Percent percent(Wide decimos)
{
    return Percent{double(decimos) / 10, fixedText(decimos, 1)};
}

Percent none()
{
    return Percent{std::nullopt, notSignificant()};
}

/// The line's nature across the two years: this year's, else the year before's.
QChar natureOf(const Printed &atual, const Printed &anterior)
{
    return atual.zero() ? anterior.natureza : atual.natureza;
}

bool natureChanged(const Printed &atual, const Printed &anterior)
{
    return !atual.zero() && !anterior.zero() && atual.natureza != anterior.natureza;
}

qint64 signedCentavos(const Printed &amount)
{
    return amount.natureza == u'C' ? -amount.centavos : amount.centavos;
}

} // namespace

Printed Printed::of(double amount)
{
    if (!std::isfinite(amount))
        return {};
    // The magnitude as the report prints it (fifteen significant digits, then half away from
    // zero to the cent), read back without its comma.
    platform::format::FormatSettings plain;
    plain.decimalSeparator = u'.';
    bool ok = false;
    const qint64 centavos = platform::format::formatFloat(QStringLiteral("0.00"), std::abs(amount), plain)
                                .remove(u'.')
                                .toLongLong(&ok);
    if (!ok || centavos == 0)
        return {};
    return Printed{centavos, amount > 0 ? u'D' : u'C'};
}

QString Change::text() const
{
    return fixedText(centavos, 2);
}

Change change(const Printed &atual, const Printed &anterior)
{
    Change result;
    if (natureChanged(atual, anterior)) {
        const qint64 difference = signedCentavos(atual) - signedCentavos(anterior);
        result.centavos = difference < 0 ? -difference : difference;
        result.natureza = difference < 0 ? u'C' : u'D';
        result.naturezaMudou = true;
        return result;
    }
    result.centavos = atual.centavos - anterior.centavos;
    result.natureza = natureOf(atual, anterior);
    return result;
}

Percent changePercent(const Printed &atual, const Printed &anterior)
{
    if (anterior.zero() || natureChanged(atual, anterior))
        return none();
    return percent(divideRounded(Wide(1000) * (atual.centavos - anterior.centavos), anterior.centavos));
}

Percent share(const Printed &amount, const Printed &base)
{
    if (base.zero())
        return none();
    const Wide decimos = divideRounded(Wide(1000) * amount.centavos, base.centavos);
    return percent(!amount.zero() && amount.natureza != base.natureza ? -decimos : decimos);
}

Figures figures(const Amounts &amounts)
{
    return Figures{change(amounts.atual, amounts.anterior), changePercent(amounts.atual, amounts.anterior),
                   share(amounts.atual, amounts.baseAtual), share(amounts.anterior, amounts.baseAnterior)};
}

QString notSignificant()
{
    return QStringLiteral("n.s.");
}

bool isBase(const QString &classificacao, const QString &base)
{
    // The statement gives each classification with a blank after it.
    return classificacao.trimmed() == base.trimmed();
}

} // namespace IncomeStatementAnalysis
