/*
 * Opens the analysis layout in a preview and supplies its menu entries. The entries share one
 * statement, one layout and one base string by reference: choosing a base changes that string and
 * refills the layout, and the export reads it when clicked. mostra owns the layout and the string
 * for as long as the modal preview runs.
 */
#include "reports/form/AnalysisPreview.h"

#include "reports/form/TF_BaseAnalise.h"

#include "data/U_FuncoesBanco.h"
#include "reports/core/IncomeStatement.h"
#include "reports/core/IncomeStatementAnalysisLayout.h"
#include "reports/core/ResultReconciliation.h"

#include "platform/report/Report.h"

namespace AnalysisPreview {

// `resultado` is asked anew each time a name is needed, so no pointer to a result is kept between
// calls. The classification passed to lineName must already be trimmed, since only the line's side
// is trimmed before comparing.
PreviewAction acaoRazao(std::function<const IncomeStatementResult *()> resultado,
                        std::function<void(const QString &classificacao)> abre)
{
    PreviewAction razao;
    razao.caption = QStringLiteral("Razão da conta");
    razao.handler = [abre = std::move(abre)](const QString &classificacao, bool) { abre(classificacao); };
    razao.enabled = [](const QString &classificacao) { return !classificacao.isEmpty(); };
    razao.onDoubleClick = true;
    razao.lineName = [resultado = std::move(resultado)](const QString &classificacao) {
        if (const IncomeStatementResult *result = resultado())
            for (const IncomeStatementLine &line : result->lines)
                if (line.classificacao.trimmed() == classificacao)
                    return classificacao + QStringLiteral(" – ") + line.descricao.trimmed();
        return classificacao;
    };
    return razao;
}

QList<PreviewAction> acoes(IncomeStatement &statement, IncomeStatementAnalysisLayout &layout, QString &base,
                           const Acoes &acoes)
{
    PreviewAction exportar;
    exportar.caption = QStringLiteral("Exportar planilha");
    // The export function is copied, but `base` is captured by reference, so the workbook uses the
    // base chosen last and not the one at opening.
    exportar.handler = [exportar = acoes.exportar, &base](const QString &, bool) { exportar(base); };

    // The line under the pointer is offered first; else the base shown.
    PreviewAction escolheBase;
    escolheBase.caption = tituloBase();
    escolheBase.handler = [&statement, &layout, &base](const QString &classificacao, bool) {
        const QList<IncomeStatementLine> &lines = statement.result().lines;
        const std::optional<QString> escolhida =
            TF_BaseAnalise::escolhe(lines, classificacao.isEmpty() ? base : classificacao, F_Preview);
        if (!escolhida)
            return;
        // Changed only after a confirmed choice; a cancelled dialog leaves base and pages as they
        // were. The layout must be refilled before the report is generated again.
        base = *escolhida;
        layout.fill(statement.result(), base);
        layout.report->startGeneration();
    };

    PreviewAction conciliacao;
    conciliacao.caption = ResultReconciliation::titulo();
    conciliacao.checkable = true;
    conciliacao.checked = layout.conciliacao();
    conciliacao.handler = [&statement, &layout, &base](const QString &, bool marcada) {
        // Read as the statement's section reads it, with its informative line.
        if (marcada)
            statement.comConciliacao(true);
        // Unticking reaches the layout only; the statement is not switched back.
        layout.setConciliacao(marcada);
        layout.fill(statement.result(), base);
    };

    return {exportar, escolheBase,
            acaoRazao([&statement] { return statement.hasResult() ? &statement.result() : nullptr; }, acoes.razao),
            conciliacao};
}

void mostra(IncomeStatement &statement, const QString &base, QWidget *parent, const Acoes &acoesForm)
{
    if (!statement.hasResult())
        return;
    IncomeStatementAnalysisLayout layout([] { return LogotipoEmpresa(); });
    // The section as the statement prints it at the time.
    layout.setConciliacao(statement.imprimirConciliacao());
    // A copy for the preview to change: the caller's base stays as it was.
    QString atual = base;
    layout.fill(statement.result(), atual);
    // The entries hold references to `layout` and `atual`, both local, so this call must not
    // return while the preview can still run them.
    TF_Preview::showReport(layout.report, parent, acoes(statement, layout, atual, acoesForm), acoesForm.nome);
}

} // namespace AnalysisPreview
