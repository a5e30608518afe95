// TF_Print_Form5's exports: spreadsheets, PDF, the export dialog and opening a saved file.
#include "forms/print/C_Print_Form5.h"

#include "forms/base/C_Global_Form5.h"
#include "forms/export/ExportCells.h"
#include "forms/export/SpreadsheetAutomation.h"
#include "forms/print/ReportPdf.h"
#include "forms/print/U_RelatorioExportar.h"
#include "platform/Error.h"
#include "platform/app/Application.h"
#include "platform/app/Placement.h"
#include "platform/app/Seams.h"
#include "platform/db/Query.h"
#include "platform/output/ReplacedFile.h"
#include "platform/output/Workbook.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

using platform::app::MessageBoxes;
using platform::app::messages;

namespace {

const QString textoSobrescrever =
    QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
const QString textoExportado = QStringLiteral("Relatório exportado com sucesso");

/// "Yes" to replacing an existing file (a file that is not there needs no answer).
bool podeSobrescrever(const QString &caminho, QWidget *parent)
{
    // Nothing is asked when the path is free, so the caller goes straight on to write.
    if (!QFileInfo::exists(caminho))
        return true;
    // An answer other than Yes gives false, and both exportar_excel and exportar_pdf then return
    // without a message and leave the existing file as it is.
    return messages().show(MessageBoxes::Kind::Warning, QStringLiteral("Atenção"), textoSobrescrever,
                           QMessageBox::Yes | QMessageBox::No, parent) == QMessageBox::Yes;
}

} // namespace

// Labels go in row 0 and records below, then the sheet is saved and offered for opening. Unlike
// the other two exports this one does not ask before writing to caminho, and it shows a
// std::exception as a message instead of passing it on.
void TF_Print_Form5::exportar_excel2(platform::db::Query &Q_Registro, const QString &caminho)
{
    // Kept outside the try block because the path is needed after the workbook has been destroyed:
    // the offer to open the file comes only then.
    QString arquivo;
    try {
        // A fresh workbook per call: the writer's workbooks are written once.
        platform::output::Workbook XLS(caminho);
        platform::output::Worksheet relatorio = XLS.addWorksheet(QStringLiteral("Relatório"));
        XLS.addWorksheet();
        // Rewound so that the export starts at the first record wherever the caller left the
        // cursor; afterwards the cursor stands at the end.
        Q_Registro.first();
        const int campos = Q_Registro.fieldCount();
        for (int c = 0; c < campos; ++c)
            relatorio.writeText(0, c, Q_Registro.field(c).displayLabel());
        // Record n lands in row n because row 0 holds the labels: three records fill rows 1 to 3.
        // An empty query skips the loop and leaves a sheet with labels only.
        for (int r = 1; !Q_Registro.eof(); ++r) {
            for (int c = 0; c < campos; ++c)
                writeFieldCell(relatorio, r, c, Q_Registro.field(c));
            Q_Registro.next();
        }
        XLS.save();
        arquivo = XLS.path();
    } catch (const std::exception &e) {
        QString texto = QStringLiteral(
            "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.");
        // Only a platform::Error adds its own message to the text; other exceptions show the
        // general text alone.
        if (auto *error = dynamic_cast<const platform::Error *>(&e))
            texto += QStringLiteral("\n\n") + error->message();
        messages().information(texto, this);
        return;
    }
    ofereceVisualizarPlanilha(arquivo);
}

void TF_Print_Form5::ofereceVisualizarPlanilha(const QString &arquivo)
{
    const auto resposta =
        messages().show(MessageBoxes::Kind::Question, QStringLiteral(".:: Processo Concluído ::."),
                        QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?"),
                        QMessageBox::Yes | QMessageBox::No, this);
    if (resposta == QMessageBox::Yes)
        abrir_planilha(arquivo);
}

// The question and the target check come first, then the cells are filled, the file saved and the
// application closed. Nothing is caught here, so an exception skips the success message and
// reaches the caller.
void TF_Print_Form5::exportar_excel(platform::db::Query &Q_Registro, const QString &caminho,
                                    int NumeroTotalColunas)
{
    if (!podeSobrescrever(caminho, this))
        return;
    // Done before the spreadsheet application starts, so a target refused here costs no reading of
    // records.
    platform::output::checkTarget(caminho);

    std::unique_ptr<SpreadsheetApplication> excel = createSpreadsheetApplication();
    if (excel->workbookCount() == 0)
        excel->addWorkbook(SpreadsheetApplication::xlWBATWorksheet);
    excel->selectWorksheet(1);
    // 0 stands for all fields. Another count must not exceed fieldCount(), because the loop below
    // asks for field(i - 1) up to that number.
    if (NumeroTotalColunas == 0)
        NumeroTotalColunas = Q_Registro.fieldCount();

    Q_Registro.first();
    {
        // The inner block ends the wait cursor before the file is saved and the final message is
        // shown.
        platform::app::WaitCursor ampulheta;
        for (int j = 1; !Q_Registro.eof(); ++j) {
            for (int i = 1; i <= NumeroTotalColunas; ++i) {
                platform::db::Field f = Q_Registro.field(i - 1);
                // The labels are written while the first record is handled, so a query without
                // records puts no cell in the sheet.
                if (j == 1) {
                    const QString rotulo = f.displayLabel();
                    if (excel->columnWidth(i) < rotulo.length())
                        excel->setColumnWidth(i, rotulo.length() + 3);
                    excel->putCell(1, i, rotulo);
                }
                if (!f.isNull()) {
                    // Columns only grow. A 12-character label in a column 8 wide sets it to 15; a
                    // 20-character value then sets it to 30, and a later one of 28 changes
                    // nothing. Null fields do not count towards the width.
                    const int largura = int(f.asString().length());
                    if (excel->columnWidth(i) < largura)
                        excel->setColumnWidth(i, largura + 10);
                }
                // Rows and columns count from 1 here and row 1 has the labels, so record 1 goes to
                // row 2.
                excel->putCell(j + 1, i, automationValue(f));
            }
            Q_Registro.next();
        }
    }
    excel->saveAs(1, caminho);
    excel->quit();
    messages().information(textoExportado, this);
}

