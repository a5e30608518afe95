#pragma once

#include "reports/core/IncomeStatementResult.h"
#include "reports/legal/DreMapping.h"
#include "reports/legal/DreModel.h"

#include "platform/money/Money.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

class IncomeStatement;
struct IncomeStatementChoices;

/// One line of the DRE in the form of the law as it prints. Amounts are signed as the statement
/// signs them (debit positive, credit negative).
struct DreLegalLine
{
    QString codAgl; ///< empty for "Contas não classificadas"
    QString descricao;
    QString codAglSup;
    int nivel = 1; ///< the root 1
    bool total = false;
    QChar grupo = QLatin1Char('R');
    bool naoClassificadas = false; ///< the red line of the accounts no code receives
    platform::money::Money atual;
    platform::money::Money anterior;

    bool zero() const { return atual.isZero() && anterior.isZero(); }
    /// D above zero, C below; a zero prints the line's natural side (D for a D line, else C).
    QString sigla(bool anoAnterior) const;
};

/// What a run of "DRE – Forma da Lei" produced: the statement's header, the model's lines with
/// their amounts (every line, in display order; the red line before the root when some account
/// with movement has no code), the unmapped accounts, the statement's "Resultado" of the same
/// choices with the closing left out, and the per-share figure's divisor.
struct DreLegalResult
{
    IncomeStatementHeader header;
    int ano = 0;
    DreModel modelo;
    QList<DreLegalLine> linhas;
    QList<DreAccount> contas;              ///< every result account with its movement and mapping
    QList<DreAccount> naoClassificadas;    ///< with movement in either year and no code of the model
    platform::money::Money resultadoAtual; ///< the statement's "Resultado"
    platform::money::Money resultadoAnterior;
    std::optional<std::int64_t> acoes; ///< the number of shares or quotas, when given

    static QString titulo() { return QStringLiteral("DRE – Forma da Lei"); }
    /// The default base of the vertical analysis: "Receita líquida".
    static QString baseAnalise() { return QStringLiteral("3.T02"); }

    /// The printed lines as the statement's result holds its own (classification = the code, the
    /// red line without one), so that the horizontal and vertical analysis reads them as it reads
    /// the statement: the root "3" is the one top-level line, its "Resultado".
    IncomeStatementResult comoDemonstrativo() const;
    static QString descricaoNaoClassificadas() { return QStringLiteral("Contas não classificadas"); }

    /// The lines the report prints: those zero in both years are left out unless "Listar Contas
    /// Sem Saldo" was chosen; the root always prints.
    QList<DreLegalLine> visiveis() const;
    const DreLegalLine &raiz() const { return linhas.last(); }
    const DreLegalLine *linha(const QString &codAgl) const;
    /// The accounts whose movement a line sums (a total: those of the detail lines under it; the
    /// red line: the unmapped accounts).
    QList<DreAccount> contasDaLinha(const QString &codAgl) const;

    /// The root less the statement's "Resultado": zero in both years when they tie.
    platform::money::Money diferencaAtual() const { return *raiz().atual.minus(resultadoAtual); }
    platform::money::Money diferencaAnterior() const { return *raiz().anterior.minus(resultadoAnterior); }
    bool confere() const { return diferencaAtual().isZero() && diferencaAnterior().isZero(); }

    /// The root divided by the shares, in ten-thousandths of the currency, half away from zero.
    std::optional<std::int64_t> porAcao(bool anoAnterior) const;

    /// Builds the lines of `modelo` from the accounts' movement: each detail line sums its
    /// accounts, each total its children; accounts without a detail code of the model go to the
    /// red line, a child of the root. A sum outside the amounts' range throws platform::Error.
    static QList<DreLegalLine> monta(const DreModel &modelo, const QList<DreAccount> &contas,
                                     QList<DreAccount> *naoClassificadas = nullptr);
};

/// The run: the statement with "Desconsiderar movimento de encerramento do exercício" on (its
/// "Resultado" is what the DRE ties to), the chart's mapping, each account's own movement from
/// the statement's lines (a line less its nearest sub-accounts' lines), then the model's lines:
/// one pass over the posting items, the statement's.
class DreLegal
{
public:
    /// `statement` runs with `choices` (the closing left out whatever they say). Throws as
    /// IncomeStatement::run does.
    static DreLegalResult run(IncomeStatement &statement, const IncomeStatementChoices &choices,
                              const DreModel &modelo, std::optional<std::int64_t> acoes = std::nullopt,
                              const QString &databaseName = QStringLiteral("Data_Base"));
    /// Sets each account's own movement from the statement's lines (`contas` without movement).
    static void movimentoProprio(const QList<IncomeStatementLine> &lines, QList<DreAccount> &contas);
    /// The same DRE for another model, from an earlier result (no database reads).
    static DreLegalResult comModelo(const DreLegalResult &result, const DreModel &modelo);
};
