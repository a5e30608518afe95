/*
 * Creates the widgets that lookup dialogs are assembled from, runs a dialog modally and refuses
 * overlong search words. The make functions give each main widget a fixed or passed object name
 * and a Qt parent that owns it, and return plain structs of pointers that own nothing.
 * makeOkCancelStrip builds on makeToolBarStrip and makeToolButton. runModal spins its own event
 * loop and copes with a dialog that closes during show() or is deleted while it runs.
 */
#include "lookup/LookupWidgets.h"

#include "lookup/SearchStatement.h"
#include "platform/Error.h"
#include "platform/app/Placement.h"
#include "platform/app/Seams.h"
#include "platform/app/WhitePanel.h"

#include <QAction>
#include <QDialog>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace lookup {

ToolBarStrip makeToolBarStrip(QWidget *parent, const QString &toolBarName)
{
    ToolBarStrip s;
    s.panel = new QFrame(parent);
    s.panel->setObjectName(QStringLiteral("Panel_ToolBar"));
    s.panel->setMinimumHeight(37);
    // The fixed vertical policy holds the strip at its size hint, with 37 as the floor, so it
    // grows with taller buttons but takes no spare height from the grid.
    s.panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    platform::app::makeWhite(s.panel);
    auto *column = new QVBoxLayout(s.panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    s.spacer = new QWidget(s.panel);
    s.spacer->setObjectName(QStringLiteral("Panel_TopToolBar"));
    s.spacer->setFixedHeight(5);
    platform::app::makeWhite(s.spacer);
    column->addWidget(s.spacer);

    s.toolBar = new QWidget(s.panel);
    s.toolBar->setObjectName(toolBarName);
    platform::app::makeWhite(s.toolBar);
    s.buttons = new QHBoxLayout(s.toolBar);
    s.buttons->setContentsMargins(0, 0, 0, 0);
    s.buttons->setSpacing(0);
    // With the stretch of 1 the tool bar gets what the 5-pixel band and the bevel leave of the
    // strip's height.
    column->addWidget(s.toolBar, 1);

    s.bevel = new QFrame(s.panel);
    s.bevel->setObjectName(QStringLiteral("Bevel_Panel"));
    s.bevel->setFrameShape(QFrame::HLine);
    s.bevel->setFrameShadow(QFrame::Sunken);
    column->addWidget(s.bevel);
    return s;
}

// The parent must not be null, since the icon is taken from its style.
QToolButton *makeToolButton(QWidget *parent, const QString &name, const QString &caption,
                            QStyle::StandardPixmap picture, int width, bool textUnderIcon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setAutoRaise(true);
    b->setIcon(parent->style()->standardIcon(picture));
    b->setIconSize(QSize(16, 16));
    b->setToolButtonStyle(textUnderIcon ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, QColor(0x00, 0x00, 0x80));
    b->setPalette(p);
    // The stored width, or more when the caption needs it.
    b->setMinimumSize(width, 26);
    // Fixed stops the layout from stretching the button past its size hint, with the minimum as
    // the floor: for a width of 60, a hint of 45 gives 60 and a hint of 82 can give 82.
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return b;
}

ToolBarStrip makeOkCancelStrip(QWidget *parent, const QString &toolBarName, int buttonWidth,
                               bool textUnderIcon)
{
    ToolBarStrip strip = makeToolBarStrip(parent, toolBarName);
    strip.ok = makeToolButton(strip.toolBar, QStringLiteral("B_OK"), QStringLiteral("&OK"),
                              QStyle::SP_DialogOkButton, buttonWidth, textUnderIcon);
    strip.cancel = makeToolButton(strip.toolBar, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                                  QStyle::SP_DialogCancelButton, buttonWidth, textUnderIcon);
    strip.buttons->addWidget(strip.ok);
    strip.buttons->addWidget(strip.cancel);
    // The divider comes last, so whatever a dialog appends to `buttons` stands to its right.
    strip.buttons->addWidget(makeDivider(strip.toolBar));
    return strip;
}

QFrame *makeDivider(QWidget *parent)
{
    auto *d = new QFrame(parent);
    d->setFrameShape(QFrame::VLine);
    d->setFrameShadow(QFrame::Sunken);
    return d;
}

QTableView *makeGrid(QWidget *parent, const QString &name)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(true);
    grid->setShowGrid(true);
    // With the view's own sorting off, a title click does not reorder the rows; the click is still
    // signalled, and a dialog can act on it.
    grid->setSortingEnabled(false);
    QHeaderView *titles = grid->horizontalHeader();
    // The header emits sectionClicked only while its sections are clickable, and the dialog's
    // title clicks depend on that signal.
    titles->setSectionsClickable(true);
    titles->setHighlightSections(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setSortIndicatorShown(false);
    titles->setStretchLastSection(true);
    QFont bold = titles->font();
    bold.setBold(true);
    titles->setFont(bold);
    // The row height follows the font: a font 16 pixels high gives rows of 22.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    return grid;
}

GridMenu makeGridMenu(QWidget *parent, const QString &searchCaption)
{
    GridMenu m;
    m.menu = new QMenu(parent);
    m.menu->setObjectName(QStringLiteral("PopupMenu1"));
    m.search = m.menu->addAction(searchCaption);
    m.search->setObjectName(QStringLiteral("Pesquisar1"));
    m.search->setShortcut(QKeySequence(Qt::Key_F3));
    m.separator = m.menu->addSeparator();
    m.separator->setObjectName(QStringLiteral("N1"));
    m.ok = m.menu->addAction(QStringLiteral("OK"));
    m.ok->setObjectName(QStringLiteral("OK1"));
    m.ok->setShortcut(QKeySequence(Qt::Key_Return));
    m.cancel = m.menu->addAction(QStringLiteral("Cancela"));
    m.cancel->setObjectName(QStringLiteral("Cancela1"));
    m.cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    // The widget context keeps these shortcuts from acting across the whole window. Enter also
    // belongs to the search panel's menu, so the item it triggers has to depend on where the focus
    // is.
    for (QAction *a : {m.search, m.ok, m.cancel})
        a->setShortcutContext(Qt::WidgetShortcut);
    return m;
}

QAction *addEnterItem(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(name);
    item->setShortcut(QKeySequence(Qt::Key_Return));
    item->setShortcutContext(Qt::WidgetShortcut);
    return item;
}

int runModal(QDialog *dialog)
{
    QPointer<QDialog> guard(dialog);
    // Clears the result of an earlier run, so a reused dialog that ends without finishing does not
    // report an old acceptance.
    dialog->setResult(QDialog::Rejected);
    dialog->setWindowModality(Qt::ApplicationModal);
    // Set by the handler below because a quit() issued before exec() has no effect; without the
    // flag, a dialog that closes inside show() could leave the loop waiting for a signal already
    // sent.
    bool finished = false;
    QEventLoop loop;
    const auto connection = QObject::connect(dialog, &QDialog::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // A dialog deleted while it is open may never emit finished, so its destruction ends the loop
    // too.
    const auto gone = QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    platform::app::placeOnAnchor(dialog);
    dialog->show();
    // Waits only if the dialog is still open, still exists and is really on screen; otherwise
    // nothing would be left to end the loop.
    if (!finished && guard && dialog->isVisible())
        loop.exec(QEventLoop::DialogExec);
    QObject::disconnect(connection);
    QObject::disconnect(gone);
    // The guard is null once the dialog has been deleted, and that counts as a cancel.
    return guard ? dialog->result() : int(QDialog::Rejected);
}

// The length is measured on the result of trimControl, and a word of exactly maxSearchWordLength
// passes. On refusal the exception unwinds the caller, so nothing after this call runs; `box` must
// be valid then.
void checkSearchWord(const QString &word, QLineEdit *box)
{
    if (trimControl(word).size() <= maxSearchWordLength)
        return;
    platform::app::messages().warning(
        QStringLiteral("O texto a pesquisar pode ter no máximo %1 caracteres.").arg(maxSearchWordLength),
        box);
    box->setFocus();
    throw platform::Abort();
}

} // namespace lookup
