/*
 * Builds a fixed-size report dialog whose tool bar starts a preview or a print through replaceable
 * handlers. The constructor makes the widgets, then the translation table, then connects keys and
 * buttons. A click on either action button goes through runGuarded, which first takes the focus
 * from the current field and then uses BotaoClicado to keep a second action from starting inside a
 * running one. The built-in actions are empty; setVisualizaHandler and setImprimeHandler put
 * others in their place. A default language dispatcher, if one is set, is attached during
 * construction.
 */
#include "forms/print/C_Print_Form5.h"

#include "forms/base/EnterKeyNavigation.h"
#include "forms/print/U_Preview.h"
#include "platform/Error.h"
#include "platform/app/Application.h"
#include "platform/app/FormFont.h"
#include "platform/app/WhitePanel.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/LanguageDispatcher.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

TF_Print_Form5 *F_Print_Form5 = nullptr;

using platform::app::formFont;
using platform::app::guarded;
using platform::app::runHandler;

namespace {

QToolButton *speedButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus); // a speed button never takes the focus from a field
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedSize(65, 26);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0x00, 0x00, 0x80));
    button->setPalette(palette);
    return button;
}

QFrame *whitePanel(QWidget *parent, const QString &name, int height)
{
    QFrame *panel = platform::app::whitePanel(parent, name);
    panel->setFixedHeight(height);
    return panel;
}

} // namespace

TF_Print_Form5::TF_Print_Form5(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Print_Form5"));
    setWindowTitle(QStringLiteral("Relatorio"));
    // A single border: the window can be neither resized nor maximised.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(formFont());
    setFixedSize(481, 199);

    // The tool bar comes first because FormCreate connects the buttons it makes.
    buildToolBar();
    buildTranslation();

    // The form sees every key before the focused control.
    new forms::KeyPreview(this, [this](QChar &key) { FormKeyPress(this, key); });

    FormCreate();
}

TF_Print_Form5::~TF_Print_Form5()
{
    // Only the instance the global points to clears it; destroying another instance leaves the
    // pointer alone.
    if (F_Print_Form5 == this)
        F_Print_Form5 = nullptr;
}

void TF_Print_Form5::buildToolBar()
{
    auto *formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);

    // The height is the sum of the three rows stacked inside: 5 for the top strip, 29 for the tool
    // bar and 3 for the bevel line. A change to one of them has to be carried over here.
    Panel_ToolBar = whitePanel(this, QStringLiteral("Panel_ToolBar"), 37);
    formLayout->addWidget(Panel_ToolBar);
    formLayout->addStretch(1);

    auto *panelLayout = new QVBoxLayout(Panel_ToolBar);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);

    Panel_TopToolBar = whitePanel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"), 5);
    panelLayout->addWidget(Panel_TopToolBar);

    ToolBar1 = new QWidget(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(29);
    panelLayout->addWidget(ToolBar1);

    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(3);
    panelLayout->addWidget(Bevel_Panel);

    B_Sair = speedButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                         QStringLiteral("Fechar a janela"));
    B_Imprime = speedButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                            QStringLiteral("Imprimir o relatório"));
    B_Visualiza = speedButton(ToolBar1, QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                              QStringLiteral("Exibir o relatório em vídeo"));
    B_Envia = speedButton(ToolBar1, QStringLiteral("B_Envia"), QStringLiteral("&Envia"),
                          QStringLiteral("Enviar E-mail"));
    B_Exportar = speedButton(ToolBar1, QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"),
                             QStringLiteral("Exportar"));
    // Hidden explicitly, so showing the form does not bring these two up with the other children;
    // they appear only after their own setVisible(true).
    B_Exportar->setVisible(false);
    B_Envia->setVisible(false);

    ToolButton1 = new QFrame(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setFrameShape(QFrame::VLine);
    ToolButton1->setFrameShadow(QFrame::Sunken);
    ToolButton1->setFixedWidth(8);

    // Left to right; hidden buttons give up their place, as on a tool bar.
    auto *barLayout = new QHBoxLayout(ToolBar1);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    // This list, not the order of creation, sets the order on screen. The casts give its elements
    // one common type, which the braced list needs.
    for (QWidget *w : {static_cast<QWidget *>(B_Visualiza), static_cast<QWidget *>(B_Imprime),
                       static_cast<QWidget *>(B_Exportar), static_cast<QWidget *>(B_Envia),
                       static_cast<QWidget *>(B_Sair), static_cast<QWidget *>(ToolButton1)})
        barLayout->addWidget(w);
    barLayout->addStretch(1);

    // Closing does not pass through runGuarded, so neither a field that holds on to the focus nor
    // a running action stops it there.
    connect(B_Sair, &QToolButton::clicked, this, guarded([this](bool) { B_SairClick(B_Sair); }));
}

