#pragma once

#include <QDateTime>
#include <QList>
#include <QMessageBox>
#include <QString>

#include <memory>

class QWidget;

namespace platform::app {

/// Message boxes. The real one shows QMessageBox; the recording one answers from a script.
class MessageBoxes
{
public:
    enum class Kind { Warning, Error, Information, Question };
    virtual ~MessageBoxes() = default;
    /// Shows a box with the given icon and buttons; returns the button pressed.
    virtual QMessageBox::StandardButton show(Kind kind, const QString &title, const QString &text,
                                             QMessageBox::StandardButtons buttons,
                                             QWidget *parent) = 0;

    void warning(const QString &text, QWidget *parent = nullptr);
    void error(const QString &text, QWidget *parent = nullptr);
    void information(const QString &text, QWidget *parent = nullptr);
    QMessageBox::StandardButton question(const QString &text,
                                         QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                         QWidget *parent = nullptr);
};

class RealMessageBoxes : public MessageBoxes
{
public:
    QMessageBox::StandardButton show(Kind kind, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons, QWidget *parent) override;
};

class RecordingMessageBoxes : public MessageBoxes
{
public:
    struct Shown
    {
        Kind kind;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
    };
    QList<Shown> shown;
    QList<QMessageBox::StandardButton> answers; ///< popped in order; default: first button offered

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
class FixedClock : public Clock
{
public:
    explicit FixedClock(QDateTime at) : at(std::move(at)) {}
    QDateTime now() const override { return at; }
    QDateTime at;
};
Clock &clock();
std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> clock);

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
