#pragma once

#include "forms/base/C_Consult_Form5.h"
#include "platform/app/Seams.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TF_Print_Form5;

namespace platform::db {
class Query;
}
namespace platform::report {
class Report;
}

/// The export dialog: a format ("Excel" or "PDF") and a path; "&Salvar" writes the dataset as a
/// workbook or the report as a PDF file through a hidden print form that lives as long as the
/// dialog. The dialog stays open after a save.
class TF_RelatorioExportar : public TF_Consult_Form5
{
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget *parent = nullptr);
    ~TF_RelatorioExportar() override;

    QComboBox *cxComboFormaExportar = nullptr;
    /// The browse button's save dialog ("xlsx" proposed for the spreadsheet, "pdf" for PDF).
    platform::app::SaveDialogs::Request SaveDialog1;
    QLineEdit *caminho = nullptr;
    QToolButton *b_arquivo = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *Label1 = nullptr;

    // Set by exportar_relatorio before the dialog shows.
    platform::db::Query *Q_Registro = nullptr;
    platform::report::Report *ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    /// The hidden print form that runs the exports.
    TF_Print_Form5 *printForm() const { return m_printForm; }

    // Handlers
    void FormCreate() override;
    void FormShow() override;
    void B_LocalizaClick() override;
    void b_arquivoClick();

private:
    QPointer<TF_Print_Form5> m_printForm;
};

extern TF_RelatorioExportar *F_RelatorioExportar;
