/*
 * Puts message boxes, the clock, save dialogs and the opening of files behind replaceable objects,
 * and counts the live wait cursors. Each service sits in a holder created with its real
 * implementation on first use; the accessor returns a reference to the current object, and the
 * setter swaps it and hands back the old one. The message helpers all end in the virtual show(),
 * so a replacement has just that one method to supply. The real boxes and the real save dialog
 * block in exec() until the user answers.
 */
#include "platform/app/Seams.h"

#include "platform/app/Placement.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QSize>
#include <QTreeView>
#include <QGridLayout>
#include <QGuiApplication>
#include <QProcess>
#include <QShowEvent>
#include <QStandardPaths>
#include <QUrl>

namespace platform::app {

namespace {
std::shared_ptr<MessageBoxes> &boxesHolder()
{
    static std::shared_ptr<MessageBoxes> boxes = std::make_shared<RealMessageBoxes>();
    return boxes;
}
std::shared_ptr<Clock> &clockHolder()
{
    static std::shared_ptr<Clock> c = std::make_shared<SystemClock>();
    return c;
}
std::shared_ptr<SaveDialogs> &saveDialogsHolder()
{
    static std::shared_ptr<SaveDialogs> dialogs = std::make_shared<RealSaveDialogs>();
    return dialogs;
}
std::shared_ptr<UserOpener> &openerHolder()
{
    static std::shared_ptr<UserOpener> opener = std::make_shared<SystemUserOpener>();
    return opener;
}
int g_waitDepth = 0;

/// A message box placed on the window it belongs to once its size is known, and wide enough for
/// its whole title (a window manager elides a title longer than the box's bar).
class PlacedMessageBox : public QMessageBox
{
public:
    PlacedMessageBox(Icon icon, const QString &title, const QString &text, StandardButtons buttons,
                     QWidget *parent)
        : QMessageBox(icon, title, text, buttons, parent)
    {
        // QMessageBox derives its own size from its layout, so the title's width is imposed from
        // inside the grid. The spacer has no height and spans all columns of a new last row, which
        // widens the box without moving its text or buttons. With another kind of layout the box
        // keeps its usual width.
        if (auto *grid = qobject_cast<QGridLayout *>(layout()))
            grid->addItem(new QSpacerItem(messageBoxTitleWidth(title, font()), 0, QSizePolicy::Minimum,
                                          QSizePolicy::Fixed),
                          grid->rowCount(), 0, 1, grid->columnCount());
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event); // sets the box's size
        // A spontaneous show event comes from the window system, for example when a minimised box
        // is restored. Placing it again then would undo a move the user made.
        if (!event->spontaneous())
            placeOnAnchor(this, parentWidget());
    }
};
} // namespace

int messageBoxTitleWidth(const QString &title, const QFont &font)
{
    // The title bar draws the title in bold beside the window's icon and three buttons, each about
    // a line and a half wide.
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The icon and three buttons make four items of one and a half line heights, hence 6. A title
    // 200 pixels wide in a font 16 pixels high needs 200 + 6 * 16 = 296.
    return metrics.horizontalAdvance(title) + 6 * metrics.height();
}

void MessageBoxes::warning(const QString &text, QWidget *parent)
{
    show(Kind::Warning, QStringLiteral("Atenção"), text, QMessageBox::Ok, parent);
}

void MessageBoxes::error(const QString &text, QWidget *parent)
{
    show(Kind::Error, QStringLiteral("Erro"), text, QMessageBox::Ok, parent);
}

void MessageBoxes::information(const QString &text, QWidget *parent)
{
    show(Kind::Information, QStringLiteral("Informação"), text, QMessageBox::Ok, parent);
}

QMessageBox::StandardButton MessageBoxes::question(const QString &text, QMessageBox::StandardButtons buttons,
                                                   QWidget *parent)
{
    return show(Kind::Question, QStringLiteral("Confirmação"), text, buttons, parent);
}

