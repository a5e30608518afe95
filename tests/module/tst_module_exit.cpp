// LibExit, in a process of its own: it frees what the load sequence made, whatever ran before.
#include "data/CompanyServerFixture.h"

#include "data/U_Datamodule_Library.h"
#include "errors/U_Erro.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "module/ModuleLifecycle.h"
#include "platform/app/Application.h"
#include "doubles/RecordingMessageBoxes.h"
#include "platform/app/Seams.h"
#include "platform/db/Database.h"

#include <QPointer>
#include <QtTest>

#include <memory>

using namespace platform::app;

// Loads the module once, runs one DBSync and then checks that LibExit undoes all of it: objects,
// translator, database registration and exception handler.
class TestModuleExit : public QObject
{
    Q_OBJECT

    std::unique_ptr<CompanyServerFixture> m_server;
    QSqlDatabase m_session;

private slots:
    void initTestCase()
    {
        module::LoadSequence();
        QVERIFY(DataModule_Library);
        m_server = std::make_unique<CompanyServerFixture>();
        m_session = m_server->openSession(QStringLiteral("host"));
        m_server->addCompanies(m_session);
        setMessages(std::make_shared<RecordingMessageBoxes>());
    }
    void cleanupTestCase()
    {
        setMessages(nullptr);
        // After a normal run LibExit has already reset the pointer, so this call happens only when
        // the test stopped early.
        if (DataModule_Library)
            module::LibExit();
        m_session = QSqlDatabase();
        m_server.reset();
    }

    void libExitFreesInOrder()
    {
        // Turns null when the object itself is destroyed, whereas DataModule_Library is the
        // module's own pointer, which LibExit must reset; both are checked.
        QPointer<TDataModule_Library> dm = DataModule_Library;
        // Each shared object says when it goes; they must go in their creation order.
        QStringList freed;
        // The order of this list is the expected order of destruction, with the data module last.
        const QList<std::pair<QObject *, QString>> shared{
            {F_PesquisaGlobal, QStringLiteral("F_PesquisaGlobal")},
            {F_PesquisaGlobal2, QStringLiteral("F_PesquisaGlobal2")},
            {F_PesquisaGlobal5, QStringLiteral("F_PesquisaGlobal5")},
            {F_PesquisaGlobal5Report, QStringLiteral("F_PesquisaGlobal5Report")},
            {F_Erro, QStringLiteral("F_Erro")},
            {DataModule_Library, QStringLiteral("DataModule_Library")}};
        for (const auto &[object, name] : shared) {
            QVERIFY2(object, qPrintable(name));
            // The name is copied into the lambda because it is a structured binding of the loop.
            connect(object, &QObject::destroyed, this, [&freed, name = name] { freed << name; });
        }
        CompanyServerFixture::exec(
            m_session,
            QStringLiteral("INSERT INTO korva.korva_session (name, c_value, n_value) VALUES (?, ?, ?)"),
            {QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("1"), 1});
        module::DBSync(&m_session);
        // Shows that DBSync installed a translator; the source text returned after LibExit then
        // proves its removal.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
        module::LibExit();
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        QVERIFY(!DataModule_Library);
        QVERIFY(!dm);
        QStringList created;
        for (const auto &entry : shared)
            created << entry.second;
        QCOMPARE(freed, created);
        QVERIFY(!platform::db::Database::find(QStringLiteral("Data_Base")));
        // A handler left in place would point to code that is gone once the library is unloaded.
        QVERIFY(!Application::instance().hasExceptionHandler());
    }
};

QTEST_MAIN(TestModuleExit)
#include "tst_module_exit.moc"
