// korva-dre-batch: the annual income statement to PDF without a window (see DreBatch.h).
#include "apps/batch/DreBatch.h"

#include "data/QtTranslations.h"
#include "platform/output/ReplacedFile.h"

#include <QGuiApplication>
#include <QTextStream>

namespace {

// Standard error carries the run's messages only; the platform's start-up notices are dropped.
void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        QTextStream(stderr) << message << '\n';
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(quietHandler);
    // Interrupted (Ctrl+C, a stopped job), the run leaves no hidden temporary file behind.
    platform::output::removeTemporariesOnSignal();
    // No window ever shows: the offscreen platform needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korva-dre-batch"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVA_VERSION));
    // Qt's own texts (the option parser's messages) in Portuguese, as the rest of the tool.
    QtTranslations qtTexts;
    qtTexts.load(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return DreBatch::run(QCoreApplication::arguments(), out, err);
}