QMessageBox::StandardButton RealMessageBoxes::show(Kind kind, const QString &title, const QString &text,
                                                   QMessageBox::StandardButtons buttons, QWidget *parent)
{
    // Stays in force if kind matches no case, so the box then shows without an icon.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (kind) {
    case Kind::Warning:
        icon = QMessageBox::Warning;
        break;
    case Kind::Error:
        icon = QMessageBox::Critical;
        break;
    case Kind::Information:
        icon = QMessageBox::Information;
        break;
    case Kind::Question:
        icon = QMessageBox::Question;
        break;
    }
    // Without a parent the box still belongs over the window the user works in.
    PlacedMessageBox box(icon, title, text, buttons, parent ? parent->window() : anchorWindow());
    // exec() returns the value of the pressed standard button as an int, so the cast only restores
    // its type.
    return QMessageBox::StandardButton(box.exec());
}

MessageBoxes &messages()
{
    return *boxesHolder();
}

std::shared_ptr<MessageBoxes> setMessages(std::shared_ptr<MessageBoxes> boxes)
{
    // Copied before the holder changes, so the caller can pass it back later to restore it. A
    // reference taken earlier from messages() stays valid only while something still owns the old
    // object, such as this return value.
    auto previous = boxesHolder();
    boxesHolder() = boxes ? std::move(boxes) : std::make_shared<RealMessageBoxes>();
    return previous;
}

Clock &clock()
{
    return *clockHolder();
}

std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> c)
{
    auto previous = clockHolder();
    // The holder is never left empty: null brings back the system clock, so clock() can
    // dereference it without a check.
    clockHolder() = c ? std::move(c) : std::make_shared<SystemClock>();
    return previous;
}

QString RealSaveDialogs::getSaveFileName(const Request &request, QWidget *parent)
{
    QFileDialog dialog(parent, request.title, request.directory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's option is the negative of the request's field. With confirmOverwrite at its default of
    // false the option is set, and an existing file is accepted without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Qt's own dialog: its last column ("Data de modificação") takes the room left, so that its
    // header shows whole.
    if (QTreeView *list = dialog.findChild<QTreeView *>())
        list->header()->setStretchLastSection(true);
    // expandedTo takes the larger value in each direction: a hint of 640 x 480 becomes 780 x 480.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(780, 460)));
    if (!request.filter.isEmpty())
        dialog.setNameFilter(request.filter);
    // A proposed name alone is proposed in the request's folder.
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.directory.isEmpty() || QDir::isAbsolutePath(request.fileName)
                              ? request.fileName
                              : QDir(request.directory).filePath(request.fileName));
    // An accepted dialog with no file selected counts as cancelled, which also keeps constFirst()
    // from being called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

SaveDialogs &saveDialogs()
{
    return *saveDialogsHolder();
}

std::shared_ptr<SaveDialogs> setSaveDialogs(std::shared_ptr<SaveDialogs> dialogs)
{
    auto previous = saveDialogsHolder();
    saveDialogsHolder() = dialogs ? std::move(dialogs) : std::make_shared<RealSaveDialogs>();
    return previous;
}

QString SystemUserOpener::findProgram(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

bool SystemUserOpener::startDetached(const QString &program, const QStringList &arguments)
{
    // True means only that the process started; how it ends is not seen here.
    return QProcess::startDetached(program, arguments);
}

bool SystemUserOpener::openWithDesktop(const QString &path)
{
    // fromLocalFile treats the text as a path, so a name like a#1.xlsx keeps its '#'. Parsed as
    // URL text, the part after it would become a fragment.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

UserOpener &userOpener()
{
    return *openerHolder();
}

std::shared_ptr<UserOpener> setUserOpener(std::shared_ptr<UserOpener> opener)
{
    auto previous = openerHolder();
    openerHolder() = opener ? std::move(opener) : std::make_shared<SystemUserOpener>();
    return previous;
}

WaitCursor::WaitCursor()
{
    ++g_waitDepth;
    // Override cursors belong to QGuiApplication, so without one only the depth is counted. Qt
    // stacks them: with two nested objects the inner destructor pops one entry and the hourglass
    // stays until the outer one ends.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    --g_waitDepth;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

int WaitCursor::depth()
{
    return g_waitDepth;
}

} // namespace platform::app
