#pragma once

#include "forms/print/C_Print_Form5.h"
#include "forms/print/U_Preview.h"
#include "reports/core/IncomeStatement.h"
#include "reports/core/IncomeStatementAnalysis.h"
#include "reports/core/IncomeStatementChoices.h"
#include "reports/core/IncomeStatementRefusal.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TNumEdit;
class TF_Preview;
struct AccountLedgerResult;
struct DreLegalResult;
namespace platform::db {
class DataSource;
}

/// The annual income statement's parameter form: company, branches, year, cost objects and four
/// options; "&Visualiza" and "&Imprime" both run B_VisualizaClick (preview, or print).
class TF_RelDemonstrativoResultadoAnual : public TF_Print_Form5
{
    Q_OBJECT
public:
    explicit TF_RelDemonstrativoResultadoAnual(QWidget *parent = nullptr);
    ~TF_RelDemonstrativoResultadoAnual() override;

    // Parameter controls, in tab order
    QComboBox *DBLookupComboBox1 = nullptr;
    QPlainTextEdit *MemoFilial = nullptr;
    TNumEdit *NumEdit2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    /// Beside the closing option, while it is off and the chosen year or the year before is
    /// closed: the line the statement prints under its header.
    QLabel *LabelAvisoEncerramento = nullptr;
    QCheckBox *CheckBoxResultado = nullptr;
    QCheckBox *CheckBoxImprimirCapa = nullptr;
    QPlainTextEdit *Memo = nullptr;
    QCheckBox *ckObjetosFilhos = nullptr;
    QToolButton *b_filial = nullptr;
    QToolButton *b_ObjetoCusto = nullptr;
    /// Opens "Mapeamento da DRE" for the chosen company and year.
    QPushButton *B_MapeamentoDre = nullptr;
    /// "Limpar": the choices of a form opened with nothing remembered, and the remembered ones
    /// forgotten.
    QPushButton *B_Limpar = nullptr;
    /// The form's status line, hidden while empty: a wait for a locked database, the remembered
    /// codes that were dropped.
    QLabel *LabelStatus = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label21 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label11 = nullptr;

    // Data
    platform::db::Query *Q_Empresa = nullptr;
    platform::db::DataSource *DS_Empresa = nullptr;
    platform::db::Query *Q_Filial = nullptr;
    platform::db::Query *Q_Id = nullptr;
    platform::db::Query *Q_ValidaObjetoCusto = nullptr;
    platform::db::Query *Q_EncerramentoExercicio = nullptr;
    platform::db::Query *Q_Relatorio = nullptr;

    /// The statement the form runs: its action, its layout (ppRelatorio and its bands, elements and
    /// print-time handlers) and the last run's result.
    IncomeStatement &statement() const { return *m_statement; }
    IncomeStatementLayout &layout() const { return m_statement->layout(); }
    IncomeStatementAction &action() const { return m_statement->action(); }

    /// The choices as the action reads them when it starts.
    IncomeStatementChoices choices() const;

    // Handlers
    void FormShow() override;
    void DBLookupComboBox1Exit();
    void MemoFilialKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void b_filialClick();
    void MemoKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void b_ObjetoCustoClick();
    void MemoExit();
    void B_VisualizaClick(QObject *Sender) override;
    void B_LimparClick();
    /// The preview's "Exportar planilha": the statement on screen as a workbook (its analysis
    /// against the line classified `base`), at a path asked with the save dialog, then offered to
    /// open.
    void exportarPlanilha(const QString &base = IncomeStatementAnalysis::defaultBase);
    /// The preview's "Análise horizontal e vertical": the statement on screen with its analysis
    /// (against the revenue line, another chosen there), in a preview of its own that prints and
    /// exports as the first (AnalysisPreview).
    void mostraAnalise();
    /// The preview's "Razão da conta" (or a double click on a line): the posting items summed
    /// into the line classified `classificacao`, with the statement's choices and the tie-out of
    /// each year, in a preview of its own that prints and exports ("Exportar planilha").
    void mostraRazao(const QString &classificacao);
    /// The preview's "DRE – Forma da Lei": the form's choices, the closing left out, in the
    /// built-in model `modelo` ("pratica" or "lei"), in a preview of its own; a double click on a
    /// line lists its accounts.
    void mostraDreLegal(const QString &modelo = QStringLiteral("pratica"));
    /// "Mapeamento da DRE" (the form's button, the preview's menu) for the chosen company and year.
    void mostraMapeamento();
    /// The statement's entries in its preview: "Exportar planilha", "Análise horizontal e
    /// vertical", "Razão da conta" (the line under the pointer, or double-clicked) and the switch
    /// "Conciliação do resultado".
    QList<PreviewAction> acoesDemonstrativo();
    /// "Exportar planilha", running `exportar`: the entry of every preview the form opens.
    static PreviewAction acaoExportarPlanilha(std::function<void()> exportar);

    /// What the form says to a user allowed no company, when it opens and on either action.
    static QString mensagemSemEmpresa();
    /// The status line while the statement waits for a lock another session holds.
    static QString mensagemBloqueio();

    /// The branch lookup's statement for a company code (0: the branches of every company).
    static QString statementPesquisaFilial(qint64 codigoEmpresa);

private:
    void buildControls();
    void watchEvents();
    void selectCompany(int row);
    void avisaEncerramento();
    /// The statement run of B_VisualizaClick, a lock wait shown while it lasts.
    void executa();
    // The remembered choices (U_RelDemonstrativoResultadoAnual_Escolhas.cpp): restored when the
    // form opens, kept after each run the action accepts.
    void restauraEscolhas();
    void lembraEscolhas();
    /// Selects the company coded `codigo` in the list; false when the user is allowed none such.
    bool escolheEmpresa(const QString &codigo);
    void mostraStatus(const QString &texto);
    /// Where a statement run from `janela` says it waits for a locked database: the status line
    /// of a preview, else the form's own.
    std::function<void(const QString &)> linhaDeStatus(QWidget *janela);
    /// Refuses an action without a company: none allowed, or none chosen.
    void verificaEmpresa();
    void output(QObject *Sender);
    void exportarRazao(const AccountLedgerResult &result);
    /// The names the statement's and the DRE's files are proposed under ("DRE-1-2024").
    QString nomeDemonstrativo() const;
    QString nomeDreLegal(const DreLegalResult &result) const;
    void exportarDreLegal(const DreLegalResult &result);
    /// The preview's ECD entries of the DRE: export, validation, last year's import, the company's data.
    QList<PreviewAction> ecdEntradas(const DreLegalResult &result);
    /// "Razão da Conta" of an account from the DRE's list of a line's accounts.
    void mostraRazaoDre(const QString &classificacao);
    /// The control of a choice the action refuses, or nothing.
    QWidget *campo(IncomeStatementRefusal::Focus choice) const;

    double empresa = 0; ///< the company MemoFilial was last filled for
    QString m_empresaAtual; ///< the session's company when the form opened: the remembered choices' key
    IncomeStatement *m_statement = nullptr;
    /// The statement run of the DRE last shown (the closing left out), for its drill-down.
    std::unique_ptr<IncomeStatement> m_dreStatement;
};