// The connections call the Executa methods, which read the handler members at the time of the
// click. A handler installed later therefore takes effect without reconnecting.
void TF_Print_Form5::FormCreate()
{
    // The handlers bound to the two buttons run inside the guard from now on.
    EventoVisualizaFilho = [this](QObject *Sender) { B_VisualizaClick(Sender); };
    EventoImprimeFilho = [this](QObject *Sender) { B_ImprimeClick(Sender); };
    connect(B_Visualiza, &QToolButton::clicked, this,
            guarded([this](bool) { ExecutaVisualizaFilho(B_Visualiza); }));
    connect(B_Imprime, &QToolButton::clicked, this,
            guarded([this](bool) { ExecutaImprimeFilho(B_Imprime); }));
    BotaoClicado = false;
}

void TF_Print_Form5::setVisualizaHandler(TNotifyEvent handler)
{
    // An empty handler is ignored and the current one stays. The members thus remain callable once
    // FormCreate has filled them; calling an empty std::function would throw.
    if (handler)
        EventoVisualizaFilho = std::move(handler);
}

void TF_Print_Form5::setImprimeHandler(TNotifyEvent handler)
{
    if (handler)
        EventoImprimeFilho = std::move(handler);
}

void TF_Print_Form5::ExecutaVisualizaFilho(QObject *Sender)
{
    runGuarded(EventoVisualizaFilho, Sender);
}

void TF_Print_Form5::ExecutaImprimeFilho(QObject *Sender)
{
    runGuarded(EventoImprimeFilho, Sender);
}

// The shared path of both action buttons. The order is focus, busy check, action; Abort from
// either check leaves the action unstarted and the flag as it was.
void TF_Print_Form5::runGuarded(const TNotifyEvent &action, QObject *Sender)
{
    // Take the focus from the field first, so that its exit handling runs before the action
    // reads the fields. A field that keeps the focus refused its value (a number out of range):
    // the action does not run.
    if (QWidget *active = focusWidget()) {
        // The focus is read again after clearing, since the field's exit handling runs inside this
        // call. For example, a TNumEdit limited to 1..10 and holding 50 keeps the focus, so the
        // same widget comes back and the action is dropped.
        active->clearFocus();
        if (focusWidget() == active)
            throw platform::Abort();
    }

    // One flag serves both buttons. An action that runs its own event loop, as a modal dialog
    // does, can let another click through; that click ends here.
    if (BotaoClicado)
        throw platform::Abort();

    BotaoClicado = true;
    // The destructor clears the flag on a normal return and also when the action throws; otherwise
    // one failed report would block both buttons from then on.
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{BotaoClicado};
    action(Sender);
}

void TF_Print_Form5::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window.
    // Skipping them ties FormShow to the program showing the form.
    if (!event->spontaneous())
        runHandler([this] { FormShow(); });
}

void TF_Print_Form5::FormShow() {}

// Reached through the default EventoVisualizaFilho; a handler given to setVisualizaHandler
// replaces this call.
void TF_Print_Form5::B_VisualizaClick(QObject *) {}

void TF_Print_Form5::B_ImprimeClick(QObject *) {}

void TF_Print_Form5::B_SairClick(QObject *)
{
    close();
}

void TF_Print_Form5::B_ConfiguraClick(QObject *)
{
    // Printer and dialog are made on first use and then kept, so choices made in one opening are
    // there in the next. The printer is made first because the dialog works on it through a plain
    // pointer.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    if (!PrintDialog1) {
        PrintDialog1 = new QPrintDialog(m_printer.get(), this);
        PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));
        PrintDialog1->setOption(QAbstractPrintDialog::PrintPageRange, true);
    }
    PrintDialog1->exec();
}

