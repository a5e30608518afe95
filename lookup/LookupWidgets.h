#pragma once

#include <QStyle>
#include <QString>

class QAction;
class QDialog;
class QFrame;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QTableView;
class QToolButton;
class QWidget;

/// Building blocks the lookup dialogs share: the white toolbar strip and its flat buttons, the
/// read-only grid and its menu, the modal run.
namespace lookup {

struct ToolBarStrip
{
    QFrame *panel = nullptr;    ///< the white strip, at least 37 high
    QWidget *spacer = nullptr;  ///< the 5-pixel white band at its top
    QWidget *toolBar = nullptr; ///< holds the buttons, left to right
    QHBoxLayout *buttons = nullptr;
    QFrame *bevel = nullptr; ///< the line under the strip
    QToolButton *ok = nullptr;
    QToolButton *cancel = nullptr;
};

/// The strip with an empty tool bar; the caller adds buttons to `buttons`. It grows with the
/// buttons so that their captions are never cut.
ToolBarStrip makeToolBarStrip(QWidget *parent, const QString &toolBarName);

/// The strip with B_OK "&OK", B_Cancela "&Cancela" and a divider; the caller adds what follows.
ToolBarStrip makeOkCancelStrip(QWidget *parent, const QString &toolBarName, int buttonWidth,
                               bool textUnderIcon);

/// A flat tool button with a bold navy caption and a picture, at least `width` wide and wide
/// enough for its caption; `textUnderIcon` puts the picture above the caption.
QToolButton *makeToolButton(QWidget *parent, const QString &name, const QString &caption,
                            QStyle::StandardPixmap picture, int width, bool textUnderIcon);

/// A thin vertical divider for a tool bar.
QFrame *makeDivider(QWidget *parent);

/// The read-only pick-list grid: titles (bold, clickable), row indicator, lines, tab navigation.
QTableView *makeGrid(QWidget *parent, const QString &name);

/// The grid's context menu: search (F3), separator, "OK" (Enter), "Cancela" (Esc). The shortcuts
/// are shown; the keys themselves go through the dialog's MenuKeyDispatcher.
struct GridMenu
{
    QMenu *menu = nullptr;
    QAction *search = nullptr;
    QAction *separator = nullptr;
    QAction *ok = nullptr;
    QAction *cancel = nullptr;
};
GridMenu makeGridMenu(QWidget *parent, const QString &searchCaption);

/// An Enter item for a search panel's menu.
QAction *addEnterItem(QMenu *menu, const QString &name, const QString &caption);

/// Shows `dialog` application-modal and waits until it closes; returns its result. Unlike
/// QDialog::exec, a dialog that closes while it is being shown (a first search that confirms at
/// once) returns at once.
int runModal(QDialog *dialog);

/// Refuses a search word longer than the servers take: a warning, the focus to `box`, and the
/// silent abort.
void checkSearchWord(const QString &word, QLineEdit *box);

} // namespace lookup
