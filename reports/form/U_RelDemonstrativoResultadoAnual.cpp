/*
 * Lets the user choose company, branches, year, cost objects and options, runs the yearly income
 * statement from them and shows or prints it. The widgets hold the choices: `choices()` copies
 * them into one value, `executa()` passes that to `m_statement`, and `output()` sends the finished
 * report to the preview or the printer. From the preview, actions lead on to the analysis, the
 * account ledger, the DRE in its legal form, the ECD windows and the workbook exports, which read
 * the result already computed. The legal DRE runs on a second statement, kept in `m_dreStatement`
 * so that its own ledgers can be opened later. The company combo and the record of `Q_Empresa`
 * must stay in step, since the company's code is read from the record.
 */
#include "reports/form/U_RelDemonstrativoResultadoAnual.h"

#include "reports/form/AnalysisPreview.h"

#include "reports/core/AccountLedger.h"
#include "reports/core/AccountLedgerLayout.h"
#include "reports/core/AccountLedgerSheet.h"
#include "reports/core/IncomeStatement.h"
#include "reports/core/IncomeStatementAction.h"
#include "reports/core/IncomeStatementAnalysis.h"
#include "reports/core/IncomeStatementAnalysisLayout.h"
#include "reports/core/IncomeStatementWorkbook.h"
#include "reports/core/ReportFileNames.h"
#include "reports/core/ResultReconciliationNames.h"
#include "reports/legal/DreLegal.h"
#include "reports/legal/DreLegalLayout.h"
#include "reports/legal/DreLegalSheet.h"
#include "reports/legal/widgets/TF_DreContasLinha.h"
#include "reports/legal/widgets/TF_DreMapeamento.h"
#include "reports/legal/widgets/TF_Ecd.h"
#include "platform/output/Workbook.h"

#include "data/U_FuncoesBanco.h"
#include "forms/controls/NumEdit.h"
#include "forms/print/U_Preview.h"
#include "forms/print/WriteProgressDialog.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "platform/app/Application.h"
#include "platform/Error.h"
#include "platform/app/SaveLocation.h"
#include "platform/app/Seams.h"
#include "platform/db/LockWait.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/db/Statements.h"
#include "platform/format/Format.h"
#include "platform/report/Printer.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

using platform::app::runHandler;
using platform::db::Query;

namespace {

/// Routes one widget's events to a handler of the form (the stored layout's event bindings).
class EventHook : public QObject
{
public:
    using Handler = std::function<bool(QEvent *)>;
    // The hook is a child of the widget it watches and is destroyed with it, so callers create it
    // with `new` and keep no pointer.
    EventHook(QObject *watched, Handler handler) : QObject(watched), m_handler(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    // The handler's result is the filter's: true stops the event before the widget sees it, false
    // lets the widget process it as usual.
    bool eventFilter(QObject *, QEvent *event) override { return m_handler(event); }

private:
    Handler m_handler;
};

/// A focus change that is an exit in the form's sense (not a popup or another window taking it).
bool isExit(QEvent *event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    // Opening a popup or switching to another window also sends FocusOut, though the user has not
    // left the field. Without these two exclusions the exit handlers would run in the middle of an
    // entry.
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

// The label is placed from the control's position, so the control must have its geometry before
// this is called. For the company combo at (134, 64) the label goes to (30, 67) and is 100 wide:
// it ends at x = 130, 4 pixels short of the control, with its text aligned to that side.
QLabel *rightLabel(QWidget *parent, const QString &name, const QString &text, QWidget *control)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(control);
    label->setGeometry(control->x() - 104, control->y() + 3, 100, 15);
    return label;
}

QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &caption, const QRect &rect,
                    bool checked)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setGeometry(rect);
    // The designed width fits the designed font; a wider face must not clip the caption.
    box->resize(qMax(rect.width(), box->sizeHint().width()), rect.height());
    // The state is set before `watchEvents()` connects anything, so the initial tick of a box runs
    // no handler.
    box->setChecked(checked);
    return box;
}

QPlainTextEdit *memo(QWidget *parent, const QString &name, const QRect &rect)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(rect);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab leaves the memo instead of typing a tab character into it. The form's tab order passes
    // through both memos, and leaving `Memo` is what runs `MemoExit()`.
    edit->setTabChangesFocus(true);
    return edit;
}

QToolButton *lookupButton(QWidget *parent, const QString &name, const QRect &rect)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setGeometry(rect);
    button->setAutoRaise(true);
    // A click on the button takes no focus, so it causes no exit from the field being edited. The
    // click handlers put the focus in the memo themselves.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    button->setIconSize(QSize(12, 12));
    return button;
}

void appendLine(QPlainTextEdit *edit, const QString &line)
{
    edit->appendPlainText(line);
}

/// Asks where to save a workbook, proposing `nome` in the last folder used, and writes it there
/// with `grava`, a progress bar showing when that takes long (`linhas`: the rows expected). The
/// path written, or empty: the user cancelled the dialog or the write (an earlier file is kept),
/// or the write failed, which a message says.
QString gravaPlanilha(const QString &nome, qint64 linhas, QWidget *parent,
                      const std::function<void(const QString &)> &grava)
{
    platform::app::SaveDialogs::Request request;
    request.title = QStringLiteral("Exportar planilha");
    request.defaultSuffix = QStringLiteral("xlsx");
    request.filter = QStringLiteral("Pasta de trabalho do Excel (*.xlsx)");
    request.fileName = nome + QStringLiteral(".xlsx");
    request.confirmOverwrite = true; // nothing else asks before the file is replaced
    const QString arquivo = platform::app::askSaveFileName(request, parent);
    if (arquivo.isEmpty())
        return {};
    try {
        const QString texto = QStringLiteral("Gravando a planilha %1…").arg(QFileInfo(arquivo).fileName());
        // False means the user cancelled the write; the empty path returned then keeps the callers
        // from offering to open the file.
        if (!writeWithProgress(texto, parent, [&] { grava(arquivo); }, linhas))
            return {};
    } catch (const platform::Error &e) {
        // Errors of type `platform::Error` thrown by `grava` end here with a message. Other
        // exceptions pass on to whoever handles the caller's errors, so a writer should report its
        // failures with this type.
        platform::app::messages().warning(e.message(), parent);
        return {};
    }
    return arquivo;
}

