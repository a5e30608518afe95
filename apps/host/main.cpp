// korva-host: a small host that drives the report module as the accounting application does.
#include "apps/session/HostSession.h"
#include "apps/session/ServerOptions.h"
#include "apps/host/ModuleLoader.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <exception>

namespace {

// Tries the places in order: beside the program, the installed library folder, the build tree. The
// last path is returned without a test, so when the module is nowhere, ModuleLoader::load()
// reports that path.
QString defaultModulePath()
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString beside = dir + QStringLiteral("/libRelDemonstrativoResultadoAnual.so");
    if (QFileInfo::exists(beside))
        return beside;
    // Installed: the module in the library folder beside bin/.
    const QString installed =
        QDir::cleanPath(dir + QStringLiteral("/../lib/korva/libRelDemonstrativoResultadoAnual.so"));
    if (QFileInfo::exists(installed))
        return installed;
    // The build tree: build/apps/host and build/module.
    return QDir::cleanPath(dir + QStringLiteral("/../../module/libRelDemonstrativoResultadoAnual.so"));
}

int fail(const QString &message)
{
    std::fprintf(stderr, "korva-host: %s\n", qPrintable(message));
    return 1;
}

/// What the accounting application leaves in the session for the module.
void leaveParameters(QSqlDatabase &db, const server::ServerSettings &settings, const QString &language,
                     const QString &company)
{
    // The order of the list counts: writeParameters() numbers the rows from 1, so SERVER TYPE gets
    // n_value 1 and DEFAULT COMPANY 5.
    HostSession::writeParameters(db,
                                 {
                                     {QStringLiteral("SERVER TYPE"), server::serverKindName(settings.kind)},
                                     {QStringLiteral("SERVER NAME"), settings.serverName},
                                     {QStringLiteral("USER NAME"), settings.userName},
                                     {QStringLiteral("LANGUAGE"), language},
                                     {QStringLiteral("DEFAULT COMPANY"), company},
                                 });
}

/// Closes whatever the module shows (modal or not) once `ms` are up; `screenshot`: the form saved
/// as an image first.
void closeAfter(QApplication &app, int ms, const QString &screenshot)
{
    // The timer belongs to the application and repeats: a window that opens after the first tick,
    // or one that stays open, is closed at a later tick.
    auto *closer = new QTimer(&app);
    // The path is captured by value because the timer fires after closeAfter() has returned.
    QObject::connect(closer, &QTimer::timeout, &app, [screenshot] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible()) {
                if (!screenshot.isEmpty())
                    w->grab().save(screenshot);
                w->close();
            }
    });
    closer->start(ms);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korva-host"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Loads the report module and opens the annual income statement."));
    parser.addHelpOption();
    parser.addVersionOption();
    const ServerOptions serverOptions{
        QStringLiteral("sqlite (default) or postgresql: the connection then comes from PGHOST, PGPORT, "
                       "PGDATABASE, PGUSER and PGPASSWORD or the installation settings."),
        QStringLiteral("Folder of korva_fis.db and korva_ger.db; with --server postgresql, "
                       "[host[:port]/]database."),
    };
    serverOptions.declare(parser);
    // The default path is built from the program's folder, which Qt knows only once the
    // QApplication exists; the option must therefore be created after it.
    const QCommandLineOption moduleOption(QStringLiteral("module"),
                                          QStringLiteral("The module's library file."),
                                          QStringLiteral("PATH"), defaultModulePath());
    const QCommandLineOption userOption(QStringLiteral("user"),
                                        QStringLiteral("Database user (SQLite: KORVA when not given)."),
                                        QStringLiteral("NAME"));
    const QCommandLineOption languageOption(QStringLiteral("language"),
                                            QStringLiteral("1 Portuguese, 2 Spanish, 3 English."),
                                            QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption companyOption(QStringLiteral("company"),
                                           QStringLiteral("The session's company."), QStringLiteral("CODE"),
                                           QStringLiteral("1"));
    const QCommandLineOption modelessOption(QStringLiteral("modeless"),
                                            QStringLiteral("Open the form modeless."));
    const QCommandLineOption closeOption(QStringLiteral("close-after"),
                                         QStringLiteral("Close the form after MS milliseconds (smoke runs)."),
                                         QStringLiteral("MS"));
    const QCommandLineOption screenshotOption(
        QStringLiteral("screenshot"), QStringLiteral("With --close-after: save the form as an image first."),
        QStringLiteral("FILE"));
    parser.addOptions({moduleOption, userOption, languageOption, companyOption, modelessOption, closeOption,
                       screenshotOption});
    parser.process(app);

    // An unknown --server is told when the session opens.
    const ServerOptions::Choice chosen = ServerOptions::read(parser);
    // False for an unknown --server as well, though kind is then SQLite: no default folder is
    // filled in, and HostSession::settings() throws for the name.
    const bool sqlite = chosen.refusal.isEmpty() && chosen.kind == server::ServerKind::SQLite;
    QString folder = chosen.name;
    // From build/apps/host this gives build/demo. With PostgreSQL an empty name stays empty, so
    // that the installation settings or the PG variables decide.
    if (folder.isEmpty() && sqlite)
        folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../../demo"));
    const bool modal = !parser.isSet(modelessOption);

    // Declared outside the try block so that the library stays mapped while the handler below
    // runs: an exception thrown inside the module can have its code there, and unwinding would
    // unload a loader declared inside.
    ModuleLoader module;
    try {
        const server::ServerSettings settings =
            HostSession::settings(chosen.kindName, folder, parser.value(userOption));
        QSqlDatabase db = HostSession::open(settings, parser.value(companyOption).toInt());
        // The rows must be there before dbSync() hands this connection to the module; on
        // PostgreSQL they sit in a temporary table that no other connection sees.
        leaveParameters(db, settings, parser.value(languageOption), parser.value(companyOption));

        if (!module.load(parser.value(moduleOption)))
            return fail(module.errorString());

        // Started before showReport(), because a modal form holds that call until it is closed;
        // the form's own event loop then runs the timer.
        if (parser.isSet(closeOption))
            closeAfter(app, parser.value(closeOption).toInt(), parser.value(screenshotOption));

        module.dbSync(&db);
        module.showReport(modal);
        // A modeless form leaves showReport() at once and needs the event loop to live; exec()
        // returns when the last window closes. With no window at all nothing would end the loop,
        // so it is not entered.
        if (!modal && !QApplication::topLevelWidgets().isEmpty())
            app.exec();
        module.libExit();
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    // Reached only after libExit(); the failure paths leave the unloading to the destructor.
    module.unload();
    return 0;
}
