// The report form's workbook of the statement on screen (the preview's "Exportar planilha").
#include "reports/IncomeStatementWorkbook.h"
#include "reports/U_RelDemonstrativoResultadoAnual.h"

#include "forms/U_Preview.h"
#include "platform/Error.h"
#include "platform/app/Seams.h"

// Asks for a target path, writes the statement held by Q_Relatorio there and then passes the path
// to ofereceVisualizarPlanilha().
void TF_RelDemonstrativoResultadoAnual::exportarPlanilha()
{
    // The dialog and the warning belong to the preview when it exists, otherwise to this form.
    QWidget *parent = F_Preview ? static_cast<QWidget *>(F_Preview) : this;
    platform::app::SaveDialogs::Request request;
    request.title = QStringLiteral("Exportar planilha");
    request.defaultSuffix = QStringLiteral("xlsx");
    request.filter = QStringLiteral("Pasta de trabalho do Excel (*.xlsx)");
    request.confirmOverwrite = true; // nothing else asks before the file is replaced
    const QString arquivo = platform::app::saveDialogs().getSaveFileName(request, parent);
    // An empty name means that no file was chosen, so nothing is written.
    if (arquivo.isEmpty())
        return;
    try {
        IncomeStatementWorkbook::write(arquivo, IncomeStatementWorkbook::header(choices(), layout()),
                                       IncomeStatementWorkbook::lines(*Q_Relatorio));
    } catch (const platform::Error &e) {
        // The return keeps a failed export from being offered for viewing.
        platform::app::messages().warning(e.message(), parent);
        return;
    }
    ofereceVisualizarPlanilha(arquivo);
}
