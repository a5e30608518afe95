#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
class TNumEdit;

namespace platform::report {
class Report;
class ReportViewer;
class ThumbnailStrip;
} // namespace platform::report

/// The modal window that shows a report before printing: the page viewer with a toolbar (print,
/// close), paging buttons, the page-number box, the zoom list, a status line, keyboard paging from
/// the page box and a context menu with shortcuts. The report is generated into the viewer the
/// first time the page box takes the focus in each showing.
class TF_Preview : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Preview(QWidget *parent = nullptr);
    ~TF_Preview() override;

    /// Shows `Report` in the window, modally; returns when the window closes. The caller keeps
    /// the report and releases the window.
    void Execute(platform::report::Report *Report);
    /// Shows `Report` in a new window (F_Preview while it is open), modally, and releases the
    /// window when it closes. A handler for the spreadsheet export adds it to the window's menu.
    /// A handler for the statement's analysis adds "Análise horizontal e vertical" too. The window
    /// that was F_Preview before is F_Preview again when this one closes.
    /// A handler for the reconciliation adds the switch "Conciliação do resultado", checked as
    /// `conciliacaoMarcada`.
    /// `outras` adds entries of a report form's own to the menu, before its separator.
    struct Entrada
    {
        QString nome;
        QString texto;
        std::function<void()> acao;
    };
    static void showReport(platform::report::Report *Report, QWidget *parent,
                           std::function<void()> exportarPlanilha = {}, std::function<void()> analise = {},
                           std::function<void(const QString &)> razaoConta = {},
                           std::function<void(bool)> conciliacao = {}, bool conciliacaoMarcada = false,
                           const QList<Entrada> &outras = {});
    /// Adds one entry of a report form's own to the context menu, before its separator.
    void addEntrada(const Entrada &entrada);

    // Components
    platform::report::ReportViewer *ppViewer1 = nullptr;
    /// The pages in small beside the viewer; a click shows that page.
    platform::report::ThumbnailStrip *ppThumbnails = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *L_Status = nullptr;
    QFrame *ToolBar1 = nullptr;
    QToolButton *B_Imprime = nullptr;
    QFrame *ToolButton7 = nullptr;
    QToolButton *B_Sair = nullptr;
    QFrame *Panel4 = nullptr;
    QFrame *Panel2 = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    QToolButton *SpeedButton5 = nullptr;
    QToolButton *SpeedButton6 = nullptr;
    TNumEdit *NumEdit1 = nullptr;
    QLabel *Label2 = nullptr;
    QFrame *Panel3 = nullptr;
    QLabel *Label3 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Imprime1 = nullptr;
    QAction *ExportarPlanilha1 = nullptr; ///< "Exportar planilha"; in the menu when a report form offers it
    /// "Análise horizontal e vertical"; in the menu when a report form offers it
    QAction *AnaliseHorizontalVertical1 = nullptr;
    /// "Razão da conta" of the line under the pointer; in the menu when a report form offers it
    QAction *RazaoConta1 = nullptr;
    /// "Conciliação do resultado", a switch; in the menu when a report form offers it
    QAction *ConciliacaoResultado1 = nullptr;
    QAction *N1 = nullptr;
    QAction *Irparapgina1 = nullptr;
    QAction *Zoom1 = nullptr;
    QAction *N3 = nullptr;
    QAction *Sair1 = nullptr;
    QComboBox *AdrockComboBox1 = nullptr;

    /// Offers "Exportar planilha" in the context menu, running `handler` (nothing: no entry).
    void setExportarPlanilha(std::function<void()> handler);
    /// Offers "Análise horizontal e vertical" in the context menu, running `handler` (nothing: no entry).
    void setAnalise(std::function<void()> handler);
    /// Offers "Razão da conta" in the context menu, for the line under the pointer, and on a
    /// double click on a line: `handler` receives the line's key (its classification). Nothing:
    /// no entry, and a double click does nothing.
    void setRazaoConta(std::function<void(const QString &)> handler);
    /// Offers the switch "Conciliação do resultado", checked as `marcada`: each change runs
    /// `handler` with the new state and lays the report out again (nothing: no entry).
    void setConciliacao(std::function<void(bool)> handler, bool marcada);

    /// True once the report has been generated into the viewer during this showing.
    bool isExecuted() const { return Executed; }

    // Handlers
    void FormShow();
    void NumEdit1Enter();
    void NumEdit1Exit();
    /// Keyboard paging; the key is never consumed (the page box receives it too).
    void NumEdit1KeyDown(int Key, Qt::KeyboardModifiers Shift);
    void ppViewer1PageChange();
    void ppViewer1StatusChange();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void AdrockComboBox1Change();
    void B_ImprimeClick();
    void B_SairClick();
    void Imprime1Click();
    void Irparapgina1Click();
    void Zoom1Click();
    void Sair1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBar();
    void buildMenu();

    std::function<void()> m_exportarPlanilha;
    std::function<void()> m_analise;
    std::function<void(const QString &)> m_razaoConta;
    QString m_chaveMenu; ///< the key under the pointer when the context menu opened
    std::function<void(bool)> m_conciliacao;
    bool Executed = false;
    bool m_enteredThisShowing = false;
};

extern TF_Preview *F_Preview;
