#pragma once

#include "platform/money/Money.h"

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

/// Horizontal and vertical analysis of the statement's lines: the rules every output shares.
///
/// Amounts are read as the statement prints them, in their own nature: the magnitude to the cent
/// beside "D" or "C". A "C" line and a "D" line each grow when their printed amount grows.
namespace IncomeStatementAnalysis {

/// The line whose amount is 100 % in the vertical analysis unless the user names another: the
/// top-level revenue line.
inline const QString defaultBase = QStringLiteral("3");

/// An amount as the statement prints it.
struct Printed
{
    qint64 centavos = 0; ///< the printed magnitude in cents
    QChar natureza;      ///< 'D', 'C', or null when it prints 0,00

    /// A statement amount, signed as the statement computes it (debit positive, credit negative).
    static Printed of(platform::money::Money amount);

    bool zero() const { return centavos == 0; }
};

/// A percentage to one decimal place, rounded half away from zero, or "n.s." (não significativo).
struct Percent
{
    std::optional<double> value; ///< none when not significant
    QString text;                ///< "12,5", "-100,0", "1.250,0", "n.s."

    bool significant() const { return value.has_value(); }
};

/// The change from the year before to this year in money (AH R$).
struct Change
{
    /// With the nature kept, this year less the year before in that nature (negative on a fall);
    /// when the nature changed, the magnitude of the signed difference.
    qint64 centavos = 0;
    QChar natureza; ///< the line's nature, or the difference's when the nature changed
    bool naturezaMudou = false;

    QString text() const; ///< "1.234,56", "-20,00"
};

/// What one line of the analysis reads: its amounts and the base line's, for both years.
struct Amounts
{
    Printed atual;
    Printed anterior;
    Printed baseAtual;
    Printed baseAnterior;
};

/// Every figure the analysis prints beside one line.
struct Figures
{
    Change ahValor;
    Percent ahPercentual;
    Percent avAtual;
    Percent avAnterior;
};

/// AH R$.
Change change(const Printed &atual, const Printed &anterior);
/// AH %: (this year ÷ the year before − 1) × 100; "n.s." when the year before is zero or the
/// nature changed.
Percent changePercent(const Printed &atual, const Printed &anterior);
/// AV %: the amount as a share of the base's, negative when the natures differ; "n.s." when the
/// base is zero.
Percent share(const Printed &amount, const Printed &base);
/// All of them.
Figures figures(const Amounts &amounts);

/// The text "n.s.".
QString notSignificant();

/// Whether a line of the statement (its classification as the statement gives it) is the base.
bool isBase(const QString &classificacao, const QString &base);

/// The position of the base line among `lines` (each with a `classificacao`), or -1.
template <typename Lines> qsizetype baseIndex(const Lines &lines, const QString &base)
{
    qsizetype i = 0;
    for (const auto &line : lines) {
        if (isBase(line.classificacao, base))
            return i;
        ++i;
    }
    return -1;
}

/// The base line's amounts this year and the year before; zero (every share "n.s.") when no line
/// of `lines` is the base.
template <typename Lines> std::pair<Printed, Printed> baseAmounts(const Lines &lines, const QString &base)
{
    for (const auto &line : lines)
        if (isBase(line.classificacao, base))
            return {Printed::of(line.atual), Printed::of(line.anterior)};
    return {};
}

/// How the outputs name the base line: "3 - RECEITAS", or the classification asked for with
/// "(não consta do demonstrativo)" when no line has it.
template <typename Lines> QString baseCaption(const Lines &lines, const QString &base)
{
    for (const auto &line : lines)
        if (isBase(line.classificacao, base))
            return line.classificacao.trimmed() + QStringLiteral(" - ") + line.descricao.trimmed();
    return base.trimmed() + QStringLiteral(" (não consta do demonstrativo)");
}

} // namespace IncomeStatementAnalysis