void TF_Print_Form5::FormKeyPress(QObject *, QChar &Key)
{
    if (Key == QChar(forms::enterKey) && forms::enterMovesOn(focusWidget())) {
        // Key is a reference: emptying it means the caller no longer sees an Enter. Other keys,
        // and an Enter that enterMovesOn declines, pass unchanged.
        Key = QChar();
        focusNextChild();
    }
}

// Goes straight to QWidget, skipping QDialog's handler, which is where those two keys get their
// dialog meaning.
void TF_Print_Form5::keyPressEvent(QKeyEvent *event)
{
    // Neither Esc nor Enter closes this form or clicks a default button.
    QWidget::keyPressEvent(event);
}

// Each entry names an object, a property and its Portuguese, Spanish and English texts; the empty
// name stands for the form. The Portuguese texts repeat those set while building, so a caption
// changed in one place must be changed in the other.
void TF_Print_Form5::buildTranslation()
{
    siLang_F_Print_Form5 = new platform::i18n::FormTranslation(this);
    siLang_F_Print_Form5->setObjectName(QStringLiteral("siLang_F_Print_Form5"));
    auto *t = siLang_F_Print_Form5;
    // B_Exportar has no entry: it keeps its Portuguese texts in every language.
    t->add(QString(), "windowTitle", QStringLiteral("Relatorio"), QStringLiteral("Reporte"),
           QStringLiteral("Report"));
    t->add(QStringLiteral("B_Visualiza"), "text", QStringLiteral("&Visualiza"), QStringLiteral("&Ver"),
           QStringLiteral("&View"));
    t->add(QStringLiteral("B_Imprime"), "text", QStringLiteral("&Imprime"), QStringLiteral("&Imprime"),
           QStringLiteral("&Print"));
    t->add(QStringLiteral("B_Envia"), "text", QStringLiteral("&Envia"), QStringLiteral("&Envia"),
           QStringLiteral("&Send"));
    t->add(QStringLiteral("B_Sair"), "text", QStringLiteral("&Sair"), QStringLiteral("&Salir"),
           QStringLiteral("E&xit"));
    t->add(QStringLiteral("B_Visualiza"), "toolTip", QStringLiteral("Exibir o relatório em vídeo"),
           QStringLiteral("Vea el informe en video"), QStringLiteral("View the report on video"));
    t->add(QStringLiteral("B_Imprime"), "toolTip", QStringLiteral("Imprimir o relatório"),
           QStringLiteral("Imprimir el informe"), QStringLiteral("Print the report"));
    t->add(QStringLiteral("B_Envia"), "toolTip", QStringLiteral("Enviar E-mail"),
           QStringLiteral("Enviar correo"), QStringLiteral("Send E-mail"));
    t->add(QStringLiteral("B_Sair"), "toolTip", QStringLiteral("Fechar a janela"),
           QStringLiteral("Cierre la ventana"), QStringLiteral("Close the window"));
    // Without a default dispatcher the form keeps its built texts until attachLanguageDispatcher
    // is called.
    if (auto *dispatcher = defaultLanguageDispatcher())
        t->attach(this, *dispatcher);
}

namespace {
// Not owned. QPointer turns null when the dispatcher is deleted, so a form built afterwards finds
// none rather than a dangling pointer.
QPointer<platform::i18n::LanguageDispatcher> g_defaultDispatcher;
}

// Affects forms constructed from now on; those already built keep what they were attached to.
void TF_Print_Form5::setDefaultLanguageDispatcher(platform::i18n::LanguageDispatcher *dispatcher)
{
    g_defaultDispatcher = dispatcher;
}

platform::i18n::LanguageDispatcher *TF_Print_Form5::defaultLanguageDispatcher()
{
    return g_defaultDispatcher.data();
}

void TF_Print_Form5::attachLanguageDispatcher(platform::i18n::LanguageDispatcher &dispatcher)
{
    siLang_F_Print_Form5->attach(this, dispatcher);
}

// Looks at neither the focus nor BotaoClicado; those checks apply only when the call comes from an
// action started by runGuarded.
void TF_Print_Form5::Preview(QObject *, platform::report::Report *Report)
{
    TF_Preview::showReport(Report, this);
}
