/*
 * Tests the module from two sides: through its entry points called inside this process, and as the
 * built library, examined with ModuleLoader and nm and driven by the host program. In-process
 * tests write session rows, call DBSync with a session and then look at Database1, the active
 * language or the forms. Message boxes, the modal loop and the local clock are replaced through
 * the application's seams, so nothing waits for a user. Module state carries over from one test to
 * the next, so tests that depend on it call DBSync first.
 */
#include "data/CompanyServerFixture.h"

#include "data/U_Datamodule_Library.h"
#include "errors/U_Erro.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "apps/host/ModuleLoader.h"
#include "module/Exibir.h"
#include "module/ModuleLifecycle.h"
#include "platform/app/Application.h"
#include "doubles/RecordingMessageBoxes.h"
#include "doubles/FixedClock.h"
#include "platform/app/Seams.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/format/Format.h"
#include "platform/i18n/LanguageDispatcher.h"
#include "platform/report/Printer.h"
#include "platform/report/viewer/SystemPrinter.h"
#include "apps/datagen/DataGenerator.h"

#include <QDialog>
#include <QProcess>
#include <QtTest>

#include <memory>

using namespace platform::app;

class TestModule : public QObject
{
    Q_OBJECT

    std::unique_ptr<CompanyServerFixture> m_server;
    // Two sessions on the same server, told apart by their connection names a and b, so a test can
    // see which one the module has adopted.
    QSqlDatabase m_a;
    QSqlDatabase m_b;
    // Shared with the seam set in initTestCase; the tests read the messages the module tried to
    // show from it.
    std::shared_ptr<RecordingMessageBoxes> m_boxes;
    // Object names of the forms that reached the modal runner, in call order.
    QStringList m_modalRuns;

    platform::db::Database &database1() { return *DataModule_Library->Database1; }
    int activeLanguage() { return DataModule_Library->siLangDispatcher_Main->activeLanguage(); }

    // Stores each pair under the *BDE* prefix with a running n_value from 1, so LANGUAGE=2 as the
    // first pair becomes *BDE*LANGUAGE, 2, 1. DBSync empties the table when it reads it, so rows
    // have to be written again before each call that needs them.
    void writeSessionRows(QSqlDatabase &db, const QList<QPair<QString, QString>> &rows)
    {
        int order = 0;
        for (const auto &[name, value] : rows)
            CompanyServerFixture::exec(
                db, "INSERT INTO korva.korva_session (name, c_value, n_value) VALUES (?, ?, ?)",
                {QStringLiteral("*BDE*") + name, value, ++order});
    }

    // Looks among the objects the application owns, which is where a report form stays until it is
    // freed; an empty list means none is left.
    QList<QDialog *> reportForms()
    {
        QList<QDialog *> forms;
        for (QObject *o : Application::instance().ownedObjects())
            if (o->objectName() == QLatin1String("F_RelDemonstrativoResultadoAnual"))
                forms << qobject_cast<QDialog *>(o);
        return forms;
    }

private slots:
    void initTestCase()
    {
        // Has to run first, because it creates DataModule_Library, which database1 and
        // activeLanguage dereference without a check.
        module::LoadSequence();
        QVERIFY(DataModule_Library);
        QCOMPARE(platform::format::settings().shortDateFormat, QStringLiteral("dd/mm/yyyy"));
        // Loading alone opens no connection; the module gets one when DBSync hands it over.
        QVERIFY(!database1().isConnected());
        m_server = std::make_unique<CompanyServerFixture>();
        m_a = m_server->openSession(QStringLiteral("a"));
        m_b = m_server->openSession(QStringLiteral("b"));
        m_server->addCompanies(m_a);
        m_boxes = std::make_shared<RecordingMessageBoxes>();
        setMessages(m_boxes);
        // Notes the form and returns at once in place of a modal loop, which would block the test.
        setModalRunner([this](QDialog &form) {
            m_modalRuns << form.objectName();
            return 0;
        });
    }
    void cleanupTestCase()
    {
        // The runner captures this object, so it is taken out before the object goes.
        setModalRunner({});
        setMessages(nullptr);
        setClock(nullptr);
        // The pointer is null if the load sequence failed, and then there is nothing to free.
        if (DataModule_Library)
            module::LibExit();
        // The handles go after LibExit, which ends the module's use of the connection, and before
        // the server fixture that opened them.
        m_a = m_b = QSqlDatabase();
        m_server.reset();
    }

