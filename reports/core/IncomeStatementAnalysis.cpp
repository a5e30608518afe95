#include "reports/core/IncomeStatementAnalysis.h"

#include "platform/format/DecimalDigits.h"
#include "platform/format/Format.h"

#include <cmath>

namespace IncomeStatementAnalysis {

namespace {

/// A quotient rounded to three places, as its digits: `whole` and `thousandths` (0..999), both
/// of one sign. Cents up to 10^17 times 1000 would need more than 64 bits; the long division
/// keeps every step within them.
struct Thousandths
{
    qint64 whole = 0;
    int thousandths = 0;
    bool negative = false;
};

/// num ÷ den × 1000 (den ≠ 0) rounded half away from zero.
Thousandths divideRounded(qint64 num, qint64 den)
{
    const bool negative = (num < 0) != (den < 0);
    const quint64 n = num < 0 ? quint64(0) - quint64(num) : quint64(num);
    const quint64 d = den < 0 ? quint64(0) - quint64(den) : quint64(den);
    quint64 whole = n / d;
    quint64 rest = n % d;
    int thousandths = 0;
    for (int place = 0; place < 3; ++place) {
        rest *= 10; // rest < d ≤ 2·10^17: ten times it still fits
        thousandths = thousandths * 10 + int(rest / d);
        rest %= d;
    }
    if (rest >= d - rest) { // half or more of the last place
        if (++thousandths == 1000) {
            thousandths = 0;
            ++whole;
        }
    }
    const bool zero = whole == 0 && thousandths == 0;
    return {qint64(whole), thousandths, negative && !zero};
}

/// The digits of a quotient in tenths of a per cent (thousandths of the ratio × 100 ÷ 100...):
/// the ratio's thousandths are the percentage's tenths.
QString digitsOf(const Thousandths &t)
{
    QString digits = t.whole == 0 ? QString() : QString::number(t.whole);
    digits += QStringLiteral("%1").arg(t.thousandths, 3, 10, QLatin1Char('0'));
    while (digits.size() > 2 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    return digits;
}

/// A percentage of `t` (the ratio's thousandths are its tenths), "-1.234,5", and its value.
Percent percent(const Thousandths &t)
{
    const QString digits = digitsOf(t);
    const qsizetype integers = digits.size() - 1;
    QString text =
        platform::format::detail::groupThousands(digits.left(integers), u'.') + u',' + digits.mid(integers);
    if (t.negative)
        text.prepend(u'-');
    // The value as the tenths' integer would give it, divided once.
    const double tenths = (t.negative ? -1.0 : 1.0) * digits.toDouble();
    return Percent{tenths / 10, text};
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

Printed Printed::of(platform::money::Money amount)
{
    if (amount.isZero())
        return {};
    return Printed{amount.abs().cents(), amount.isPositive() ? u'D' : u'C'};
}

QString Change::text() const
{
    // Two amounts' difference may lie beyond one amount's range, never beyond 64 bits.
    return platform::money::Money::centsText(centavos);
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
    return percent(divideRounded(atual.centavos - anterior.centavos, anterior.centavos));
}

Percent share(const Printed &amount, const Printed &base)
{
    if (base.zero())
        return none();
    Thousandths decimos = divideRounded(amount.centavos, base.centavos);
    if (!amount.zero() && amount.natureza != base.natureza &&
        (decimos.whole != 0 || decimos.thousandths != 0))
        decimos.negative = !decimos.negative;
    return percent(decimos);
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
