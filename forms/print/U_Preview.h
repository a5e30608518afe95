#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TNumEdit;

namespace platform::report {
class Report;
class ReportViewer;
class ThumbnailStrip;
} // namespace platform::report

/// An entry the caller of the preview adds to its context menu, after "Imprime" (before "Salvar
/// PDF") and in the order given; its shortcut works anywhere in the window.
struct PreviewAction
{
    QString caption;
    QKeySequence shortcut;
    /// Runs the entry: `key` is the key of the line under the pointer when the menu opened
    /// (empty from the keyboard or off a line), or of the line double-clicked; `checked` is a
    /// switch's new state.
    std::function<void(const QString &key, bool checked)> handler;
    /// Whether the entry can be chosen for the line under the pointer (nothing: always).
    std::function<bool(const QString &key)> enabled;
    /// A switch, shown checked as `checked`: each change runs the handler and lays the report
    /// out again.
    bool checkable = false;
    bool checked = false;
    /// A double click on a keyed line runs the entry for that line, as do Enter on the line
    /// highlighted from the keyboard and the menu entry that names that line.
    bool onDoubleClick = false;
    /// The name of a line, for the entry that names it ("3.1.01 – VENDAS"; nothing: the key).
    std::function<QString(const QString &key)> lineName;
};

/// The modal window that shows a report before printing: the page viewer with a toolbar (print,
/// "Salvar PDF", close), paging buttons, the page-number box, the zoom list, a status line, keyboard paging from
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
    /// Shows `Report` in a new window (F_Preview while it is open), modally, with the caller's
    /// `actions` in its menu, and releases the window when it closes. Its title names the report
    /// ("Visualização – " and the report's document title) when the report has one. The window that was
    /// F_Preview before is F_Preview again when this one closes.
    /// `fileName` proposes the name "Salvar PDF" saves under (see setFileName).
    static void showReport(platform::report::Report *Report, QWidget *parent,
                           QList<PreviewAction> actions = {}, std::function<QString()> fileName = {});

    // Components
    platform::report::ReportViewer *ppViewer1 = nullptr;
    /// The pages in small beside the viewer; a click shows that page.
    platform::report::ThumbnailStrip *ppThumbnails = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *L_Status = nullptr;
    QFrame *ToolBar1 = nullptr;
    QToolButton *B_Imprime = nullptr;
    /// Writes the report shown to a PDF file chosen in the save dialog.
    QToolButton *B_SalvarPdf = nullptr;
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
    QAction *SalvarPdf1 = nullptr; ///< "Salvar PDF", Ctrl+S
    QAction *N1 = nullptr;
    QAction *Irparapgina1 = nullptr;
    QAction *Zoom1 = nullptr;
    QAction *N3 = nullptr;
    QAction *Sair1 = nullptr;
    QComboBox *AdrockComboBox1 = nullptr;
    /// "Localizar": a classification or a word of a description; Ctrl+F comes here, Enter finds
    /// the next line that has it.
    QFrame *PanelLocalizar = nullptr;
    QLineEdit *E_Localizar = nullptr;

    /// The name "Salvar PDF" proposes, without folder or suffix ("DRE-1-2024"), asked each time
    /// (the report may have changed); nothing: the report's document title.
    void setFileName(std::function<QString()> fileName) { m_fileName = std::move(fileName); }
    /// The name "Salvar PDF" proposes now, with its suffix.
    QString proposedFileName() const;

    /// Puts the caller's entries in the context menu, replacing those it had.
    void setActions(QList<PreviewAction> actions);
    /// The menu entries of the caller's actions, in their order.
    QList<QAction *> callerActions() const { return m_callerActions; }
    /// The caller's entry captioned `caption`, or nothing.
    QAction *callerAction(const QString &caption) const;
    /// The entry that runs the double-click entry for the current line, named after it ("Razão
    /// da conta 3.1.01 – VENDAS"); shown while the menu is open on a line.
    QAction *lineAction() const { return m_lineAction; }
    /// Opens the context menu as the Menu key and Shift+F10 do: for the highlighted line.
    void openMenuFromKeyboard();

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
    /// Asks where (the save dialog, in the last folder used) and writes the report's PDF there.
    void B_SalvarPdfClick();
    void B_SairClick();
    void Imprime1Click();
    void Irparapgina1Click();
    void Zoom1Click();
    void Sair1Click();
    /// Enter in the find box.
    void LocalizarNext();

protected:
    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBar();
    void buildMenu();
    static void markFocus(QFrame *group, bool focused);
    void openMenu(const QString &key, const QPoint &globalPos);
    /// Up/Down on the viewer: the next line, on the next page past the last one.
    void stepLine(int step);
    void runDoubleClick(const QString &key);
    /// The caller's entry a double click runs, or -1.
    qsizetype doubleClickIndex() const;

    QList<PreviewAction> m_actions;
    std::function<QString()> m_fileName;
    QList<QAction *> m_callerActions; ///< one per action, in its order
    QString m_chaveMenu;              ///< the key under the pointer when the context menu opened
    QAction *m_lineAction = nullptr;
    QAction *m_menuKey = nullptr;     ///< the Menu key and Shift+F10
    bool Executed = false;
    bool m_enteredThisShowing = false;
};

extern TF_Preview *F_Preview;
