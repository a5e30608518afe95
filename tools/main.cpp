// korva-datagen --out DIR [--scale N] [--seed S] [--last-month YYYY-MM] [--companies N]: writes the demo
// server files into DIR; with --server postgresql, loads them into a PostgreSQL database by bulk load.
#include "tools/DataGenerator.h"
#include "tools/PostgresCopy.h"
#include "platform/Error.h"
#include "server/Connection.h"
#include "server/postgresql/Connection.h"

#include <QTemporaryDir>
#include <QCommandLineParser>
#include <QDate>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

// Turns the command line into generator options, runs the generator and prints a one-line summary
// of the row counts and the time taken. The generator writes into a folder in either mode: for
// sqlite that is the folder given by --out, for postgresql a temporary one whose content is then
// copied into the database. Progress and errors go to stderr and the summary to stdout, so the two
// can be redirected apart. The exit code is 0 on success, 1 when a platform::Error stops the run
// and 2 for unusable option values.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korva-datagen"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVA_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes korva_fis.db and korva_ger.db with demo data into DIR: the year of the last "
                       "month up to it, still open, and the whole year before, closed."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder that receives the files."),
                                 QStringLiteral("DIR"));
    const QCommandLineOption scale(
        QStringLiteral("scale"),
        QStringLiteral("Multiplies accounts, postings and balances (default 1, the demo; 1283 "
                       "gives about 1 million balance rows, 6411 about 5 million)."),
        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Random seed (default 1)."),
                                  QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption lastMonth(
        QStringLiteral("last-month"),
        QStringLiteral("The last month with movement (default: the last full month before today)."),
        QStringLiteral("YYYY-MM"));
    const QCommandLineOption serverKind(
        QStringLiteral("server"),
        QStringLiteral("sqlite (default: files in --out) or postgresql: the database of --out "
                       "([host[:port]/]database) or of PGHOST, PGPORT, PGDATABASE, PGUSER, PGPASSWORD."),
        QStringLiteral("KIND"), QStringLiteral("sqlite"));
    const QCommandLineOption companies(
        QStringLiteral("companies"),
        QStringLiteral("Also writes N client companies (codes 101, 102, ...), each with its own chart, "
                       "postings, balances and, for nine in ten, the closing of the earlier year."),
        QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions({out, scale, seed, lastMonth, serverKind, companies});
    // Ends the process itself for --help, --version or an unknown option, so the code below sees
    // only a parsed command line.
    parser.process(app);

    QTextStream err(stderr);
    // A failed conversion yields 0, which is a valid number of companies and a valid seed; only
    // these flags tell "abc" from "0".
    bool scaleOk = false, seedOk = false, companiesOk = false;
    tools::DataGenOptions options;
    options.outDir = parser.value(out);
    options.scale = parser.value(scale).toInt(&scaleOk);
    options.seed = parser.value(seed).toULongLong(&seedOk);
    options.clientCompanies = parser.value(companies).toInt(&companiesOk);
    // The day is added to make a full ISO date: 2024-05 becomes 2024-05-01, while 2024-13 gives an
    // invalid date that the check below rejects. Without the option the field keeps its default.
    if (parser.isSet(lastMonth))
        options.lastMonth = QDate::fromString(parser.value(lastMonth) + QStringLiteral("-01"), Qt::ISODate);
    const auto kind = server::serverKindFromName(parser.value(serverKind));
    const bool postgresql = kind == server::ServerKind::PostgreSQL;
    // An unknown server name leaves kind empty, which compares unequal to PostgreSQL and is caught
    // by !kind. An empty --out is refused only for sqlite.
    if ((!postgresql && options.outDir.isEmpty()) || !kind || !scaleOk || options.scale < 1 || !seedOk ||
        !companiesOk || options.clientCompanies < 0 ||
        (parser.isSet(lastMonth) && !options.lastMonth.isValid())) {
        err << parser.helpText();
        return 2;
    }
    try {
        QElapsedTimer timer;
        timer.start();
        // Declared outside the postgresql branches because the folder is deleted with this object,
        // and the load still reads from it.
        QTemporaryDir work;
        // Keeps the --out text, which names the database in postgresql mode, before outDir is
        // redirected to the temporary folder.
        const QString serverName = options.outDir;
        if (postgresql) {
            if (!work.isValid())
                throw platform::Error(QStringLiteral("Pasta temporária: %1").arg(work.errorString()));
            options.outDir = work.path();
        }
        const tools::DataGenSummary s = tools::DataGenerator(options).run();
        if (postgresql) {
            err << "korva-datagen: rows generated in " << timer.elapsed() << " ms; loading\n";
            err.flush();
            server::postgresql::ConnectionSettings settings =
                server::postgresql::settingsFromServerName(serverName);
            settings.connectionName = QStringLiteral("korva-datagen");
            {
                // The inner block destroys db before removeDatabase runs; Qt warns that a
                // connection is still in use while a QSqlDatabase handle to it exists.
                QSqlDatabase db = server::postgresql::openDatabase(settings);
                tools::copyToPostgres(work.path(), db, [&](const QString &table) {
                    err << "korva-datagen: " << table << '\n';
                    err.flush();
                });
                db.close();
            }
            QSqlDatabase::removeDatabase(settings.connectionName);
        }
        // The timer was never restarted, so in postgresql mode this time includes the load.
        QTextStream(stdout) << "companies " << s.companies << ", accounts " << s.accounts << ", postings "
                            << s.postings << ", posting items " << s.postingItems << ", balances "
                            << s.balances << " in " << timer.elapsed() << " ms\n";
        return 0;
    } catch (const platform::Error &e) {
        err << "korva-datagen: " << e.message() << '\n';
        return 1;
    }
}