    void badHandleChangesNothing_data()
    {
        QTest::addColumn<bool>("null");
        QTest::newRow("null handle") << true;
        QTest::newRow("closed handle") << false;
    }
    // A good DBSync first sets a known state: session a and language 2. The failing call must then
    // leave parameters, connection and language as they were, which shows that the handle is
    // checked before anything is changed.
    void badHandleChangesNothing()
    {
        QFETCH(bool, null);
        writeSessionRows(m_a, {{"LANGUAGE", "2"}});
        module::DBSync(&m_a);
        const QStringList params = database1().params();
        // The connection is registered but not opened, which makes the handle valid but closed.
        QSqlDatabase closed = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("closed"));
        QVERIFY_THROWS_EXCEPTION(platform::db::DatabaseError, module::DBSync(null ? nullptr : &closed));
        // Qt warns that a connection is still in use if it is removed while a handle to it exists,
        // so the handle is cleared first.
        closed = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("closed"));
        QCOMPARE(database1().params(), params);
        QCOMPARE(database1().connection().connectionName(), QStringLiteral("a"));
        QCOMPARE(activeLanguage(), 2);
    }

    void language_data()
    {
        QTest::addColumn<QString>("language"); // null: no LANGUAGE row
        QTest::addColumn<int>("expected");
        QTest::newRow("2: Spanish") << "2" << 2;
        QTest::newRow("3: English") << "3" << 3;
        QTest::newRow("missing: 1") << QString() << 1;
        QTest::newRow("not a number: 1") << "ingles" << 1;
        QTest::newRow("not a whole number: 1") << "2,5" << 1;
        QTest::newRow("no such language: 1") << "7" << 1;
    }
    void language()
    {
        QFETCH(QString, language);
        QFETCH(int, expected);
        // Starts from a language other than the expected one, so a value left from before cannot
        // pass: expected 2 starts at 3, while 1 and 3 start at 2.
        DataModule_Library->siLangDispatcher_Main->setActiveLanguage(expected == 2 ? 3 : 2);
        // Only a null string means no row; the other values are written as they stand, valid or
        // not.
        if (!language.isNull())
            writeSessionRows(m_a, {{"LANGUAGE", language}});
        module::DBSync(&m_a);
        QCOMPARE(activeLanguage(), expected);
    }

    // Qt's own dialogs and buttons speak the module's language from DBSync on.
    void qtTextsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("1: Portuguese") << "1"
                                       << "Cancelar";
        QTest::newRow("2: Spanish") << "2"
                                    << "Cancelar";
        QTest::newRow("3: English") << "3"
                                    << "Cancel";
    }
    void qtTextsFollowTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, cancel);
        writeSessionRows(m_a, {{"LANGUAGE", language}});
        module::DBSync(&m_a);
        // Looks the text up in the context Qt uses for its standard buttons. If no translator has
        // an entry, translate returns the source text, which is also the English result.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    }

    void dbSyncTwiceWithDifferentHandles()
    {
        writeSessionRows(m_a, {{"SERVER NAME", "demo"}, {"LANGUAGE", "3"}, {"DEFAULT COMPANY", "2"}});
        module::DBSync(&m_a);
        // Parameters come back as NAME=value without the prefix, in the order of n_value.
        QCOMPARE(database1().params(), (QStringList{"SERVER NAME=demo", "LANGUAGE=3", "DEFAULT COMPANY=2"}));
        QCOMPARE(activeLanguage(), 3);
        QVERIFY(database1().isAdopted());
        // The rows are used up by the call, so a later DBSync on this session would not read them
        // again.
        QCOMPARE(
            CompanyServerFixture::column(m_a, "select count(*) from korva.korva_session").value(0).toInt(),
            0);

        // This query is left open on session a across the second DBSync, which must close it
        // because its result belongs to the connection being replaced.
        platform::db::Query open;
        open.setSqlText(QStringLiteral("select CODIGO_EMPRESA from KORVA_FIS.EMPRESA"));
        open.open();
        QVERIFY(open.isActive());

        module::DBSync(&m_b);
        QVERIFY(!open.isActive());
        QCOMPARE(database1().connection().connectionName(), QStringLiteral("b"));
        // No rows were written for this call, so the parameters end up empty and the language
        // falls back to 1; nothing of the first session remains.
        QCOMPARE(database1().params(), QStringList());
        QCOMPARE(activeLanguage(), 1);
        QVERIFY(m_a.isOpen()); // the host's connections stay open
        QVERIFY(m_b.isOpen());
    }

    // Server and local clocks; the comparison is strict at three hours either way.
    void clockCheck_data()
    {
        // Positive values put the server ahead of the local clock, negative ones behind it.
        QTest::addColumn<int>("serverAheadSecs");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<bool>("shown");
        QTest::newRow("modal, exactly 3h ahead: shown") << 3 * 3600 << true << true;
        QTest::newRow("modal, exactly 3h behind: shown") << -3 * 3600 << true << true;
        QTest::newRow("modal, 3h 1s ahead: warning") << 3 * 3600 + 1 << true << false;
        QTest::newRow("modal, 3h 1s behind: warning") << -3 * 3600 - 1 << true << false;
        QTest::newRow("modeless, 3h 1s ahead: shown, no check") << 3 * 3600 + 1 << false << true;
        QTest::newRow("modeless, 3h 1s behind: shown, no check") << -3 * 3600 - 1 << false << true;
    }
    void clockCheck()
    {
        QFETCH(int, serverAheadSecs);
        QFETCH(bool, modal);
        QFETCH(bool, shown);
        module::DBSync(&m_a);
        const QDateTime server(QDate(2025, 6, 30), QTime(12, 0, 0));
        CompanyServerFixture::fixServerClock(m_a, server);
        // The server stands at 12:00:00 and the local clock is derived from it: 10801 seconds
        // ahead gives 08:59:59 locally, one second past the limit, while 10800 gives 09:00:00 and
        // is still accepted.
        setClock(std::make_shared<FixedClock>(server.addSecs(-serverAheadSecs)));
        // Earlier rows leave their entries in both records, and the counts below are for this call
        // alone.
        m_boxes->shown.clear();
        m_modalRuns.clear();

        module::Ex_F_RelDemonstrativoResultadoAnual(modal);

        const QList<QDialog *> forms = reportForms();
        if (modal) {
            // The runner is reached only if the form is shown, so a refused form leaves the list
            // empty.
            QCOMPARE(m_modalRuns, shown ? QStringList{"F_RelDemonstrativoResultadoAnual"} : QStringList{});
            QVERIFY(forms.isEmpty()); // freed whether shown or refused
        } else {
            QCOMPARE(forms.size(), 1);
            QVERIFY(forms.first()->isVisible());
            QVERIFY(m_modalRuns.isEmpty());
            // A modeless form outlives the call; freeing it here keeps the next row's count at
            // one.
            delete forms.first();
        }
        if (shown) {
            QVERIFY(m_boxes->shown.isEmpty());
        } else {
            QCOMPARE(m_boxes->shown.size(), 1);
            QCOMPARE(m_boxes->shown.first().kind, MessageBoxes::Kind::Warning);
            QCOMPARE(m_boxes->shown.first().text,
                     QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
            QCOMPARE(m_boxes->shown.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
    }

    // A load sequence that throws must not end the host inside dlopen: the exports report it.
    void aFailedLoadIsReportedByTheExports_data()
    {
        QTest::addColumn<bool>("standard");
        QTest::addColumn<QString>("message");
        QTest::newRow("module error") << true << QStringLiteral("Recurso indisponível");
        QTest::newRow("not a std::exception") << false << QStringLiteral("Falha desconhecida ao carregar o módulo.");
    }
    void aFailedLoadIsReportedByTheExports()
    {
        QFETCH(bool, standard);
        QFETCH(QString, message);
        m_modalRuns.clear();
        // Load must swallow whatever the sequence throws and keep its message. A platform::Error
        // brings its own text, while the int 42 has none and gets the general one.
        module::Load([standard] {
            if (standard)
                throw platform::Error(QStringLiteral("Recurso indisponível"));
            throw 42;
        });
        // Calls two different exports in turn, so the failure must be kept after the first report
        // and not cleared by it.
        for (int call = 0; call < 2; ++call) {
            try {
                if (call == 0)
                    module::DBSync(&m_a);
                else
                    module::Ex_F_RelDemonstrativoResultadoAnual(true);
                QFAIL("the export did not report the failed load");
            } catch (const std::exception &e) {
                QCOMPARE(QString::fromUtf8(e.what()), message);
            }
        }
        QVERIFY(m_modalRuns.isEmpty()); // no form was shown
        module::Load([] {}); // a load that succeeds clears it
        writeSessionRows(m_a, {{"LANGUAGE", "3"}});
        module::DBSync(&m_a);
        QCOMPARE(activeLanguage(), 3);
    }

    // Reports print on the system's printers once the module is loaded.
    void loadProvidesTheSystemPrinter()
    {
        // Clears any printer set before, so that printer() has to fall back on what the load
        // sequence provided.
        platform::report::setPrinter(nullptr);
        // The cast of a pointer gives null for another type, which fails the check without
        // throwing.
        QVERIFY(dynamic_cast<platform::report::SystemPrinter *>(&platform::report::printer()));
        platform::report::setPrinter(nullptr);
    }

    void builtLibraryHasExactlyTheThreeExports()
    {
        ModuleLoader loader;
        QVERIFY2(loader.load(QStringLiteral(KORVA_MODULE_FILE)), qPrintable(loader.errorString()));
        loader.unload();

        QProcess nm;
        // Lists the names in the dynamic symbol table that the library defines itself, which are
        // the ones a host can look up.
        nm.start(QStringLiteral("nm"), {"-D", "--defined-only", "--format=just-symbols", KORVA_MODULE_FILE});
        if (!nm.waitForFinished() || nm.exitCode() != 0)
            QSKIP("nm is not available");
        QStringList symbols = QString::fromLatin1(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        symbols.removeIf([](const QString &s) { return s.startsWith('_'); }); // linker's own (_init, _end...)
        // Sorted so that the comparison does not depend on the order in which nm lists them.
        symbols.sort();
        QCOMPARE(symbols, (QStringList{"DBSync", "Ex_F_RelDemonstrativoResultadoAnual", "LibExit"}));
    }

    // The recording stand-ins of the tests stay out of the library the host loads.
    void builtLibraryHoldsNoTestDoubles()
    {
        QProcess nm;
        // Without -D nm reads the full symbol table, so internal classes show up as well as
        // exports.
        nm.start(QStringLiteral("nm"), {"--demangle", "--defined-only", KORVA_MODULE_FILE});
        if (!nm.waitForFinished() || nm.exitCode() != 0)
            QSKIP("nm is not available");
        const QStringList symbols =
            QString::fromLatin1(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        if (symbols.isEmpty())
            QSKIP("the library is stripped");
        // A class known to be in the library must be found first; otherwise a listing without the
        // doubles would prove nothing.
        QVERIFY(!symbols.filter(QStringLiteral("platform::app::RealMessageBoxes")).isEmpty());
        for (const char *name : {"Recording", "FixedClock"})
            QVERIFY2(symbols.filter(QLatin1String(name)).isEmpty(),
                     qPrintable(symbols.filter(QLatin1String(name)).join('\n')));
    }

    void hostRefusesAnIncompleteModule()
    {
        ModuleLoader loader;
        // This library has DBSync and LibExit, so the refusal must come from the third name, which
        // the error text has to mention.
        QVERIFY(!loader.load(QStringLiteral(KORVA_INCOMPLETE_MODULE_FILE)));
        QVERIFY(!loader.isLoaded());
        QVERIFY2(loader.errorString().contains(QLatin1String("Ex_F_RelDemonstrativoResultadoAnual")),
                 qPrintable(loader.errorString()));
    }

    // The host drives the built library on the demo database and the form comes up.
    void hostShowsTheFormOnTheDemoDatabase_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::newRow("modal") << QStringList{};
        QTest::newRow("modeless") << QStringList{"--modeless"};
    }
    void hostShowsTheFormOnTheDemoDatabase()
    {
        QFETCH(QStringList, extra);
        // Holds both the generated database and the screenshot, and is deleted with them when the
        // test returns.
        QTemporaryDir demo;
        tools::DataGenOptions options;
        options.outDir = demo.path();
        tools::DataGenerator(options).run();
        const QString screenshot = demo.filePath(QStringLiteral("form.png"));
        QProcess host;
        // The host runs as a separate process and closes by itself through --close-after, so the
        // test needs no input.
        host.start(QStringLiteral(KORVA_HOST_FILE),
                   QStringList{"--db", demo.path(), "--module", KORVA_MODULE_FILE, "--language", "2",
                               "--close-after", "200", "--screenshot", screenshot} +
                       extra);
        QVERIFY(host.waitForFinished(60000));
        QVERIFY2(host.exitCode() == 0, host.readAllStandardError().constData());
        // The picture is the form's: its fixed size, the white tool bar along the top (right of the
        // buttons) over the window's colour, which the body shows on the left of the labels.
        const QImage form = QImage(screenshot).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(form.size(), QSize(542, 380));
        // Returns the colour of an area if all its pixels are equal, otherwise 0. The two cannot
        // be confused, because a pixel of an RGB32 image always has full alpha and so is never 0.
        const auto uniform = [&form](const QRect &area) {
            const QRgb first = form.pixel(area.topLeft());
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (form.pixel(x, y) != first)
                        return QRgb(0);
            return first;
        };
        QCOMPARE(uniform(QRect(210, 2, 330, 28)), QColor(Qt::white).rgb());
        const QRgb body = uniform(QRect(2, 100, 50, 140));
        // Not 0 means the strip is a single colour, and not white tells the body from the tool
        // bar.
        QVERIFY(body != 0 && body != QColor(Qt::white).rgb());
    }
};

// Supplies main with the application object. The moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestModule)
#include "tst_module.moc"
