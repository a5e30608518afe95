#include "SecretsTest.h"

#include "report_query/DreFixture.h"

#include "data/InstallationSettings.h"
#include "data/U_Datamodule_Library.h"
#include "errors/U_Erro.h"
#include "platform/Error.h"
#include "platform/app/Application.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace {

const QString password = QStringLiteral("Segredo-9f3a");
const QString rolePassword = QStringLiteral("Papel_7c2e");

QStringList logLines;

void recordLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logLines << message;
}

/// The texts the module's error dialog shows and copies for an error.
QStringList dialogTexts(const std::exception_ptr &error)
{
    QStringList texts;
    QTimer::singleShot(0, [&] {
        if (auto *erro = qobject_cast<TF_Erro *>(QApplication::activeModalWidget())) {
            texts << erro->Memo1->toPlainText() << erro->informacoesTecnicas();
            erro->Copiarinformaestcnicas1->trigger();
            texts << QGuiApplication::clipboard()->text();
            erro->reject();
        }
    });
    F_Erro->Translate(error);
    return texts;
}

} // namespace

void SecretsTest::settingsSecretsNeverShow_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("mode");
    const QByteArray secrets =
        "PASSWORD=" + password.toUtf8() + "\nROLE PASSWORD=" + rolePassword.toUtf8() + "\n";
    // Each case ends in an error that names the settings or the server folder.
    QTest::newRow("server folder missing") << "SERVER NAME=/nao/existe\nUSER NAME=KORVA\n" + secrets << 0600;
    QByteArray oldMac = "SERVER NAME=/nao/existe\r" + secrets;
    oldMac.replace('\n', '\r');
    QTest::newRow("old Mac line ends") << oldMac << 0600;
    QTest::newRow("file others may read") << "SERVER NAME=/nao/existe\n" + secrets << 0644;
    QTest::newRow("no server configured") << secrets << 0600;
}

void SecretsTest::settingsSecretsNeverShow()
{
    QFETCH(QByteArray, file);
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("installation.conf"));
    {
        QFile settings(path);
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(file);
    }
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    qputenv("KORVA_SETTINGS_FILE", QFile::encodeName(path));
    logLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordLog);

    QStringList shown;
    std::exception_ptr failure;
    {
        // The module's own connection, as when a query runs before the host hands over its own.
        TDataModule_Library dm;
        try {
            dm.Database1->open();
        } catch (...) {
            failure = std::current_exception();
        }
        QVERIFY(failure);
        shown << platform::app::Application::messageOf(failure);
    }
    qunsetenv("KORVA_SETTINGS_FILE");
    {
        // The error dialog translates on the host's connection and keeps the raw text.
        DreFixture fixture;
        F_Erro = new TF_Erro;
        shown << dialogTexts(failure);
        delete F_Erro;
        F_Erro = nullptr;
    }
    qInstallMessageHandler(previous);

    QVERIFY(shown.size() >= 3);
    QVERIFY2(!shown.first().isEmpty(), "the error has a message");
    for (const QString &text : std::as_const(shown) + logLines) {
        QVERIFY2(!text.contains(password), qPrintable(text));
        QVERIFY2(!text.contains(rolePassword), qPrintable(text));
    }
}
