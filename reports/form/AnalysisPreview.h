#pragma once

#include "forms/print/U_Preview.h"

#include <functional>

class IncomeStatement;
class IncomeStatementAnalysisLayout;
struct IncomeStatementResult;

/// The statement's analysis in a preview of its own, over the statement on screen: "Exportar
/// planilha" (the workbook against the base shown), "Base da análise vertical…" (a line of the
/// statement as the base, the pages laid out again), "Razão da conta" of the line under the
/// pointer or double-clicked, and the switch "Conciliação do resultado" as on the statement.
namespace AnalysisPreview {

/// What the entries run in the form that opened the preview.
struct Acoes
{
    std::function<void(const QString &base)> exportar;
    std::function<void(const QString &classificacao)> razao;
    /// The name "Salvar PDF" proposes.
    std::function<QString()> nome;
};

/// Shows the analysis of `statement`'s last run against `base`, modally, under `parent`.
void mostra(IncomeStatement &statement, const QString &base, QWidget *parent, const Acoes &acoes);

/// The entries of the analysis preview, over `layout` (filled from `statement` against `base`,
/// which the base entry changes).
QList<PreviewAction> acoes(IncomeStatement &statement, IncomeStatementAnalysisLayout &layout, QString &base,
                           const Acoes &acoes);

/// "Razão da conta" of a statement's line under the pointer, or double-clicked, named in the menu
/// after the line of `resultado` ("3.1.01 – VENDAS"); no result: the classification alone.
PreviewAction acaoRazao(std::function<const IncomeStatementResult *()> resultado,
                        std::function<void(const QString &classificacao)> abre);

/// The caption of the base entry.
inline QString tituloBase()
{
    return QStringLiteral("Base da análise vertical…");
}

} // namespace AnalysisPreview
