/*
 * Turns signed cents into the magnitude, letter and percentage that the index shows, and sums the
 * companies written. A sum lost to overflow travels on as an empty Cents and comes out as blank
 * text.
 */
#include "reports/office/OfficeIndexFigures.h"

#include "reports/core/IncomeStatementAnalysis.h"

#include "platform/format/Format.h"

namespace OfficeIndex::figures {

using platform::money::Money;

QString sigla(Cents total)
{
    return total ? Money::letterOf(*total, Money::Zero::Credit) : QString();
}

QString valor(Cents total)
{
    if (!total)
        return {};
    const platform::format::FormatSettings &fs = platform::format::settings();
    return Money::centsText(*total < 0 ? -*total : *total, fs.decimalSeparator, fs.thousandSeparator);
}

double numero(Cents total)
{
    // An empty total also gives 0, so callers must test for it first; -123456 gives 1234.56.
    return total ? double(*total < 0 ? -*total : *total) / 100 : 0;
}

namespace {

Cents plus(Cents total, Money amount)
{
    qint64 sum = 0;
    // Once empty, the total stays empty: a later amount of the other sign cannot bring it back.
    if (!total || __builtin_add_overflow(*total, amount.cents(), &sum))
        return std::nullopt;
    return sum;
}

} // namespace

Totals totals(const QList<OfficeCompany> &companies)
{
    Totals t;
    for (const OfficeCompany &c : companies) {
        if (!c.written())
            continue;
        ++t.written;
        t.atual = plus(t.atual, c.atual);
        t.anterior = plus(t.anterior, c.anterior);
        t.lines += c.lines;
    }
    return t;
}

QString variacao(Cents atual, Cents anterior)
{
    if (!atual || !anterior)
        return {};
    using namespace IncomeStatementAnalysis;
    const auto printed = [](qint64 cents) {
        // Zero goes in without a letter, unlike in sigla; -150000 becomes 150000 with C.
        return cents == 0 ? Printed{} : Printed{cents < 0 ? -cents : cents, cents > 0 ? u'D' : u'C'};
    };
    return changePercent(printed(*atual), printed(*anterior)).text;
}

} // namespace OfficeIndex::figures
