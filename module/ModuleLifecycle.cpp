#include "module/ModuleLifecycle.h"

#include "data/U_Datamodule_Library.h"
#include "data/QtTranslations.h"
#include "errors/U_Erro.h"
#include "forms/print/C_Print_Form5.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "module/Exibir.h"
#include "reports/form/U_RelDemonstrativoResultadoAnual.h"
#include "platform/app/Application.h"
#include "platform/db/Database.h"
#include "platform/format/Format.h"
#include "platform/i18n/LanguageDispatcher.h"
#include "platform/report/viewer/SystemPrinter.h"

#include <QApplication>
#include <QDialog>
#include <QLocale>
#include <QPointer>
#include <QSqlDatabase>

namespace module {

namespace {

QApplication *&ownApplication()
{
    static QApplication *app = nullptr;
    return app;
}

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // A host without a QApplication: the module needs one for its forms.
    static int argc = 1;
    static char name[] = "RelDemonstrativoResultadoAnual";
    static char *argv[] = {name, nullptr};
    ownApplication() = new QApplication(argc, argv);
}

template <typename T> void own(T *&reference, T *object)
{
    reference = object;
    platform::app::Application::instance().own(object);
}

template <typename T> void freeShared(T *&reference)
{
    T *object = reference;
    reference = nullptr;
    delete object;
}

// What the load sequence threw, reported by the exports: nothing may escape into dlopen.
std::exception_ptr &loadFailure()
{
    static std::exception_ptr failure;
    return failure;
}

void throwLoadFailure()
{
    if (loadFailure())
        std::rethrow_exception(loadFailure());
}

// The form of the latest call; a modal one is gone when the call returns.
QPointer<TF_RelDemonstrativoResultadoAnual> F_RelDemonstrativoResultadoAnual;

} // namespace

void LoadSequence()
{
    ensureApplication();
    // Shared objects, one line each, in this order; LibExit frees them in the same order.
    own(F_PesquisaGlobal, new TF_PesquisaGlobal);
    own(F_PesquisaGlobal2, new TF_PesquisaGlobal2);
    own(F_PesquisaGlobal5, new TF_PesquisaGlobal5);
    own(F_PesquisaGlobal5Report, new TF_PesquisaGlobal5Report);
    own(F_Erro, new TF_Erro);
    own(DataModule_Library, new TDataModule_Library);
    // Reports print through QPrinter and its dialogs (made on the first print).
    platform::report::setSystemPrinter([] { return std::make_shared<platform::report::SystemPrinter>(); });
    // Report forms follow the module's language.
    TF_Print_Form5::setDefaultLanguageDispatcher(DataModule_Library->siLangDispatcher_Main);

    // Separators follow the user's locale; a machine without one (the C locale) keeps the
    // Brazilian defaults the module is written for.
    if (QLocale::system().language() != QLocale::C)
        platform::format::initFromSystemLocale();
    platform::format::settings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    // '/' in a date pattern prints the date separator: keep it a slash whatever the system locale.
    platform::format::settings().dateSeparator = QLatin1Char('/');
}

void Load(const std::function<void()> &sequence)
{
    loadFailure() = nullptr;
    try {
        sequence();
    } catch (const std::exception &) {
        loadFailure() = std::current_exception();
    } catch (...) {
        // The host catches std::exception; anything else is told as a failure of the load.
        loadFailure() = std::make_exception_ptr(
            platform::Error(QStringLiteral("Falha desconhecida ao carregar o módulo.")));
    }
}

void DBSync(const QSqlDatabase *DatabaseHandle)
{
    throwLoadFailure();
    if (!DataModule_Library)
        throw platform::Error(QStringLiteral("DBSync: o módulo não está carregado."));
    // A null or closed handle is refused before anything changes.
    DataModule_Library->adoptHostSession(DatabaseHandle);

    // Qt needs no hidden application window; the application object is there from load.
    ensureApplication();
    // Errors escaping a handler go to the error dialog, once it exists.
    platform::app::Application::instance().setExceptionHandler([](std::exception_ptr e) {
        if (F_Erro)
            F_Erro->Translate(e);
        else
            platform::app::Application::showStandardError(e);
    });

    // The language; missing, not a whole number or unknown gives Portuguese.
    int language =
        platform::format::strToIntDef(DataModule_Library->Database1->param(QStringLiteral("LANGUAGE")), 1);
    if (language < 1 || language > 3)
        language = 1;
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(language);
    // Qt's own dialogs and buttons in the same language, until LibExit frees the data module.
    DataModule_Library->qtTranslations->load(language);
}

void Ex_F_RelDemonstrativoResultadoAnual(bool Modal)
{
    throwLoadFailure();
    auto *form = new TF_RelDemonstrativoResultadoAnual;
    form->setObjectName(QStringLiteral("F_RelDemonstrativoResultadoAnual"));
    F_RelDemonstrativoResultadoAnual = form;
    platform::app::Application::instance().own(form);
    Exibir(form, Modal);
}

void LibExit()
{
    freeShared(F_PesquisaGlobal);
    freeShared(F_PesquisaGlobal2);
    freeShared(F_PesquisaGlobal5);
    freeShared(F_PesquisaGlobal5Report);
    freeShared(F_Erro);
    TF_Print_Form5::setDefaultLanguageDispatcher(nullptr);
    freeShared(DataModule_Library);
    // The handler would refer to the freed error dialog.
    platform::app::Application::instance().setExceptionHandler(nullptr);
}

void Unload()
{
    // Widgets can only be freed while a QApplication exists; at process exit it may be gone.
    if (QCoreApplication::instance())
        platform::app::Application::reset();
    delete ownApplication();
    ownApplication() = nullptr;
}

} // namespace module
