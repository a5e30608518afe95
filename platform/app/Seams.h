#pragma once

#include <QDateTime>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace platform::app {

/// Message boxes. The real one shows QMessageBox; tests install one that answers from a script.
class MessageBoxes
{
public:
    enum class Kind { Warning, Error, Information, Question };
    virtual ~MessageBoxes() = default;
    /// Shows a box with the given icon and buttons; returns the button pressed.
    virtual QMessageBox::StandardButton show(Kind kind, const QString &title, const QString &text,
                                             QMessageBox::StandardButtons buttons, QWidget *parent) = 0;

    void warning(const QString &text, QWidget *parent = nullptr);
    void error(const QString &text, QWidget *parent = nullptr);
    void information(const QString &text, QWidget *parent = nullptr);
    QMessageBox::StandardButton
    question(const QString &text, QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
             QWidget *parent = nullptr);
};

/// The least width of a message box whose title bar shows `title` whole in a bold `font`.
int messageBoxTitleWidth(const QString &title, const QFont &font);

/// Shows each box centred on its parent's window (the active window when none is given).
class RealMessageBoxes : public MessageBoxes
{
public:
    QMessageBox::StandardButton show(Kind kind, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons, QWidget *parent) override;
};

/// The module's message boxes (real by default).
MessageBoxes &messages();
/// Installs another implementation (tests); returns the previous one. nullptr restores the real one.
std::shared_ptr<MessageBoxes> setMessages(std::shared_ptr<MessageBoxes> boxes);

/// The local clock.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};
class SystemClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
Clock &clock();
std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> clock);

/// The save dialog (a file name for a new file).
class SaveDialogs
{
public:
    struct Request
    {
        QString title;
        QString defaultSuffix;         ///< added when the typed name has none ("xlsx")
        QString filter;                ///< empty: every file
        QString fileName;              ///< proposed name or path
        QString directory;             ///< the folder it opens in (empty: the dialog's own choice)
        bool confirmOverwrite = false; ///< the dialog asks before an existing file is chosen
    };
    virtual ~SaveDialogs() = default;
    /// The chosen path, or an empty string when the user cancelled.
    virtual QString getSaveFileName(const Request &request, QWidget *parent) = 0;
};

class RealSaveDialogs : public SaveDialogs
{
public:
    QString getSaveFileName(const Request &request, QWidget *parent) override;
};

SaveDialogs &saveDialogs();
std::shared_ptr<SaveDialogs> setSaveDialogs(std::shared_ptr<SaveDialogs> dialogs);

/// Opening a saved file for the user: a program started on it, or the desktop's own handler.
/// Nothing goes through a shell.
class UserOpener
{
public:
    virtual ~UserOpener() = default;
    /// The full path of an installed program found on the search path, or empty.
    virtual QString findProgram(const QString &name) = 0;
    /// Starts `program` with `arguments` as a detached process; false when it did not start.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
    /// Hands the file to the desktop's default handler for its type; false when none took it.
    virtual bool openWithDesktop(const QString &path) = 0;
};

class SystemUserOpener : public UserOpener
{
public:
    QString findProgram(const QString &name) override;
    bool startDetached(const QString &program, const QStringList &arguments) override;
    bool openWithDesktop(const QString &path) override;
};

UserOpener &userOpener();
std::shared_ptr<UserOpener> setUserOpener(std::shared_ptr<UserOpener> opener);

/// The hourglass: shown while alive, restored on every path out (exceptions included).
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
    /// How many WaitCursor objects are alive (tests check it returns to 0).
    static int depth();
};

} // namespace platform::app
