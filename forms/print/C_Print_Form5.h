#pragma once

#include <QChar>
#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QFrame;
class QPrintDialog;
class QPrinter;
class QToolButton;
class QWidget;

namespace platform::db {
class Query;
}
namespace platform::i18n {
class LanguageDispatcher;
class FormTranslation;
} // namespace platform::i18n
namespace platform::report {
class Report;
}

/// Base of every report parameter form: the report toolbar, the one-action-at-a-time guard
/// around preview and print, Enter-key navigation, printer set-up and the ready-made preview.
///
/// A derived form binds its own click handler to the preview and print buttons with
/// setVisualizaHandler()/setImprimeHandler() (or overrides B_VisualizaClick/B_ImprimeClick).
/// The guard passes the clicked button through as Sender.
class TF_Print_Form5 : public QDialog
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    explicit TF_Print_Form5(QWidget *parent = nullptr);
    ~TF_Print_Form5() override;

    // Components
    QPrintDialog *PrintDialog1 = nullptr;
    QFrame *Panel_ToolBar = nullptr;
    QFrame *Panel_TopToolBar = nullptr;
    QWidget *ToolBar1 = nullptr;
    QToolButton *B_Sair = nullptr;
    QToolButton *B_Imprime = nullptr;
    QToolButton *B_Visualiza = nullptr;
    QFrame *Bevel_Panel = nullptr;
    QToolButton *B_Envia = nullptr;
    platform::i18n::FormTranslation *siLang_F_Print_Form5 = nullptr;
    QToolButton *B_Exportar = nullptr;
    QFrame *ToolButton1 = nullptr;

    /// Binds the handler that B_Visualiza runs inside the guard (default: B_VisualizaClick).
    void setVisualizaHandler(TNotifyEvent handler);
    /// Binds the handler that B_Imprime runs inside the guard (default: B_ImprimeClick).
    void setImprimeHandler(TNotifyEvent handler);

    /// Attaches the form's texts to a language dispatcher: they follow its language from now on.
    void attachLanguageDispatcher(platform::i18n::LanguageDispatcher &dispatcher);
    /// The dispatcher every print form attaches to when it is created (the module's, set at load;
    /// nullptr: forms start in Portuguese and stay there unless attached).
    static void setDefaultLanguageDispatcher(platform::i18n::LanguageDispatcher *dispatcher);
    static platform::i18n::LanguageDispatcher *defaultLanguageDispatcher();

    /// Shows `Report` in the preview window and returns when the user closes it.
    void Preview(QObject *Sender, platform::report::Report *Report);

    /// Writes every record of `Q_Registro` into a new workbook at `caminho` (used unchanged): sheet
    /// "Relatório" with the field labels in the first row and typed cells, and an empty sheet;
    /// then offers to open it. Reports its outcome itself and never throws.
    void exportar_excel2(platform::db::Query &Q_Registro, const QString &caminho);
    /// Builds the workbook through the spreadsheet application interface, widening the columns
    /// to their content; the first `NumeroTotalColunas` fields (0: all). Asks before replacing
    /// an existing file. Errors go on to the caller.
    void exportar_excel(platform::db::Query &Q_Registro, const QString &caminho, int NumeroTotalColunas);
    /// Writes `ppRelatorio`, generated afresh, to the PDF file `caminho` (used unchanged) as the
    /// preview's "Salvar PDF" does (writeReportPdf: properties, outline, progress with cancel),
    /// asking before replacing an existing file. Errors go on to the caller.
    void exportar_pdf(platform::report::Report *ppRelatorio, const QString &caminho);
    /// Opens the export dialog for this dataset and report; returns when the user closes it.
    void exportar_relatorio(platform::db::Query *Q_Registro, platform::report::Report *ppRelatorio,
                            int NumeroTotalColunas);
    /// "Exportação concluída!": asks whether to show the saved workbook and opens it on Yes.
    void ofereceVisualizarPlanilha(const QString &arquivo);

    /// True while a guarded preview or print action runs.
    bool isActionRunning() const { return BotaoClicado; }

    // Handlers
    virtual void FormShow();
    /// Enter-key navigation; sets Key to 0 when the key is consumed.
    virtual void FormKeyPress(QObject *Sender, QChar &Key);
    virtual void B_VisualizaClick(QObject *Sender);
    virtual void B_ImprimeClick(QObject *Sender);
    virtual void B_SairClick(QObject *Sender);
    /// Runs the printer dialog with page-range choice; its result is not examined.
    virtual void B_ConfiguraClick(QObject *Sender);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void ExecutaVisualizaFilho(QObject *Sender);
    void ExecutaImprimeFilho(QObject *Sender);
    void runGuarded(const TNotifyEvent &action, QObject *Sender);
    void buildToolBar();
    void buildTranslation();

    // Opening a saved spreadsheet for the user: LibreOffice Calc, else the desktop's handler.
    void abrir_planilha(const QString &arquivo);
    void abrir_excel(const QString &arquivo);
    void abrir_openoffice(const QString &arquivo);

    bool BotaoClicado = false;
    TNotifyEvent EventoVisualizaFilho;
    TNotifyEvent EventoImprimeFilho;
    std::unique_ptr<QPrinter> m_printer;
    QString ExcelApp;   ///< the spreadsheet program last started on a file
    QUrl DocOpenOffice; ///< the file last handed to the desktop's handler
};

extern TF_Print_Form5 *F_Print_Form5;
