/*
 * Shows a report in a modal window with paging, zoom, search, printing, PDF saving and a menu that
 * the caller can extend. showReport builds the window and calls Execute, which attaches the report
 * to the viewer, waits for the window to close and detaches it. Layout starts when the page box
 * first gets the focus; the viewer's signals then update the box and status line. A line's key
 * goes from the viewer to the caller's handlers, through m_chaveMenu when the menu is used.
 * m_actions and m_callerActions match by index, so setActions replaces both together.
 */
#include "forms/print/U_Preview.h"

#include "forms/controls/NumEdit.h"
#include "forms/print/ReportPdf.h"
#include "platform/Error.h"
#include "platform/app/Application.h"
#include "platform/app/FormFont.h"
#include "platform/app/Placement.h"
#include "platform/app/SaveLocation.h"
#include "platform/output/FileNames.h"
#include "platform/format/Format.h"
#include "platform/report/Report.h"
#include "platform/report/viewer/ReportViewer.h"
#include "platform/report/viewer/ThumbnailStrip.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

// The preview opened last. showReport sets it and puts the earlier one back; the destructor clears
// it.
TF_Preview *F_Preview = nullptr;

using platform::app::guarded;
using platform::app::runHandler;
using platform::report::ZoomSetting;

namespace {

const QColor Navy(0x00, 0x00, 0x80);

// percentage counts only when setting is Percentage. text is both the caption in the list and what
// AdrockComboBox1Change searches by, so no two entries may share it.
struct ZoomEntry
{
    const char *text;
    ZoomSetting setting;
    int percentage;
};

// The zoom list, in order.
const ZoomEntry zoomTable[] = {
    {"Largura da Página", ZoomSetting::PageWidth, 0},
    {"Página Inteira", ZoomSetting::WholePage, 0},
    {"Tamanho Normal", ZoomSetting::Percentage, 100},
    {"10%", ZoomSetting::Percentage, 10},
    {"25%", ZoomSetting::Percentage, 25},
    {"50%", ZoomSetting::Percentage, 50},
    {"75%", ZoomSetting::Percentage, 75},
    {"100%", ZoomSetting::Percentage, 100},
    {"150%", ZoomSetting::Percentage, 150},
};

// The size is in pixels because the controls are placed at fixed pixel positions; a size in points
// would change with the screen's resolution and could outgrow them.
QFont formFont(int pixelSize, bool bold)
{
    QFont font = platform::app::formFont();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Painted back to front: the body covers the lower edge of the sheet going in, and the sheet
// coming out covers the body. Another order would change the picture.
QIcon printerIcon()
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // The half-pixel coordinates centre the one-pixel pen on whole pixels, which keeps the edges
    // sharp under antialiasing.
    p.drawRect(QRectF(6.5, 2.5, 11, 8)); // paper in
    p.setBrush(QColor(0xc0, 0xc0, 0xc0));
    p.drawRect(QRectF(2.5, 9.5, 19, 9)); // body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 15.5, 11, 6)); // paper out
    p.setBrush(Qt::green);
    p.drawEllipse(QPointF(18, 12), 1, 1);
    return QIcon(pixmap);
}

QToolButton *toolButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint,
                        const QIcon &icon, const QRect &geometry)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // A click leaves the focus where it was, so the keys go on working in the page box or the
    // pages.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(formFont(11, true));
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, Navy);
    button->setPalette(palette);
    button->setGeometry(geometry);
    return button;
}

// Only the left edge differs between the four buttons. With 25 pixels each they stand at 7 and 34,
// then at 98 and 125, and the page box fills 61 to 95 between the pairs.
QToolButton *pagingButton(QWidget *parent, const QString &name, const QString &hint,
                          QStyle::StandardPixmap icon, int left)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(left, 20, 25, 25);
    return button;
}

QFrame *groupPanel(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(geometry);
    return panel;
}

QLabel *navyLabel(QWidget *parent, const QString &name, const QString &caption, const QPoint &at)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Navy);
    label->setPalette(palette);
    label->move(at);
    return label;
}

} // namespace

