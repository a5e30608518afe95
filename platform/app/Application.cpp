/*
 * Keeps one lazily created object that owns the module's forms and passes on exceptions that
 * escape event handlers. runHandler catches whatever an action throws and gives it to
 * handleException, which drops Abort, calls the installed handler and turns to the standard box
 * when no handler is usable. After reset() the next instance() call builds a new object with no
 * handler and nothing owned.
 */
#include "platform/app/Application.h"

#include "platform/app/Seams.h"

#include <memory>

namespace platform::app {

namespace {
std::unique_ptr<Application> &holder()
{
    static std::unique_ptr<Application> app;
    return app;
}
} // namespace

Application &Application::instance()
{
    auto &app = holder();
    if (!app) {
        app.reset(new Application);
        app->setObjectName(QStringLiteral("Application"));
    }
    return *app;
}

Application::~Application()
{
    // Free what is still alive, newest first, so later forms go before what they may use.
    for (int i = int(m_owned.size()) - 1; i >= 0; --i)
        delete m_owned[i].data();
}

void Application::own(QObject *object)
{
    // Null and already listed objects are skipped, so the destructor meets each object once. One
    // freed elsewhere leaves a null QPointer, which delete accepts.
    if (object && !m_owned.contains(object))
        m_owned << object;
}

QList<QObject *> Application::ownedObjects() const
{
    QList<QObject *> alive;
    for (const auto &o : m_owned)
        if (o)
            alive << o.data();
    return alive;
}

void Application::reset()
{
    holder().reset();
}

QString Application::messageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const platform::Error &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}

void Application::showStandardError(std::exception_ptr error)
{
    messages().error(messageOf(error));
}

void Application::handleException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const platform::Abort &) {
        return; // the silent abort
    } catch (...) {
    }
    // An error that arrives while the handler is still running, say from an event loop it opened,
    // goes to the standard box instead of entering the handler again.
    if (!m_handler || m_inHandler) {
        showStandardError(error);
        return;
    }
    m_inHandler = true;
    try {
        m_handler(error);
    } catch (const platform::Abort &) {
    } catch (...) {
        // The handler itself failed: report that once through the standard box, never loop.
        m_inHandler = false;
        showStandardError(std::current_exception());
        return;
    }
    m_inHandler = false;
}

void runHandler(const std::function<void()> &action)
{
    try {
        action();
    } catch (...) {
        Application::instance().handleException(std::current_exception());
    }
}

} // namespace platform::app
