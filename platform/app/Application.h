#pragma once

#include "platform/Error.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>

namespace platform::app {

/// The module's own application object: owner of the shared forms and the data module, and the
/// one place where exceptions escaping an event handler are handed to the installed handler.
class Application : public QObject
{
    Q_OBJECT
public:
    /// The module-wide instance (created on first use; destroyed by reset()).
    static Application &instance();
    /// Destroys the instance and everything it owns (module unload).
    static void reset();

    /// Receives every exception that escapes a handler, except platform::Abort.
    using ExceptionHandler = std::function<void(std::exception_ptr)>;
    void setExceptionHandler(ExceptionHandler handler) { m_handler = std::move(handler); }
    bool hasExceptionHandler() const { return bool(m_handler); }

    /// Hands a caught exception to the installed handler, or to the standard error box.
    /// Abort is ignored; an exception thrown by the handler itself goes to the standard box once.
    void handleException(std::exception_ptr error);

    /// The standard error box (before a handler is installed, or when the handler fails).
    static void showStandardError(std::exception_ptr error);
    static QString messageOf(std::exception_ptr error);

    /// Takes ownership of a form or any object: freed with the application object (module unload)
    /// unless freed earlier. Widgets cannot take a QObject parent, so they are tracked here.
    void own(QObject *object);
    QList<QObject *> ownedObjects() const;

    ~Application() override;

private:
    Application() = default;
    QList<QPointer<QObject>> m_owned;
    ExceptionHandler m_handler;
    bool m_inHandler = false;
};

/// Runs `action` as an event handler: whatever escapes goes to Application::handleException.
void runHandler(const std::function<void()> &action);

/// Wraps a callable so that every call runs through runHandler; for connect().
template <typename F>
auto guarded(F f)
{
    return [f = std::move(f)](auto &&...args) {
        runHandler([&] { f(std::forward<decltype(args)>(args)...); });
    };
}

} // namespace platform::app