void TF_Print_Form5::exportar_pdf(platform::report::Report *ppRelatorio, const QString &caminho)
{
    if (!podeSobrescrever(caminho, this))
        return;
    platform::output::checkTarget(caminho);
    // The report is set for its PDF device and names the file, as printing to that device leaves it.
    ppRelatorio->setDeviceType(platform::report::DeviceType::PdfFile);
    ppRelatorio->setShowPrintDialog(false);
    ppRelatorio->setTextFileName(caminho);
    // Laid out again even when the report already has pages, so the PDF shows the data as it is
    // now; writeReportPdf then reuses these pages.
    ppRelatorio->generate();
    if (!writeReportPdf(*ppRelatorio, caminho, this))
        return; // cancelled: an earlier file is kept as it was
    messages().information(textoExportado, this);
}

// The dialog works on the caller's dataset and report through plain pointers, so both must stay
// alive until exec() returns.
void TF_Print_Form5::exportar_relatorio(platform::db::Query *Q_Registro,
                                        platform::report::Report *ppRelatorio, int NumeroTotalColunas)
{
    F_RelatorioExportar = createForm<TF_RelatorioExportar>();
    // Becomes null if the dialog is destroyed while it runs, which keeps Release from touching a
    // deleted object.
    QPointer<TF_RelatorioExportar> dialog(F_RelatorioExportar);
    struct Release
    {
        QPointer<TF_RelatorioExportar> &dialog;
        // Runs on a normal return and on an exception alike. deleteLater leaves the deletion to
        // the event loop, so code of the dialog that is still on the stack can finish.
        ~Release()
        {
            if (dialog)
                dialog->deleteLater();
        }
    } release{dialog};
    dialog->Q_Registro = Q_Registro;
    dialog->ppRelatorio = ppRelatorio;
    dialog->NumeroTotalColunas = NumeroTotalColunas;
    platform::app::placeOnAnchor(dialog, this);
    dialog->exec();
}

// Each attempt reports failure by throwing: an exception from abrir_excel leads to
// abrir_openoffice, and one from that leads to the message. The exceptions' own texts are not
// shown.
void TF_Print_Form5::abrir_planilha(const QString &arquivo)
{
    try {
        abrir_excel(arquivo);
        return;
    } catch (const std::exception &) {
    }
    try {
        abrir_openoffice(arquivo);
        return;
    } catch (const std::exception &) {
    }
    // The file is saved: the message says where, so that it can be opened by hand.
    messages().show(MessageBoxes::Kind::Warning, QStringLiteral(".:: Advertência ::."),
                    QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\n"
                                   "Verifique se algum destes softwares estão instalado!\r\n"
                                   "A planilha foi gravada em: %1")
                        .arg(QDir::toNativeSeparators(QFileInfo(arquivo).absoluteFilePath())),
                    QMessageBox::Ok, this);
}

void TF_Print_Form5::abrir_excel(const QString &arquivo)
{
    // The path goes as one argument of a process, never through a shell; made absolute, it
    // cannot pass for an option.
    const QString caminhoAbsoluto = QFileInfo(arquivo).absoluteFilePath();
    struct Calc
    {
        const char *program;
        QStringList options;
    };
    // Tried in this order. localc opens Calc by itself, while the other two start the whole suite
    // and need --calc.
    const Calc calcs[] = {
        {"localc", {}}, {"libreoffice", {QStringLiteral("--calc")}}, {"soffice", {QStringLiteral("--calc")}}};
    platform::app::UserOpener &opener = platform::app::userOpener();
    for (const Calc &calc : calcs) {
        const QString program = opener.findProgram(QString::fromLatin1(calc.program));
        // A program that is not found passes the turn to the next one. One that is found but does
        // not start ends the search with an exception, and abrir_planilha goes on to the desktop's
        // handler.
        if (program.isEmpty())
            continue;
        if (!opener.startDetached(program, calc.options + QStringList{caminhoAbsoluto}))
            throw platform::Error(QStringLiteral("O LibreOffice Calc não pôde ser iniciado."));
        ExcelApp = program;
        return;
    }
    throw platform::Error(QStringLiteral("O LibreOffice Calc não está instalado."));
}

void TF_Print_Form5::abrir_openoffice(const QString &arquivo)
{
    const QString caminhoAbsoluto = QFileInfo(arquivo).absoluteFilePath();
    // Set before the attempt, so it names this file even when no program opens it.
    DocOpenOffice = QUrl::fromLocalFile(caminhoAbsoluto);
    if (!platform::app::userOpener().openWithDesktop(caminhoAbsoluto))
        throw platform::Error(QStringLiteral("Nenhum programa abre o arquivo."));
}