// The toolbar is built first because it creates NumEdit1 and AdrockComboBox1, which the
// connections, event filters and tab order further down use. The viewer has to exist before the
// thumbnail strip that is built on it.
TF_Preview::TF_Preview(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    // setWindowFlags replaces the whole set, so the dialog type, title and close button are named
    // again next to the added minimize and maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setFont(formFont(11, false));
    resize(979, 692);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    buildToolBar();
    layout->addWidget(ToolBar1);

    ppViewer1 = new platform::report::ReportViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    // The page box is the first control to take the focus; Tab or a click reaches the pages,
    // where Up/Down move over the lines.
    ppViewer1->setFocusPolicy(Qt::StrongFocus);
    ppViewer1->setFrameShape(QFrame::NoFrame);
    ppViewer1->setDeadSpace(30);
    ppViewer1->setZoomPercentage(100);
    // Comes after the percentage so that page width is the zoom in force, matching the first list
    // entry that FormShow selects.
    ppViewer1->setZoomSetting(ZoomSetting::PageWidth);
    ppThumbnails = new platform::report::ThumbnailStrip(ppViewer1, this);
    ppThumbnails->setObjectName(QStringLiteral("ppThumbnails"));
    auto *pages = new QHBoxLayout;
    pages->setSpacing(0);
    pages->addWidget(ppThumbnails);
    pages->addWidget(ppViewer1, 1);
    layout->addLayout(pages, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    layout->addWidget(Panel1);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setFont(formFont(11, true));
    L_Status->setGeometry(11, 0, 600, 15);

    buildMenu();

    connect(ppViewer1, &platform::report::ReportViewer::pageChanged, this,
            guarded([this] { ppViewer1PageChange(); }));
    connect(ppViewer1, &platform::report::ReportViewer::statusChanged, this,
            guarded([this] { ppViewer1StatusChange(); }));
    connect(NumEdit1, &TNumEdit::exited, this, guarded([this] { NumEdit1Exit(); }));
    // eventFilter sees the events of these three controls before they do; the paging keys, the
    // line keys and the start of the layout depend on it.
    NumEdit1->installEventFilter(this);
    ppViewer1->installEventFilter(this);
    AdrockComboBox1->installEventFilter(this);
    // Each call links one pair, so together they give page box, zoom list, pages.
    setTabOrder(NumEdit1, AdrockComboBox1);
    setTabOrder(AdrockComboBox1, ppViewer1);
    connect(ppViewer1, &platform::report::ReportViewer::keyActivated, this,
            guarded([this](const QString &key) { runDoubleClick(key); }));
}

TF_Preview::~TF_Preview()
{
    // Cleared only when it still points here: destroying another preview must not lose the current
    // one.
    if (F_Preview == this)
        F_Preview = nullptr;
}

// Positions are fixed and relative to each parent. The buttons end at 65, 130 and 210, the
// separator at 218, and Panel4 starts there, so widening one means moving those to its right.
void TF_Preview::buildToolBar()
{
    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);
    ToolBar1->setFrameShape(QFrame::NoFrame);

    B_Sair = toolButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                        QStringLiteral("Fechar a janela"),
                        style()->standardIcon(QStyle::SP_DialogCloseButton), QRect(0, 2, 65, 50));
    B_Imprime = toolButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                           QStringLiteral("Imprimir o relatório"), printerIcon(), QRect(65, 2, 65, 50));
    B_SalvarPdf = toolButton(ToolBar1, QStringLiteral("B_SalvarPdf"), QStringLiteral("Salvar &PDF"),
                             QStringLiteral("Salvar o relatório em PDF (Ctrl+S)"),
                             style()->standardIcon(QStyle::SP_DialogSaveButton), QRect(130, 2, 80, 50));
    ToolButton7 = new QFrame(ToolBar1);
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton7->setFrameShape(QFrame::VLine);
    ToolButton7->setFrameShadow(QFrame::Sunken);
    ToolButton7->setGeometry(210, 2, 8, 50);

    Panel4 = new QFrame(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setGeometry(218, 2, 543, 50);

    Panel2 = groupPanel(Panel4, QStringLiteral("Panel2"), QRect(0, 0, 155, 49));
    Label2 = navyLabel(Panel2, QStringLiteral("Label2"), QStringLiteral("Paginação"), QPoint(7, 3));
    SpeedButton3 = pagingButton(Panel2, QStringLiteral("SpeedButton3"), QStringLiteral("Primeira página"),
                                QStyle::SP_MediaSkipBackward, 7);
    SpeedButton4 = pagingButton(Panel2, QStringLiteral("SpeedButton4"), QStringLiteral("Página anterior"),
                                QStyle::SP_MediaSeekBackward, 34);
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setGeometry(61, 19, 34, 24);
    NumEdit1->setAlignment(Qt::AlignHCenter);
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setFont(formFont(13, true));
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setValue(1);
    SpeedButton5 = pagingButton(Panel2, QStringLiteral("SpeedButton5"), QStringLiteral("Próxima página"),
                                QStyle::SP_MediaSeekForward, 98);
    SpeedButton6 = pagingButton(Panel2, QStringLiteral("SpeedButton6"), QStringLiteral("Última página"),
                                QStyle::SP_MediaSkipForward, 125);

    Panel3 = groupPanel(Panel4, QStringLiteral("Panel3"), QRect(158, 0, 138, 49));
    Label3 = navyLabel(Panel3, QStringLiteral("Label3"), QStringLiteral("Zoom"), QPoint(7, 3));
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->setGeometry(7, 21, 124, 22);
    // Filled in table order, so index 0 is the page-width entry.
    for (const ZoomEntry &entry : zoomTable)
        AdrockComboBox1->addItem(QString::fromUtf8(entry.text));

    PanelLocalizar = groupPanel(Panel4, QStringLiteral("PanelLocalizar"), QRect(299, 0, 240, 49));
    navyLabel(PanelLocalizar, QStringLiteral("LabelLocalizar"), QStringLiteral("Localizar (Ctrl+F)"), QPoint(7, 3));
    E_Localizar = new QLineEdit(PanelLocalizar);
    E_Localizar->setObjectName(QStringLiteral("E_Localizar"));
    E_Localizar->setGeometry(7, 21, 226, 22);
    E_Localizar->setPlaceholderText(QStringLiteral("classificação ou descrição"));
    E_Localizar->setToolTip(QStringLiteral("Localizar uma conta: Enter vai à próxima linha que a tem"));
    connect(E_Localizar, &QLineEdit::returnPressed, this, guarded([this] { LocalizarNext(); }));

    connect(B_Sair, &QToolButton::clicked, this, guarded([this](bool) { B_SairClick(); }));
    connect(B_Imprime, &QToolButton::clicked, this, guarded([this](bool) { B_ImprimeClick(); }));
    connect(B_SalvarPdf, &QToolButton::clicked, this, guarded([this](bool) { B_SalvarPdfClick(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, guarded([this](bool) { SpeedButton3Click(); }));
    connect(SpeedButton4, &QToolButton::clicked, this, guarded([this](bool) { SpeedButton4Click(); }));
    connect(SpeedButton5, &QToolButton::clicked, this, guarded([this](bool) { SpeedButton5Click(); }));
    connect(SpeedButton6, &QToolButton::clicked, this, guarded([this](bool) { SpeedButton6Click(); }));
    // Selecting by code does not count as a change; only the user's choice does.
    connect(AdrockComboBox1, &QComboBox::activated, this, guarded([this](int) { AdrockComboBox1Change(); }));
}

void TF_Preview::buildMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](const QString &name, const QString &caption, const QKeySequence &shortcut) {
        QAction *action = PopupMenu1->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        addAction(action); // the shortcut works anywhere in the window, menu closed
        return action;
    };
    Imprime1 =
        item(QStringLiteral("Imprime1"), QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    // The caller's entries join the menu here, after "Imprime" and before "Salvar PDF" (setActions).
    SalvarPdf1 =
        item(QStringLiteral("SalvarPdf1"), QStringLiteral("Salvar PDF"), QKeySequence(Qt::CTRL | Qt::Key_S));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Irparapgina1 = item(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                        QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = item(QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    N3 = PopupMenu1->addSeparator();
    N3->setObjectName(QStringLiteral("N3"));
    // The shortcut takes Escape before QDialog's own handling of the key, so leaving by keyboard
    // follows the same path as the button: Sair1Click, B_Sair, close().
    Sair1 = item(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));

    // Created once and kept out of the menu until openMenu gives it a text and a place. It runs on
    // m_chaveMenu, the key the menu was opened for.
    m_lineAction = new QAction(this);
    m_lineAction->setObjectName(QStringLiteral("lineAction"));
    connect(m_lineAction, &QAction::triggered, this, guarded([this](bool) { runDoubleClick(m_chaveMenu); }));
    auto *localizar = new QAction(this);
    localizar->setObjectName(QStringLiteral("Localizar1"));
    localizar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    addAction(localizar);
    connect(localizar, &QAction::triggered, this, guarded([this](bool) {
                E_Localizar->setFocus(Qt::ShortcutFocusReason);
                // With the old text selected, typing replaces the previous search.
                E_Localizar->selectAll();
            }));
    // The menu from the keyboard, wherever the focus is.
    m_menuKey = new QAction(this);
    m_menuKey->setShortcuts({QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
    addAction(m_menuKey);
    connect(m_menuKey, &QAction::triggered, this, guarded([this](bool) { openMenuFromKeyboard(); }));

    connect(Imprime1, &QAction::triggered, this, guarded([this](bool) { Imprime1Click(); }));
    connect(SalvarPdf1, &QAction::triggered, this, guarded([this](bool) { B_SalvarPdf->click(); }));
    connect(Irparapgina1, &QAction::triggered, this, guarded([this](bool) { Irparapgina1Click(); }));
    connect(Zoom1, &QAction::triggered, this, guarded([this](bool) { Zoom1Click(); }));
    connect(Sair1, &QAction::triggered, this, guarded([this](bool) { Sair1Click(); }));
}

// Can be called again: the previous entries are dropped and the new ones take their place. Menu
// entry i belongs to m_actions[i], which openMenu and doubleClickIndex count on.
void TF_Preview::setActions(QList<PreviewAction> actions)
{
    // The slots of the old entries hold an index into m_actions, so these entries must go before
    // the list is replaced; one left behind would run whichever action now has its number.
    for (QAction *entry : std::as_const(m_callerActions)) {
        PopupMenu1->removeAction(entry);
        removeAction(entry);
        delete entry;
    }
    m_callerActions.clear();
    m_actions = std::move(actions);
    for (qsizetype i = 0; i < m_actions.size(); ++i) {
        const PreviewAction &action = m_actions.at(i);
        auto *entry = new QAction(action.caption, this);
        entry->setShortcut(action.shortcut);
        entry->setCheckable(action.checkable);
        entry->setChecked(action.checked);
        // Each entry goes directly before "Salvar PDF", and so after the one inserted before it:
        // the menu keeps the order of the list.
        PopupMenu1->insertAction(SalvarPdf1, entry);
        addAction(entry); // the shortcut works anywhere in the window, menu closed
        const bool switches = action.checkable;
        // The slot looks the action up by index when it fires. enabled is asked again at that
        // point because a shortcut can fire without openMenu having refreshed the entry.
        connect(entry, &QAction::triggered, this, guarded([this, i, switches](bool checked) {
                    const PreviewAction &a = m_actions.at(i);
                    if (!a.handler || (a.enabled && !a.enabled(m_chaveMenu)))
                        return;
                    a.handler(m_chaveMenu, checked);
                    // A plain action ends with its handler. Only a checkable one goes on to lay
                    // the report out again with the new choice.
                    if (!switches)
                        return;
                    // The report is laid out again; the viewer follows the new pages.
                    if (platform::report::Report *report = ppViewer1->report())
                        report->startGeneration();
                    // Marks the layout as started, so that entering the page box later does not
                    // start another.
                    Executed = true;
                }));
        m_callerActions << entry;
    }
    // Its place depends on the entries just replaced; openMenu inserts it again when a line has
    // been picked.
    PopupMenu1->removeAction(m_lineAction);
}

// The first action that is marked and has a handler wins, and further marked ones are ignored. The
// index fits m_callerActions too; -1 means that lines have no action.
qsizetype TF_Preview::doubleClickIndex() const
{
    for (qsizetype i = 0; i < m_actions.size(); ++i)
        if (m_actions.at(i).onDoubleClick && m_actions.at(i).handler)
            return i;
    return -1;
}

// Shared by the viewer's keyActivated, Enter on the highlighted line and the menu's line entry. An
// empty key means no line, and then nothing runs.
void TF_Preview::runDoubleClick(const QString &key)
{
    const qsizetype i = doubleClickIndex();
    if (key.isEmpty() || i < 0)
        return;
    const PreviewAction &action = m_actions.at(i);
    if (action.enabled && !action.enabled(key))
        return;
    action.handler(key, false);
}

// The caption must match exactly, including any & in it. With duplicates the first is returned,
// without a match nullptr; the window's own entries are not searched.
QAction *TF_Preview::callerAction(const QString &caption) const
{
    for (QAction *entry : m_callerActions)
        if (entry->text() == caption)
            return entry;
    return nullptr;
}

void TF_Preview::Execute(platform::report::Report *Report)
{
    // Attached before exec(), because showing the window focuses the page box, and NumEdit1Enter
    // asks the viewer for the report to lay out.
    ppViewer1->setReport(Report);
    setWindowState(windowState() | Qt::WindowMaximized);
    // exec() runs an event loop in which the window or the report may be destroyed. Both pointers
    // turn null in that case, and the steps after it check them.
    QPointer<TF_Preview> self(this);
    QPointer<platform::report::Report> report(Report);
    // The pages after the first are laid out while the window shows; a failure there is reported
    // as any handler's.
    const QMetaObject::Connection failed =
        Report
            ? connect(Report, &platform::report::Report::generationFailed, this, guarded([report] {
                          // The stored failure is thrown again inside guarded, so it takes the
                          // same way as an exception from any other slot.
                          if (std::exception_ptr failure = report ? report->takeGenerationFailure() : nullptr)
                              std::rethrow_exception(failure);
                      }))
            : QMetaObject::Connection();
    exec();
    // The report can outlive this showing. Without this a later Execute with the same report would
    // add a second connection, and the slot would run twice for one failure.
    disconnect(failed);
    // Closed before the layout ended: the rest is not laid out for nobody.
    if (report)
        report->cancelGeneration();
    // The report stays the caller's, who may destroy it after this returns, so the viewer must not
    // keep it.
    if (self)
        ppViewer1->setReport(nullptr);
}

// Returns when the user has closed the window, which is then deleted. Report may be null: the
// title stays plain and Execute connects nothing.
void TF_Preview::showReport(platform::report::Report *Report, QWidget *parent, QList<PreviewAction> actions,
                            std::function<QString()> fileName)
{
    QPointer<TF_Preview> window = new TF_Preview(parent);
    // A preview opened from another one (the analysis from the statement's) hands F_Preview back.
    QPointer<TF_Preview> previous = F_Preview;
    F_Preview = window;
    window->setActions(std::move(actions));
    window->setFileName(std::move(fileName));
    // The window names its report, as its PDF does ("Visualização – Razão da Conta 3.1.01 – …").
    if (Report && !Report->documentTitle().trimmed().isEmpty())
        window->setWindowTitle(QStringLiteral("Visualização – ") + Report->documentTitle().trimmed());
    struct Release
    {
        QPointer<TF_Preview> &window;
        QPointer<TF_Preview> &previous;
        // Runs also when Execute throws. With preview B opened from A, F_Preview goes from A to B,
        // to null when B is deleted, and back to A. If A has gone meanwhile, previous is null and
        // F_Preview stays so.
        ~Release()
        {
            delete window; // the destructor clears F_Preview
            if (!F_Preview)
                F_Preview = previous;
        }
    } release{window, previous};
    window->Execute(Report);
}

void TF_Preview::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, as when a minimized window is restored.
    // They must not count as a new showing, or the layout would start again.
    if (!event->spontaneous()) {
        // Reset before the focus is set, because the page box's focus event reads this flag.
        m_enteredThisShowing = false;
        runHandler([this] { FormShow(); });
        NumEdit1->setFocus();
    }
    QDialog::showEvent(event);
}

void TF_Preview::FormShow()
{
    // Lets the first entry into the page box start a layout for this showing.
    Executed = false;
    // Setting the index by code does not emit activated, so this changes only what the list shows
    // and not the viewer's zoom.
    AdrockComboBox1->setCurrentIndex(0);
}

// Starts the layout once per showing. Executed is set after startGeneration, so if that throws,
// the next entry tries again; without a report it is set all the same.
void TF_Preview::NumEdit1Enter()
{
    if (Executed)
        return;
    // The viewer follows every generation of its report: the first page shows once laid out.
    if (platform::report::Report *report = ppViewer1->report())
        report->startGeneration();
    Executed = true;
}

// Runs when the box loses the focus and also on Enter, which leaves the focus in place.
void TF_Preview::NumEdit1Exit()
{
    namespace fmt = platform::format;
    // A number past the last page goes to the last page, also one too large for an integer.
    const double value = std::clamp(NumEdit1->Value(), double(INT_MIN), double(INT_MAX));
    // The clamp keeps the conversion within int: 99999999999 arrives as 2147483647.
    ppViewer1->gotoPage(fmt::strToInt(fmt::floatToStr(value)));
    // The box shows the page shown, also when the number asked for was past the last page.
    NumEdit1->setValue(ppViewer1->absolutePageNo());
}

// Serves both the page box and the pages through eventFilter, so the same keys scroll the report
// from either. Keys not listed do nothing here.
void TF_Preview::NumEdit1KeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    QScrollBar *vertical = ppViewer1->verticalScrollBar();
    QScrollBar *horizontal = ppViewer1->horizontalScrollBar();
    // The keypad bit is masked out so that Ctrl+Home on the numeric keypad counts as well.
    // Ctrl+Shift+Home does not, and moves within the page.
    const bool onlyCtrl = (Shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit();
        break;
    case Qt::Key_PageUp:
        if (vertical->value() == 0) {
            // At the top of the first page there is no page before to go to.
            if (ppViewer1->absolutePageNo() > 1) {
                ppViewer1->priorPage();
                // Going backwards continues at the bottom of the page before. The maximum is read
                // after the change because it belongs to the page now shown.
                vertical->setValue(vertical->maximum());
            }
        } else {
            // The scroll bar limits the value to its range. At 30 with a single step of 20, 30 -
            // 200 stops at 0, and only the next Page Up changes the page.
            vertical->setValue(vertical->value() - 10 * vertical->singleStep());
        }
        break;
    case Qt::Key_PageDown:
        if (vertical->value() == vertical->maximum()) {
            // The next page may not be laid out yet: the viewer lays it out, or stays on the last.
            const int shown = ppViewer1->absolutePageNo();
            ppViewer1->nextPage();
            // Comparing page numbers tells whether there was a next page. On the last one the view
            // stays at the bottom instead of jumping to its top.
            if (ppViewer1->absolutePageNo() != shown)
                vertical->setValue(0);
        } else {
            vertical->setValue(vertical->value() + 10 * vertical->singleStep());
        }
        break;
    case Qt::Key_End:
        // Ctrl+End goes to the last page, End alone to the bottom of the page shown; Home works
        // the same way towards the start.
        if (onlyCtrl)
            ppViewer1->lastPage();
        else
            vertical->setValue(vertical->maximum());
        break;
    case Qt::Key_Home:
        if (onlyCtrl)
            ppViewer1->firstPage();
        else
            vertical->setValue(0);
        break;
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        break;
    case Qt::Key_Up:
        vertical->setValue(vertical->value() - vertical->singleStep());
        break;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        break;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + vertical->singleStep());
        break;
    default:
        break;
    }
}

void TF_Preview::ppViewer1PageChange()
{
    // Keeps the box in step when the page changes by other means, such as the buttons or the
    // paging keys.
    NumEdit1->setValue(ppViewer1->absolutePageNo());
}

void TF_Preview::ppViewer1StatusChange()
{
    L_Status->setText(ppViewer1->status());
}

void TF_Preview::SpeedButton3Click()
{
    ppViewer1->firstPage();
}

void TF_Preview::SpeedButton4Click()
{
    ppViewer1->priorPage();
}

void TF_Preview::SpeedButton5Click()
{
    ppViewer1->nextPage();
}

void TF_Preview::SpeedButton6Click()
{
    ppViewer1->lastPage();
}

// The chosen caption is looked up in zoomTable: "75%" sets 75 percent, "Página Inteira" a fitting
// mode. "Tamanho Normal" and "100%" have the same effect.
void TF_Preview::AdrockComboBox1Change()
{
    const QString text = AdrockComboBox1->currentText();
    for (const ZoomEntry &entry : zoomTable) {
        if (text != QString::fromUtf8(entry.text))
            continue;
        if (entry.setting == ZoomSetting::Percentage)
            ppViewer1->setZoomPercentage(entry.percentage);
        else
            ppViewer1->setZoomSetting(entry.setting);
        break;
    }
    // With the focus back in the page box, the arrow keys scroll the page again instead of
    // changing the zoom.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::B_ImprimeClick()
{
    ppViewer1->print();
}

// The name comes from the caller's function, else the report's title, else its document name, and
// "Relatorio" if nothing is left after fileNamePart. The function is called at each save, so the
// name can follow what the report shows by then.
QString TF_Preview::proposedFileName() const
{
    QString name = m_fileName ? m_fileName() : QString();
    if (name.trimmed().isEmpty())
        if (const platform::report::Report *report = ppViewer1->report())
            name = report->documentTitle().trimmed().isEmpty() ? report->documentName() : report->documentTitle();
    name = platform::output::fileNamePart(name);
    return (name.isEmpty() ? QStringLiteral("Relatorio") : name) + QStringLiteral(".pdf");
}

// Cancelling the file dialog ends silently, cancelling the writing shows in the status line, and a
// platform::Error gives a warning. Other exceptions go on to the guarded slot.
void TF_Preview::B_SalvarPdfClick()
{
    platform::report::Report *report = ppViewer1->report();
    if (!report)
        return;
    platform::app::SaveDialogs::Request request;
    request.title = QStringLiteral("Salvar PDF");
    request.defaultSuffix = QStringLiteral("pdf");
    request.filter = QStringLiteral("Documento PDF (*.pdf)");
    request.fileName = proposedFileName();
    request.confirmOverwrite = true; // nothing else asks before the file is replaced
    const QString arquivo = platform::app::askSaveFileName(request, this);
    if (arquivo.isEmpty())
        return;
    try {
        if (!writeReportPdf(*report, arquivo, this)) {
            L_Status->setText(QStringLiteral("Gravação cancelada: o PDF não foi gravado."));
            return;
        }
    } catch (const platform::Error &e) {
        platform::app::messages().warning(e.message(), this);
        return;
    }
    // Reached only after the whole file has been written.
    L_Status->setText(QStringLiteral("PDF gravado em %1").arg(QDir::toNativeSeparators(arquivo)));
}

void TF_Preview::B_SairClick()
{
    close();
}

void TF_Preview::Imprime1Click()
{
    // Goes through the button, as click() does nothing while a button is disabled; disabling
    // B_Imprime thus stops the menu entry too.
    B_Imprime->click();
}

void TF_Preview::Irparapgina1Click()
{
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::Zoom1Click()
{
    AdrockComboBox1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::markFocus(QFrame *group, bool focused)
{
    // Where the focus went shows on the group's frame: a plain box in the highlight colour.
    QPalette palette = group->palette();
    // A plain frame is drawn in WindowText, so this colours the box. The group's label stays navy
    // because navyLabel set that colour on the label itself. Without focus the colour comes from a
    // fresh default palette.
    palette.setColor(QPalette::WindowText,
                     focused ? palette.color(QPalette::Highlight) : QPalette().color(QPalette::WindowText));
    group->setPalette(palette);
    group->setFrameStyle(focused ? QFrame::Box | QFrame::Plain : QFrame::Panel | QFrame::Sunken);
    group->setLineWidth(focused ? 2 : 1);
}

// Keeps no position of its own: each Enter hands the same text to the viewer's find. Blank text is
// ignored, and a text that is not found is named in the status line.
void TF_Preview::LocalizarNext()
{
    const QString what = E_Localizar->text().trimmed();
    if (what.isEmpty())
        return;
    if (!ppViewer1->find(what))
        L_Status->setText(QStringLiteral("Não encontrado: %1").arg(what));
}

void TF_Preview::Sair1Click()
{
    B_Sair->click();
}

void TF_Preview::contextMenuEvent(QContextMenuEvent *event)
{
    // A request from the keyboard has no useful pointer position, so it takes the highlighted line
    // instead of the one under the mouse.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        openMenuFromKeyboard();
        return;
    }
    // The line under the pointer.
    openMenu(ppViewer1->keyAt(ppViewer1->mapFrom(this, event->pos())),
             platform::app::menuPosition(*event, ppViewer1));
}

void TF_Preview::openMenuFromKeyboard()
{
    // Under the highlighted line while it is in view; else over the control with the focus.
    const QRect line = ppViewer1->currentRect();
    // With no focused control in the window, the viewer serves as the anchor.
    QWidget *focus = focusWidget() ? focusWidget() : ppViewer1;
    // The menu opens at the line's lower edge, moved right by its height. A line at x 40, y 100
    // and 16 high has its bottom left at (40, 115), which gives (56, 115). An empty rectangle
    // means no line is highlighted.
    const QPoint at = !line.isEmpty() && ppViewer1->rect().contains(line.bottomLeft())
                          ? ppViewer1->mapToGlobal(line.bottomLeft() + QPoint(line.height(), 0))
                          : focus->mapToGlobal(focus->rect().center());
    openMenu(ppViewer1->currentKey(), at);
}

void TF_Preview::openMenu(const QString &key, const QPoint &globalPos)
{
    if (PopupMenu1->isVisible())
        return; // the Menu key arrives as a key and as a context-menu request
    // Kept in a member because popup() returns at once and the chosen entry's slot runs later.
    m_chaveMenu = key;
    // Each entry with an enabled test is set for this line; those without one keep their state.
    for (qsizetype i = 0; i < m_actions.size(); ++i)
        if (m_actions.at(i).enabled)
            m_callerActions.at(i)->setEnabled(m_actions.at(i).enabled(m_chaveMenu));
    const qsizetype line = doubleClickIndex();
    bool named = false;
    if (line >= 0 && !key.isEmpty()) {
        const PreviewAction &action = m_actions.at(line);
        // The line entry shows only for a line its action accepts; an action without a test
        // accepts every line.
        named = !action.enabled || action.enabled(key);
        const QString name = action.lineName ? action.lineName(key) : QString();
        m_lineAction->setText(action.caption + QLatin1Char(' ') + (name.isEmpty() ? key : name));
    }
    // In the menu only while it names a line, after the entry it runs.
    PopupMenu1->removeAction(m_lineAction);
    m_lineAction->setVisible(named);
    if (named)
        PopupMenu1->insertAction(line + 1 < m_callerActions.size() ? m_callerActions.at(line + 1) : SalvarPdf1,
                                 m_lineAction);
    PopupMenu1->popup(globalPos);
}

void TF_Preview::stepLine(int step)
{
    // True means the highlight moved within the page, and nothing more is needed.
    if (ppViewer1->moveCurrent(step))
        return;
    // Past the page's last line, the next page's first; before its first, the previous page's last.
    const int shown = ppViewer1->absolutePageNo();
    if (step > 0)
        ppViewer1->nextPage();
    else
        ppViewer1->priorPage();
    // The page did not change, so this is an end of the report and the highlight stays where it
    // was.
    if (ppViewer1->absolutePageNo() == shown)
        return;
    ppViewer1->setCurrent(step > 0 ? 0 : ppViewer1->lineCount() - 1);
}

// Returning true consumes the event, false lets the control handle it as well. The zoom list and
// the viewer are dealt with first; what follows the NumEdit1 test concerns the page box alone.
bool TF_Preview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == AdrockComboBox1 && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Opening the drop-down takes the focus from the list box itself, so the mark stays while
        // its view is visible.
        markFocus(Panel3, event->type() == QEvent::FocusIn || AdrockComboBox1->view()->isVisible());
        return false;
    }
    if (watched == ppViewer1 && event->type() == QEvent::FocusIn && ppViewer1->current() < 0 &&
        (static_cast<QFocusEvent *>(event)->reason() == Qt::TabFocusReason ||
         static_cast<QFocusEvent *>(event)->reason() == Qt::BacktabFocusReason)) {
        // Reached with Tab: the first line in view is highlighted, so the keys have a start.
        ppViewer1->moveCurrent(1);
        return false;
    }
    if (watched == ppViewer1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            runHandler([&] { stepLine(key->key() == Qt::Key_Down ? 1 : -1); });
            // Consumed, so that the viewer does not also scroll by its own handling of the arrow.
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Without a highlighted line the key is empty and runDoubleClick does nothing.
            runHandler([&] { runDoubleClick(ppViewer1->currentKey()); });
            return true;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Right:
            // Paged as from the page box.
            runHandler([&] { NumEdit1KeyDown(key->key(), key->modifiers()); });
            return true;
        default:
            return false;
        }
    }
    if (watched != NumEdit1)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ContextMenu:
        // The Menu key opens the window's menu, not the page box's edit menu.
        if (static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
            runHandler([this] { openMenuFromKeyboard(); });
            return true;
        }
        break;
    case QEvent::FocusIn: {
        // The first focus of a showing enters, however it arrives; later, a return to the window
        // (after a message box, say) is no new entry: a failed generation is not retried in a loop.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (m_enteredThisShowing && (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason))
            break;
        // Set before the layout starts: if that fails with a message box, the focus coming back
        // from it finds the flag set and does not start another attempt.
        m_enteredThisShowing = true;
        runHandler([this] { NumEdit1Enter(); });
        break;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        runHandler([&] { NumEdit1KeyDown(key->key(), key->modifiers()); });
        // The key is not consumed, so the box still takes digits and moves its own cursor.
        break;
    }
    case QEvent::ShortcutOverride:
        // The menu's Ctrl+Z goes to the zoom list, not to the edit's undo.
        if (static_cast<QKeyEvent *>(event)->keyCombination() == QKeyCombination(Qt::CTRL | Qt::Key_Z)) {
            // If the box accepted the override, Qt would deliver Ctrl+Z to it as a plain key
            // press. Ignored here and kept from the box, it reaches the shortcut of Zoom1.
            event->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}
