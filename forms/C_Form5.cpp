/*
 * Gives a window its exit button, Esc to leave and Enter to move between fields. The form filters
 * the events of the whole application, picks out key presses meant for its own focused control and
 * hands the character to FormKeyPress(), which clears it to consume the key. Both ways out meet in
 * the exit button: Esc triggers Sair1, which clicks B_Sair, whose handler closes the window.
 * FormShow() is driven by show events and FormDestroy() by the destructor.
 */
#include "forms/C_Form5.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

using platform::app::guarded;
using platform::app::runHandler;

namespace {

constexpr char16_t enterChar = 13;

bool isMemo(const QWidget *w)
{
    return qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

/// The grid-control data area (a view marked "cxGridSite") keeps Enter to itself.
bool isGridSite(const QWidget *w)
{
    return w->property("cxGridSite").toBool();
}

// Moves the current cell to the next visible column of the same row and wraps to the first one at
// the end. With four columns of which column 2 is hidden, column 1 leads to 3, and 3 leads back to
// 0. Without a current cell the search starts at row 0, column 0; an empty model changes nothing.
void selectNextColumn(QAbstractItemView *grid)
{
    const QAbstractItemModel *model = grid->model();
    if (!model || model->columnCount() == 0)
        return;
    const QModelIndex current = grid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    if (row >= model->rowCount())
        return;
    auto *table = qobject_cast<QTableView *>(grid);
    // Only a QTableView is asked about hidden columns; in other views every column counts as
    // visible.
    auto visible = [&](int c) { return !table || !table->isColumnHidden(c); };
    int next = -1;
    for (int c = current.isValid() ? current.column() + 1 : 0; c < model->columnCount(); ++c)
        if (visible(c)) {
            next = c;
            break;
        }
    if (next < 0)
        for (int c = 0; c < model->columnCount(); ++c)
            if (visible(c)) {
                next = c;
                break;
            }
    if (next >= 0)
        grid->setCurrentIndex(model->index(row, next));
}

} // namespace

TF_Single_Form5::TF_Single_Form5(QWidget *parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    // Replaces the base form's flags as a whole, turning the fixed-size dialog into an ordinary
    // window that can be minimised.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The base constructor fixed the size by setting minimum and maximum alike; both limits have
    // to be lifted or the user could not resize the window.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(398, 210);
    QPalette p = palette();
    // The base form sets this colour to white.
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);

    B_Sair =
        newSpeedButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
    addToToolBar(B_Sair);
    connect(B_Sair, &QToolButton::clicked, this, guarded([this](bool) { B_SairClick(); }));

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = new QAction(QStringLiteral("&Sair"), this);
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu3->addAction(Sair1);
    addAction(Sair1); // the shortcut is live while the menu is closed
    connect(Sair1, &QAction::triggered, this, guarded([this](bool) { Sair1Click(); }));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu3->popup(mapToGlobal(pos)); });

    // Key preview: the form sees the keys of its controls first.
    qApp->installEventFilter(this);
}

TF_Single_Form5::~TF_Single_Form5()
{
    // In a destructor the call resolves to this class's own version, since any derived part is
    // already gone.
    FormDestroy();
}

void TF_Single_Form5::B_SairClick()
{
    close(); // a modal form ends its loop with the cancel result
}

void TF_Single_Form5::Sair1Click()
{
    // Going through the button runs whatever is connected to it, and does nothing while the button
    // is disabled.
    B_Sair->click();
}

void TF_Single_Form5::FormCreate()
{
    // Let windows already on screen repaint while this one is built.
    QCoreApplication::processEvents();
}

void TF_Single_Form5::FormShow() {}

void TF_Single_Form5::FormDestroy() {}

// Enter has three outcomes: a memo or grid site receives it untouched, an item view moves to its
// next column and still receives it, and any other control loses it while the focus moves on.
void TF_Single_Form5::FormKeyPress(QChar &key)
{
    if (key != QChar(enterChar))
        return;
    QWidget *focused = focusWidget();
    if (!focused)
        return;
    if (isMemo(focused) || isGridSite(focused))
        return;
    if (auto *grid = qobject_cast<QAbstractItemView *>(focused)) {
        selectNextColumn(grid); // the grid receives Enter as well
        return;
    }
    // The cleared character is what makes eventFilter() stop the key press.
    key = QChar();
    focusNextChild();
}

bool TF_Single_Form5::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is installed on the application, so it sees events of every kind, for objects of
    // other windows too.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // Only the first delivery (to the focused control, or the form without one), not its propagation.
    QWidget *target = focusWidget() ? focusWidget() : this;
    // An ignored key press travels up to the parent widgets and passes this filter again each
    // time; comparing with the focused control keeps FormKeyPress() from running more than once
    // for one press.
    if (watched != target || static_cast<QWidget *>(watched)->window() != this)
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    QChar key;
    if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter)
        key = QChar(enterChar);
    else if (!keyEvent->text().isEmpty())
        key = keyEvent->text().at(0);
    // Keys without text, such as the arrows, have no character to show and go on as usual.
    if (key.isNull())
        return false;
    // Stays false if FormKeyPress() throws, so the control still gets the key. Only clearing
    // matters: another character put into the local copy does not alter the event.
    bool consumed = false;
    runHandler([&] {
        FormKeyPress(key);
        consumed = key.isNull();
    });
    return consumed;
}

void TF_Single_Form5::keyPressEvent(QKeyEvent *event)
{
    // Esc that no shortcut took (it reached the form unhandled) still goes through Sair1.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Handled before the base class, because QDialog would answer Esc with reject() and bypass
        // B_Sair.
        Sair1->trigger();
        return;
    }
    TF_Global_Form5::keyPressEvent(event);
}

void TF_Single_Form5::showEvent(QShowEvent *event)
{
    TF_Global_Form5::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; FormShow() runs only for shows made by the program.
    if (!event->spontaneous())
        runHandler([this] { FormShow(); });
}