// The search window is one global object shared through `F_PesquisaGlobal5`. It is created at the
// first lookup and handed to the application to own, so the form must not delete it.
TF_PesquisaGlobal5 &pesquisa()
{
    if (!F_PesquisaGlobal5) {
        F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
        platform::app::Application::instance().own(F_PesquisaGlobal5);
    }
    return *F_PesquisaGlobal5;
}

} // namespace

// The order matters: the queries and the statement come first because `buildControls()` takes the
// combo's model from `DS_Empresa`, and `watchEvents()` comes last because it connects the
// controls. Initial values set in between, such as the year, therefore start no handler and no
// query.
TF_RelDemonstrativoResultadoAnual::TF_RelDemonstrativoResultadoAnual(QWidget *parent) : TF_Print_Form5(parent)
{
    setObjectName(QStringLiteral("F_RelDemonstrativoResultadoAnual"));
    setWindowTitle(QStringLiteral("Demonstrativo de Resultado Anual"));
    setFixedSize(542, 380);

    Q_Empresa = new Query(this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    DS_Empresa = new platform::db::DataSource(Q_Empresa, this);
    DS_Empresa->setObjectName(QStringLiteral("DS_Empresa"));
    Q_Filial = new Query(this);
    Q_Filial->setObjectName(QStringLiteral("Q_Filial"));

    m_statement = new IncomeStatement([] { return LogotipoEmpresa(); }, this);
    // These pointers are aliases of queries that belong to `m_statement`. They are valid as long
    // as it lives and must not be deleted here.
    Q_Id = m_statement->action().Q_Id;
    Q_ValidaObjetoCusto = m_statement->action().Q_ValidaObjetoCusto;
    Q_EncerramentoExercicio = m_statement->action().Q_EncerramentoExercicio;
    Q_Relatorio = &m_statement->query();

    buildControls();

    // Both visible toolbar buttons reach the same action.
    setVisualizaHandler([this](QObject *Sender) { B_VisualizaClick(Sender); });
    setImprimeHandler([this](QObject *Sender) { B_VisualizaClick(Sender); });
    B_Exportar->setVisible(false);
    B_Envia->setVisible(false);
    watchEvents();
}

TF_RelDemonstrativoResultadoAnual::~TF_RelDemonstrativoResultadoAnual() = default;

void TF_RelDemonstrativoResultadoAnual::buildControls()
{
    DBLookupComboBox1 = new QComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setGeometry(134, 64, 287, 21);
    DBLookupComboBox1->setModel(DS_Empresa->model());
    Label1 = rightLabel(this, QStringLiteral("Label1"), QStringLiteral("Empresa"), DBLookupComboBox1);

    MemoFilial = memo(this, QStringLiteral("MemoFilial"), {134, 88, 73, 59});
    Label2 = rightLabel(this, QStringLiteral("Label2"), QStringLiteral("Filial"), MemoFilial);
    b_filial = lookupButton(this, QStringLiteral("b_filial"), {211, 88, 21, 20});

    NumEdit2 = new TNumEdit(this);
    NumEdit2->setObjectName(QStringLiteral("NumEdit2"));
    NumEdit2->setGeometry(134, 150, 43, 21);
    NumEdit2->setAlignment(Qt::AlignHCenter);
    NumEdit2->setDecimals(0);
    NumEdit2->setMaxLength(4);
    NumEdit2->setMinValue(IncomeStatementAction::kAnoMinimo);
    NumEdit2->setMaxValue(IncomeStatementAction::kAnoMaximo);
    // A year out of range is refused with a beep alone: the tooltip says what is accepted.
    NumEdit2->setToolTip(QStringLiteral("Informe um ano entre %1 e %2.")
                             .arg(IncomeStatementAction::kAnoMinimo)
                             .arg(IncomeStatementAction::kAnoMaximo));
    // The separator puts a dot into the text, as in "2.001". Code that reads the year from
    // `text()` has to remove the dots before converting it.
    NumEdit2->setShowSeparator(true);
    // Holds the place until `FormShow()` puts in the current year.
    NumEdit2->setValue(2001);
    Label21 = rightLabel(this, QStringLiteral("Label21"), QStringLiteral("Ano"), NumEdit2);

    CheckBox1 = checkBox(this, QStringLiteral("CheckBox1"), QStringLiteral("Listar Contas Sem Saldo"),
                         {134, 172, 140, 17}, true);
    CheckBox2 = checkBox(this, QStringLiteral("CheckBox2"),
                         QStringLiteral("Desconsiderar movimento de encerramento do exercício"),
                         {134, 189, 339, 17}, false);
    LabelAvisoEncerramento = new QLabel(this);
    LabelAvisoEncerramento->setObjectName(QStringLiteral("LabelAvisoEncerramento"));
    LabelAvisoEncerramento->setWordWrap(true);
    LabelAvisoEncerramento->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelAvisoEncerramento->setGeometry(240, 108, 296, 60); // beside the branches, above the options
    {
        QPalette palette = LabelAvisoEncerramento->palette();
        palette.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
        LabelAvisoEncerramento->setPalette(palette);
    }
    LabelAvisoEncerramento->hide();
    CheckBoxResultado =
        checkBox(this, QStringLiteral("CheckBoxResultado"),
                 QStringLiteral("Listar Somente Grupo de Contas de Resultado"), {134, 206, 339, 17}, false);
    CheckBoxImprimirCapa = checkBox(this, QStringLiteral("CheckBoxImprimirCapa"),
                                    QStringLiteral("Imprimir Capa"), {134, 225, 126, 17}, false);

    Memo = memo(this, QStringLiteral("Memo"), {134, 247, 80, 73});
    Label3 = new QLabel(QStringLiteral("Objeto Custo"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->move(68, 248);
    Label3->adjustSize();
    b_ObjetoCusto = lookupButton(this, QStringLiteral("b_ObjetoCusto"), {217, 248, 21, 21});
    Label11 = new QLabel(QStringLiteral("<Todos>"), this);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setTextFormat(Qt::PlainText);
    QFont bold = Label11->font();
    bold.setBold(true);
    Label11->setFont(bold);
    Label11->setStyleSheet(QStringLiteral("color: navy"));
    Label11->move(242, 254);
    Label11->adjustSize();

    ckObjetosFilhos = checkBox(this, QStringLiteral("ckObjetosFilhos"),
                               QStringLiteral("Incluir Objetos Filhos"), {134, 328, 170, 17}, true);
    // Starts ticked and disabled because no cost object is listed yet; `MemoExit()` enables it
    // once the memo has a suitable content.
    ckObjetosFilhos->setEnabled(false);

    B_MapeamentoDre = new QPushButton(QStringLiteral("Mapeamento da DRE..."), this);
    B_MapeamentoDre->setObjectName(QStringLiteral("B_MapeamentoDre"));
    B_MapeamentoDre->setGeometry(380, 296, 150, 24);
    B_Limpar = new QPushButton(QStringLiteral("&Limpar"), this);
    B_Limpar->setObjectName(QStringLiteral("B_Limpar"));
    B_Limpar->setToolTip(QStringLiteral("Volta às escolhas iniciais e esquece as últimas escolhas lembradas"));
    // With auto-default off, pressing Enter in a dialog does not pick this button, which would
    // discard the user's choices.
    B_Limpar->setAutoDefault(false);
    B_Limpar->setGeometry(380, 266, 150, 24);

    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setTextFormat(Qt::PlainText);
    LabelStatus->setWordWrap(true);
    LabelStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LabelStatus->setGeometry(30, 348, 504, 30);
    {
        QPalette palette = LabelStatus->palette();
        palette.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
        LabelStatus->setPalette(palette);
    }
    // Stays hidden until `mostraStatus()` has something to say, such as the wait for a database
    // lock.
    LabelStatus->hide();

    QWidget *order[] = {DBLookupComboBox1, MemoFilial,           NumEdit2, CheckBox1,      CheckBox2,
                        CheckBoxResultado, CheckBoxImprimirCapa, Memo,     ckObjetosFilhos};
    // `setTabOrder` links two widgets at a time, so the loop starts at 1 and ties each field to
    // the one before it. With nine fields it makes eight links, and a new field has to be placed
    // in the array at its position on screen.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Connects the controls to their handlers. Signals cover clicks and changes; leaving a field and
// pressing a key have no signal here, so they go through an `EventHook`. It must run once, after
// `buildControls()`, or a handler would run twice for one event.
void TF_RelDemonstrativoResultadoAnual::watchEvents()
{
    using platform::app::guarded;
    connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this,
            guarded([this](int row) { selectCompany(row); }));
    connect(b_filial, &QToolButton::clicked, this, guarded([this](bool) { b_filialClick(); }));
    connect(b_ObjetoCusto, &QToolButton::clicked, this, guarded([this](bool) { b_ObjetoCustoClick(); }));
    connect(B_MapeamentoDre, &QPushButton::clicked, this, guarded([this](bool) { mostraMapeamento(); }));
    connect(B_Limpar, &QPushButton::clicked, this, guarded([this](bool) { B_LimparClick(); }));
    // These two connections need no wrapper for a failing query: `avisaEncerramento()` catches
    // that itself and leaves the hint hidden.
    connect(NumEdit2, &QLineEdit::textChanged, this, [this] { avisaEncerramento(); });
    connect(CheckBox2, &QCheckBox::toggled, this, [this] { avisaEncerramento(); });

    new EventHook(DBLookupComboBox1, [this](QEvent *event) {
        if (isExit(event))
            runHandler([this] { DBLookupComboBox1Exit(); });
        // False even after an exit was handled: the combo must still receive its FocusOut to
        // update its own state and drawing.
        return false;
    });
    new EventHook(Memo, [this](QEvent *event) {
        if (isExit(event))
            runHandler([this] { MemoExit(); });
        return false;
    });
    // Binds a memo's key presses to a member function that receives the key code by reference. The
    // handler reports that it used the key by setting the code to 0, so F3 is stopped there while
    // other keys go on to the editor as typing.
    const auto keyDown = [this](QPlainTextEdit *edit, void (TF_RelDemonstrativoResultadoAnual::*handler)(
                                                          int &, Qt::KeyboardModifiers)) {
        new EventHook(edit, [this, handler](QEvent *event) {
            if (event->type() != QEvent::KeyPress)
                return false;
            auto *key = static_cast<QKeyEvent *>(event);
            int code = key->key();
            runHandler([&] { (this->*handler)(code, key->modifiers()); });
            return code == 0; // a handler that consumed the key set it to 0
        });
    };
    keyDown(MemoFilial, &TF_RelDemonstrativoResultadoAnual::MemoFilialKeyDown);
    keyDown(Memo, &TF_RelDemonstrativoResultadoAnual::MemoKeyDown);
}

// Moves `Q_Empresa` to the row chosen in the combo, which lets the other methods read the
// company's fields directly from the query. A row of -1 (nothing chosen) leaves the record where
// it was, so readers must test `currentIndex()` before trusting the record.
void TF_RelDemonstrativoResultadoAnual::selectCompany(int row)
{
    // The list's current row is always the company the combo shows.
    if (row >= 0 && Q_Empresa->isActive())
        Q_Empresa->setRecNo(row);
}

// Shows the hint about closed years for the year typed. It runs at each change of the text and of
// `CheckBox2`, so it must put up with half-typed years and must not raise a message. The hint is
// hidden when the list of years stays empty: the box is ticked, the year is not valid, the query
// failed, or there is nothing to tell.
void TF_RelDemonstrativoResultadoAnual::avisaEncerramento()
{
    bool ok = false;
    // "2.001" becomes "2001" and converts to 2001. An empty or incomplete number leaves `ok` false
    // or falls outside the range below, and no query is made.
    const int ano = NumEdit2->text().remove(QLatin1Char('.')).toInt(&ok);
    QList<int> anos;
    // With `CheckBox2` ticked the closing entries are already left out, so there is nothing to
    // warn about.
    if (!CheckBox2->isChecked() && ok && ano >= IncomeStatementAction::kAnoMinimo &&
        ano <= IncomeStatementAction::kAnoMaximo) {
        try {
            anos = m_statement->action().anosEncerrados(ano);
        } catch (const std::exception &) {
            // Without the server the hint waits; the run says what failed.
        }
    }
    LabelAvisoEncerramento->setText(IncomeStatementResult::avisoEncerramento(anos));
    LabelAvisoEncerramento->setVisible(!anos.isEmpty());
}

// Copies the state of the widgets as it is at the call. Later edits do not reach the copy, and a
// new call may give other choices than those of the report on screen. The year and the cost
// objects are passed as the text typed, unchecked.
IncomeStatementChoices TF_RelDemonstrativoResultadoAnual::choices() const
{
    IncomeStatementChoices c;
    // With no row chosen `empresa` keeps its default value; reading the query then would give the
    // company of whatever record it stands on. `verificaEmpresa()` stops a run in that state.
    if (DBLookupComboBox1->currentIndex() >= 0)
        c.empresa = EmpresaEscolhida::fromQuery(*Q_Empresa);
    c.filiais = IncomeStatementChoices::linhas(MemoFilial->toPlainText());
    c.objetosTexto = Memo->toPlainText();
    c.anoTexto = NumEdit2->text();
    c.listarSemSaldo = CheckBox1->isChecked();
    c.desconsiderarEncerramento = CheckBox2->isChecked();
    c.somenteResultado = CheckBoxResultado->isChecked();
    c.imprimirCapa = CheckBoxImprimirCapa->isChecked();
    c.objetosFilhos = ckObjetosFilhos->isChecked();
    c.objetosFilhosHabilitado = ckObjetosFilhos->isEnabled();
    return c;
}

// Prepares the form each time it is shown: companies are read again, the current one is selected,
// the year becomes that of the application's clock, and remembered choices are restored last.
void TF_RelDemonstrativoResultadoAnual::FormShow()
{
    TF_Print_Form5::FormShow();
    // The statement text is loaded at the first showing and kept; later showings just close and
    // reopen the query to get fresh rows.
    if (Q_Empresa->sql().isEmpty())
        Q_Empresa->loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Empresa"));
    Q_Empresa->close();
    Q_Empresa->open();
    // The column can be looked up only once the query is open. `qMax` turns the -1 of a missing
    // field into column 0, so that the combo still shows something.
    DBLookupComboBox1->setModelColumn(qMax(0, Q_Empresa->fieldIndex(QStringLiteral("EMPRESA"))));

    const int atual = EmpresaAtual().toInt();
    m_empresaAtual = QString::number(atual);
    // Stays -1 when the current company is not among those offered; the combo then shows no choice
    // and the user must make one before running.
    int row = -1;
    for (Q_Empresa->first(); !Q_Empresa->eof(); Q_Empresa->next())
        if (Q_Empresa->fieldByName(QStringLiteral("Código")).asFloat() == atual) {
            row = Q_Empresa->recNo();
            break;
        }
    DBLookupComboBox1->setCurrentIndex(row);
    // The record is also set here because the combo sends no signal when its index does not
    // change, as when the form is shown again with the same company. Without a match the loop has
    // run to the end, so the query goes back to its first record.
    if (row >= 0)
        Q_Empresa->setRecNo(row);
    else
        Q_Empresa->first();

    NumEdit2->setValue(platform::app::clock().now().date().year());
    // Must come after the defaults above, which would otherwise overwrite what it restores.
    restauraEscolhas();

    if (Q_Empresa->isEmpty()) {
        // Said once the form is on screen, over it.
        QMetaObject::invokeMethod(
            this,
            [this] { runHandler([this] { platform::app::messages().warning(mensagemSemEmpresa(), this); }); },
            Qt::QueuedConnection);
    }
}

QString TF_RelDemonstrativoResultadoAnual::mensagemSemEmpresa()
{
    return QStringLiteral(
        "Nenhuma empresa está liberada para o usuário: não há empresa para emitir o relatório.");
}

// Lets the run go on only with a company chosen. It tells apart a user who has no company at all,
// where there is no field to correct, from one who has not chosen yet, where the focus goes to the
// combo.
void TF_RelDemonstrativoResultadoAnual::verificaEmpresa()
{
    if (Q_Empresa->isActive() && !Q_Empresa->isEmpty() && DBLookupComboBox1->currentIndex() >= 0)
        return;
    if (!Q_Empresa->isActive() || Q_Empresa->isEmpty()) {
        platform::app::messages().warning(mensagemSemEmpresa(), this);
    } else {
        platform::app::messages().warning(QStringLiteral("Informe a empresa."), this);
        DBLookupComboBox1->setFocus();
    }
    // Ends the whole command after the message: the exception leaves `B_VisualizaClick()` before
    // anything is run, remembered or printed.
    throw platform::Abort();
}

// Fills the branches with the defaults of the company just chosen. `empresa` holds the company
// they were last loaded for: leaving the combo again without a change returns early and keeps the
// branches the user typed. Going from company 1 to 2 replaces the list.
void TF_RelDemonstrativoResultadoAnual::DBLookupComboBox1Exit()
{
    if (DBLookupComboBox1->currentIndex() < 0 || !Q_Empresa->isActive())
        return;
    const double codigo = Q_Empresa->fieldByName(QStringLiteral("Código")).asFloat();
    if (codigo == empresa)
        return;
    // Read before the memo is cleared, so a failing query leaves both the old branches and
    // `empresa` untouched and the next exit tries again.
    const QStringList codes = IncomeStatementAction::filiaisPadrao(*Q_Filial, codigo);
    MemoFilial->clear();
    for (const QString &code : codes)
        appendLine(MemoFilial, code);
    empresa = codigo;
}

void TF_RelDemonstrativoResultadoAnual::MemoFilialKeyDown(int &Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F3) {
        // Set before the click so that the hook stops F3 from reaching the memo; the click runs
        // the same lookup as the mouse does.
        Key = 0;
        b_filial->click();
    }
}

void TF_RelDemonstrativoResultadoAnual::MemoKeyDown(int &Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F3) {
        Key = 0;
        b_ObjetoCusto->click();
    }
}

QString TF_RelDemonstrativoResultadoAnual::statementPesquisaFilial(qint64 codigoEmpresa)
{
    return ResultReconciliationNames::statementPesquisaFilial(codigoEmpresa);
}

// Adds one branch found by the search to the end of the memo, so repeated lookups build up a list.
// A null result adds nothing.
void TF_RelDemonstrativoResultadoAnual::b_filialClick()
{
    MemoFilial->setFocus();
    // The code is 0 when no company is chosen, because the query's record would then not be the
    // user's choice. Field values come as floating point, hence the rounding to a whole number for
    // the statement below.
    const double codigo = DBLookupComboBox1->currentIndex() >= 0 && Q_Empresa->isActive()
                              ? Q_Empresa->fieldByName(QStringLiteral("Código")).asFloat()
                              : 0;
    const QVariant result =
        pesquisa().Open(statementPesquisaFilial(std::llround(codigo)), 1, 2, 3, pgWordSearch, QString());
    if (!result.isNull())
        appendLine(MemoFilial, platform::format::variantToText(result));
}

void TF_RelDemonstrativoResultadoAnual::b_ObjetoCustoClick()
{
    Memo->setFocus();
    // This query is not opened: it gives access to the database in use, whose dialect decides
    // which text of the statement is taken.
    Query probe;
    const QString text = platform::db::statementText(
        QStringLiteral("RelDemonstrativoResultadoAnual_PesquisaObjetoCusto"), probe.database().dialect());
    const QVariant result = pesquisa().Open(text, 1, 2, 3, pgWordSearch, QString());
    if (!result.isNull())
        appendLine(Memo, platform::format::variantToText(result));
}

void TF_RelDemonstrativoResultadoAnual::MemoExit()
{
    if (IncomeStatementChoices::objetosFilhosHabilitados(Memo->toPlainText())) {
        ckObjetosFilhos->setEnabled(true);
        Label11->setVisible(false);
    } else {
        ckObjetosFilhos->setEnabled(false);
        ckObjetosFilhos->setChecked(true);
        Label11->setVisible(true);
    }
}

// Serves both the preview and the print button; `Sender` tells them apart in `output()`. The steps
// depend on each other: the company is checked, the statement is run, the choices are remembered,
// and then the result is shown or printed.
void TF_RelDemonstrativoResultadoAnual::B_VisualizaClick(QObject *Sender)
{
    TF_Print_Form5::B_VisualizaClick(Sender);
    verificaEmpresa();
    // Clears what an earlier run may have left in the status line, so that an old text is not
    // taken for news of this one.
    mostraStatus(QString());
    try {
        executa();
    } catch (const IncomeStatementRefusal &refusal) {
        if (refusal.icon() == IncomeStatementRefusal::Icon::Warning)
            platform::app::messages().warning(refusal.message(), this);
        else
            platform::app::messages().error(refusal.message(), this);
        // A refusal with no field of its own gives a null widget, and the focus stays where it is.
        // Setting it after the message keeps the field ready for typing once the message is
        // closed.
        if (QWidget *widget = campo(refusal.focus()))
            widget->setFocus();
        // Stops here so that refused choices are not remembered and a report without a valid run
        // is not shown.
        throw platform::Abort();
    }
    lembraEscolhas();
    output(Sender);
}

QString TF_RelDemonstrativoResultadoAnual::mensagemBloqueio()
{
    return QStringLiteral("Aguardando o banco de dados, bloqueado por outra sessão…");
}

namespace {

/// While alive: a statement of this thread that waits for a lock another session holds shows a
/// busy cursor and the waiting line through `mostra` (an empty text once it goes on).
class AguardaBloqueio
{
public:
    // The text goes to `mostra` both when a wait begins and, empty, when it ends, so the receiver
    // must treat the empty text as "restore". The callback given to the watch captures `this`, so
    // the object has to stay where it was built.
    explicit AguardaBloqueio(std::function<void(const QString &)> mostra)
        : m_watch([this, mostra = std::move(mostra)](bool aguardando) {
              if (aguardando)
                  m_ampulheta.emplace();
              else
                  m_ampulheta.reset();
              mostra(aguardando ? TF_RelDemonstrativoResultadoAnual::mensagemBloqueio() : QString());
          })
    {
    }

private:
    std::optional<platform::app::WaitCursor> m_ampulheta; // outlives the watch, whose end clears it
    platform::db::LockWait::Watch m_watch;
};

} // namespace

void TF_RelDemonstrativoResultadoAnual::executa()
{
    // Needs a name: an unnamed temporary would be destroyed at the end of this statement, before
    // the run it has to watch.
    const AguardaBloqueio aguarda([this](const QString &texto) { mostraStatus(texto); });
    m_statement->run(choices());
}

// Gives `AguardaBloqueio` a place to write its waiting line: the status label of `janela` when
// that is a preview, otherwise this form's own. The user then reads it in the window in front of
// them and not on a form behind it.
std::function<void(const QString &)> TF_RelDemonstrativoResultadoAnual::linhaDeStatus(QWidget *janela)
{
    auto *preview = qobject_cast<TF_Preview *>(janela);
    if (!preview)
        return [this](const QString &texto) { mostraStatus(texto); };
    // The preview's own status line, given back its text when the wait is over.
    auto antes = std::make_shared<QString>();
    return [label = QPointer<QLabel>(preview->L_Status), antes](const QString &texto) {
        // The `QPointer` turns null if the preview is destroyed in the meantime, and the line is
        // then dropped.
        if (!label)
            return;
        if (!texto.isEmpty()) {
            *antes = label->text();
            label->setText(texto);
            label->repaint(); // said from inside a statement, while no event loop runs
        } else {
            label->setText(*antes);
        }
    };
}

// Maps the field named by a refusal to the widget to correct. Null for `None`, which the caller
// has to test.
QWidget *TF_RelDemonstrativoResultadoAnual::campo(IncomeStatementRefusal::Focus choice) const
{
    switch (choice) {
    case IncomeStatementRefusal::Focus::Filiais:
        return MemoFilial;
    case IncomeStatementRefusal::Focus::ObjetosCusto:
        return Memo;
    case IncomeStatementRefusal::Focus::Ano:
        return NumEdit2;
    case IncomeStatementRefusal::Focus::None:
        break;
    }
    return nullptr;
}

void TF_RelDemonstrativoResultadoAnual::output(QObject *Sender)
{
    platform::report::Report &report = m_statement->report();
    if (Sender == B_Visualiza) {
        // The same report object serves screen and printer, so the device is set at each output;
        // otherwise the one from the previous command would still apply.
        report.setDeviceType(platform::report::DeviceType::Screen);
        // The name is passed as a function because it depends on the reconciliation mark, which
        // the user can change while the preview is open.
        TF_Preview::showReport(&report, this, acoesDemonstrativo(), [this] { return nomeDemonstrativo(); });
        return;
    }
    report.setDeviceType(platform::report::DeviceType::Printer);
    try {
        report.print();
    } catch (const platform::report::PrinterError &) {
        // A failing printer is not reported; the form stays usable. What the report's
        // generation throws goes to the exception handler as any handler's error.
    }
}

// Builds the export entry shared by the previews. The entry's handler receives a line key and a
// checked state, both ignored because the export covers the whole result.
PreviewAction TF_RelDemonstrativoResultadoAnual::acaoExportarPlanilha(std::function<void()> exportar)
{
    PreviewAction action;
    action.caption = QStringLiteral("Exportar planilha");
    action.handler = [exportar = std::move(exportar)](const QString &, bool) { exportar(); };
    return action;
}

QList<PreviewAction> TF_RelDemonstrativoResultadoAnual::acoesDemonstrativo()
{
    PreviewAction analise;
    analise.caption = QStringLiteral("Análise horizontal e vertical");
    analise.handler = [this](const QString &, bool) { mostraAnalise(); };
    // The line under the pointer, or the line double-clicked.
    const PreviewAction razao = AnalysisPreview::acaoRazao(
        [this] { return m_statement->hasResult() ? &m_statement->result() : nullptr; },
        [this](const QString &classificacao) { mostraRazao(classificacao); });
    PreviewAction conciliacao;
    conciliacao.caption = ResultReconciliation::titulo();
    conciliacao.checkable = true;
    // The mark starts from the statement's own setting and is written back to it, so it carries
    // over to the exports and the file name, which read the same setting.
    conciliacao.checked = m_statement->imprimirConciliacao();
    conciliacao.handler = [this](const QString &, bool marcada) {
        m_statement->setImprimirConciliacao(marcada);
    };
    // "DRE – Forma da Lei" in either built-in model, and the mapping it reads.
    auto entrada = [](const QString &caption, std::function<void()> run) {
        PreviewAction action;
        action.caption = caption;
        action.handler = [run = std::move(run)](const QString &, bool) { run(); };
        return action;
    };
    return {acaoExportarPlanilha([this] { exportarPlanilha(); }),
            analise,
            razao,
            conciliacao,
            entrada(QStringLiteral("DRE – Forma da Lei (Prática, CPC 26)"),
                    [this] { mostraDreLegal(QStringLiteral("pratica")); }),
            entrada(QStringLiteral("DRE – Forma da Lei (Lei 6.404, art. 187)"),
                    [this] { mostraDreLegal(QStringLiteral("lei")); }),
            entrada(QStringLiteral("Mapeamento da DRE"), [this] { mostraMapeamento(); })};
}

void TF_RelDemonstrativoResultadoAnual::mostraAnalise()
{
    // Windows opened from the preview must have it as parent to appear over it; the form takes its
    // place when there is no preview. The other methods choose their parent the same way.
    QWidget *parent = F_Preview ? static_cast<QWidget *>(F_Preview) : this;
    // The callbacks tie the analysis to this form: export with the base chosen there, the ledger
    // of a line, and the file name. They read `m_statement` when called, so its result must stay
    // in place while the analysis is open.
    AnalysisPreview::mostra(*m_statement, IncomeStatementAnalysis::defaultBase, parent,
                            {[this](const QString &base) { exportarPlanilha(base); },
                             [this](const QString &classificacao) { mostraRazao(classificacao); },
                             [this] { return ReportFileNames::analise(m_statement->result()); }});
}

// Opens the ledger of one line of the statement on screen, reading the scope from `m_statement`.
// Does nothing when there is no result, and shows a refusal as a message over the parent window.
void TF_RelDemonstrativoResultadoAnual::mostraRazao(const QString &classificacao)
{
    if (!m_statement->hasResult())
        return;
    QWidget *parent = F_Preview ? static_cast<QWidget *>(F_Preview) : this;
    AccountLedger razao;
    AccountLedgerResult result;
    try {
        // Lives just inside this block, so the busy cursor and the waiting line are gone before
        // the preview opens.
        const AguardaBloqueio aguarda(linhaDeStatus(parent));
        result = razao.run(*m_statement, classificacao);
    } catch (const IncomeStatementRefusal &refusal) {
        platform::app::messages().warning(refusal.message(), parent);
        return;
    }
    AccountLedgerLayout layout([] { return LogotipoEmpresa(); });
    layout.fill(result);
    // The actions hold `result` by reference and the report belongs to `layout`, both locals of
    // this method. They work because the call lasts as long as the preview is open; a preview that
    // returned at once would leave them dangling.
    TF_Preview::showReport(layout.report, parent,
                           {acaoExportarPlanilha([this, &result] { exportarRazao(result); })},
                           [&result] { return ReportFileNames::razao(result); });
}

// Runs the legal DRE in the model named by `modelo` and shows it. The choices are read from the
// form now, so they may differ from those of the statement in the preview. The actions below refer
// to the local `result`, which must outlive the preview that offers them.
void TF_RelDemonstrativoResultadoAnual::mostraDreLegal(const QString &modelo)
{
    QWidget *parent = F_Preview ? static_cast<QWidget *>(F_Preview) : this;
    // A statement of its own: the one on screen keeps its rows and figures.
    auto statement = std::make_unique<IncomeStatement>([] { return LogotipoEmpresa(); });
    DreLegalResult result;
    try {
        const AguardaBloqueio aguarda(linhaDeStatus(parent));
        result = DreLegal::run(*statement, choices(), DreModel::embutido(modelo));
    } catch (const IncomeStatementRefusal &refusal) {
        platform::app::messages().warning(refusal.message(), parent);
        return;
    }
    // Replaced only after a successful run: a refusal returns above and leaves the previous
    // statement for `mostraRazaoDre()`. It is kept in a member because the ledgers opened from the
    // DRE read it after this point.
    m_dreStatement = std::move(statement);
    DreLegalLayout layout([] { return LogotipoEmpresa(); });
    layout.fill(result);
    PreviewAction analise;
    analise.caption = QStringLiteral("Análise horizontal e vertical");
    analise.handler = [this, &result](const QString &, bool) {
        // The analysis follows the DRE, against "Receita líquida".
        IncomeStatementAnalysisLayout layoutAnalise([] { return LogotipoEmpresa(); });
        layoutAnalise.fill(result.comoDemonstrativo(), DreLegalResult::baseAnalise());
        QWidget *janela = F_Preview ? static_cast<QWidget *>(F_Preview) : this;
        TF_Preview::showReport(layoutAnalise.report, janela,
                               {acaoExportarPlanilha([this, &result] { exportarDreLegal(result); })},
                               [this, &result] { return QStringLiteral("Analise-") + nomeDreLegal(result); });
    };
    // The accounts mapped to the line under the pointer, or double-clicked.
    PreviewAction contas;
    contas.caption = QStringLiteral("Contas da linha");
    contas.onDoubleClick = true;
    contas.enabled = [&result](const QString &chave) {
        // The key of the unclassified accounts is tested by itself because it stands for accounts
        // outside the lines that `result.linha()` finds. An empty key means there is no line under
        // the pointer.
        return !chave.isEmpty() && (chave == DreLegalLayout::chaveNaoClassificadas() || result.linha(chave));
    };
    contas.handler = [this, &result](const QString &chave, bool) {
        // The same test as in `enabled`, so that a call with a key that has no line, as a double
        // click may bring, opens no window.
        if (chave.isEmpty() || !(chave == DreLegalLayout::chaveNaoClassificadas() || result.linha(chave)))
            return;
        QWidget *janela = F_Preview ? static_cast<QWidget *>(F_Preview) : this;
        TF_DreContasLinha::mostra(result, chave, [this](const QString &c) { mostraRazaoDre(c); }, janela);
    };
    QList<PreviewAction> acoes{acaoExportarPlanilha([this, &result] { exportarDreLegal(result); }), analise, contas};
    acoes += ecdEntradas(result);
    TF_Preview::showReport(layout.report, parent, acoes, [this, &result] { return nomeDreLegal(result); });
}

// Builds the ECD entries of the DRE's preview. The company and the notice of choices not followed
// are fixed here, when the list is built; the parent window is looked up when an entry is used.
// `result` is held by reference and must live as long as the entries do.
QList<PreviewAction> TF_RelDemonstrativoResultadoAnual::ecdEntradas(const DreLegalResult &result)
{
    const double empresa = choices().empresa.codigo;
    const auto janela = [this] { return F_Preview ? static_cast<QWidget *>(F_Preview) : static_cast<QWidget *>(this); };
    const auto linha = [this, &result, janela](const QString &codigo) {
        // These callbacks can be used from within another modal window, which has to be the
        // parent; otherwise the new window would open behind it and be blocked.
        TF_DreContasLinha::mostra(result, codigo, [this](const QString &c) { mostraRazaoDre(c); },
                                  QApplication::activeModalWidget() ? QApplication::activeModalWidget() : janela());
    };
    const auto conta = [this](const QString &c) { mostraRazaoDre(c); };
    // The export covers the whole company: it names the choices of the report it does not follow.
    const IncomeStatementChoices c = choices();
    // Lists the choices that narrow the report but not the export. The branches are named in each
    // case, the others only when they restrict something: with branches 1 and 2, cost object 10
    // and the boxes as they start, the notice ends with "as filiais escolhidas (1, 2), os objetos
    // de custo (10)".
    QStringList naoSegue{QStringLiteral("as filiais escolhidas (%1)").arg(c.filiais.join(QStringLiteral(", ")))};
    if (!c.objetos().isEmpty())
        naoSegue << QStringLiteral("os objetos de custo (%1)").arg(c.objetos().join(QStringLiteral(", ")));
    if (c.somenteResultado)
        naoSegue << QStringLiteral("\"Somente contas de resultado\"");
    // Reversed with respect to the box above: here it is the unticked state that leaves accounts
    // out of the report.
    if (!c.listarSemSaldo)
        naoSegue << QStringLiteral("\"Listar Contas Sem Saldo\" desmarcado");
    const QString sobrescritas =
        QStringLiteral("A exportação vale para a empresa inteira (todas as filiais e objetos de custo, o exercício "
                       "inteiro, sem o encerramento) e não segue: %1.")
            .arg(naoSegue.join(QStringLiteral(", ")));
    const auto entrada = [](const QString &caption, std::function<void()> run) {
        PreviewAction action;
        action.caption = caption;
        action.handler = [run = std::move(run)](const QString &, bool) { run(); };
        return action;
    };
    return {entrada(QStringLiteral("Exportar ECD (J150)"),
                    [=, &result] {
                        EcdJanelas::exporta(empresa, result.modelo, result.ano, linha, conta, janela(), sobrescritas);
                    }),
            entrada(QStringLiteral("Validar ECD"),
                    [=, &result] { EcdJanelas::valida(empresa, result.modelo, result.ano, linha, conta, janela()); }),
            entrada(QStringLiteral("Importar ECD anterior"),
                    [=, &result] { EcdJanelas::importa(empresa, result.ano, QString(), janela()); }),
            entrada(QStringLiteral("Dados da ECD"), [=] { EcdJanelas::dados(empresa, janela()); })};
}

// Opens the ledger of an account from the DRE. It differs from `mostraRazao()` in reading
// `m_dreStatement`, the run behind the DRE, whose figures may come from other choices than those
// of the main statement.
void TF_RelDemonstrativoResultadoAnual::mostraRazaoDre(const QString &classificacao)
{
    if (!m_dreStatement || !m_dreStatement->hasResult())
        return;
    // Usually called from a window opened over the preview, so the parent is the modal window now
    // active and the form is the fallback.
    QWidget *parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
    AccountLedger razao;
    AccountLedgerResult result;
    try {
        const AguardaBloqueio aguarda(linhaDeStatus(parent));
        result = razao.run(*m_dreStatement, classificacao);
    } catch (const IncomeStatementRefusal &refusal) {
        platform::app::messages().warning(refusal.message(), parent);
        return;
    }
    AccountLedgerLayout layout([] { return LogotipoEmpresa(); });
    layout.fill(result);
    TF_Preview::showReport(layout.report, parent,
                           {acaoExportarPlanilha([this, &result] { exportarRazao(result); })},
                           [&result] { return ReportFileNames::razao(result); });
}

// Opens the mapping for the company chosen, from the form's button or from the preview. A company
// is required, but not a valid year: an empty or out-of-range one gives way to the current year,
// since here it is not the year of a report.
void TF_RelDemonstrativoResultadoAnual::mostraMapeamento()
{
    QWidget *parent = F_Preview ? static_cast<QWidget *>(F_Preview) : this;
    if (DBLookupComboBox1->currentIndex() < 0) {
        platform::app::messages().warning(QStringLiteral("Escolha a empresa cujo plano de contas será mapeado."), parent);
        return;
    }
    bool ok = false;
    int ano = NumEdit2->text().remove(QLatin1Char('.')).toInt(&ok);
    if (!ok || ano < IncomeStatementAction::kAnoMinimo || ano > IncomeStatementAction::kAnoMaximo)
        ano = QDate::currentDate().year();
    TF_DreMapeamento::mostra(choices().empresa.codigoTexto, ano, parent);
}

void TF_RelDemonstrativoResultadoAnual::exportarDreLegal(const DreLegalResult &result)
{
    QWidget *parent = F_Preview ? static_cast<QWidget *>(F_Preview) : this;
    const QString arquivo =
        gravaPlanilha(nomeDreLegal(result), result.linhas.size() + result.contas.size(), parent,
                      [&](const QString &caminho) {
                          platform::output::Workbook book(caminho);
                          book.setProperties(result.header.documento);
                          DreLegalSheet::fill(book, result);
                          // Saved within the callback so that a failure while writing is caught by
                          // `gravaPlanilha()` and told to the user like one while filling.
                          book.save();
                      });
    if (!arquivo.isEmpty())
        ofereceVisualizarPlanilha(arquivo);
}

void TF_RelDemonstrativoResultadoAnual::exportarRazao(const AccountLedgerResult &result)
{
    QWidget *parent = F_Preview ? static_cast<QWidget *>(F_Preview) : this;
    const QString arquivo =
        gravaPlanilha(ReportFileNames::razao(result), result.itens.size() + result.contas.size(), parent,
                      [&](const QString &caminho) { AccountLedgerSheet::write(caminho, result); });
    if (!arquivo.isEmpty())
        ofereceVisualizarPlanilha(arquivo);
}

// Exports the statement on screen with its reconciliation as set there. `base` is the line counted
// as 100 % when the call comes from the analysis; the statement's own preview calls without it.
// Nothing happens before the first successful run.
void TF_RelDemonstrativoResultadoAnual::exportarPlanilha(const QString &base)
{
    if (!m_statement->hasResult())
        return;
    QWidget *parent = F_Preview ? static_cast<QWidget *>(F_Preview) : this;
    const QString arquivo = gravaPlanilha(nomeDemonstrativo(), m_statement->result().lines.size(), parent,
                                          [&](const QString &caminho) {
                                              IncomeStatementWorkbook::write(caminho, m_statement->comConciliacao(), base);
                                          });
    if (!arquivo.isEmpty())
        ofereceVisualizarPlanilha(arquivo);
}

// The proposed file name depends on the reconciliation mark, so it has to be asked for again after
// the mark changes. Empty while there is no result to take it from.
QString TF_RelDemonstrativoResultadoAnual::nomeDemonstrativo() const
{
    return m_statement->hasResult()
               ? ReportFileNames::demonstrativo(m_statement->result(), m_statement->imprimirConciliacao())
               : QString();
}

// The year comes from the result and the company's code from the form's current choice.
QString TF_RelDemonstrativoResultadoAnual::nomeDreLegal(const DreLegalResult &result) const
{
    return ReportFileNames::name(QStringLiteral("DRE-Legal"), choices().empresa.codigoTexto,
                                 QString::number(result.ano));
}
