// korva-datagen --out DIR [--scale N] [--seed S] [--last-month YYYY-MM] [--companies N]: writes the demo
// server files into DIR; with --server postgresql, loads them into a PostgreSQL database by bulk load.
#include "apps/datagen/DataGenerator.h"
#include "apps/datagen/PostgresCopy.h"
#include "apps/session/ServerOptions.h"
#include "platform/Error.h"
#include "server/Connection.h"
#include "server/postgresql/Connection.h"

#include <QTemporaryDir>
#include <QCommandLineParser>
#include <QDate>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <optional>

namespace {

/// The files written in `folder` bulk-loaded into the PostgreSQL database `serverName`. Throws
/// platform::Error.
void load(const QString &folder, const QString &serverName, QTextStream &err)
{
    server::postgresql::ConnectionSettings settings = server::postgresql::settingsFromServerName(serverName);
    // A name of its own, because removeDatabase() below finds the connection by it.
    settings.connectionName = QStringLiteral("korva-datagen");
    {
        // The handle lives in this inner block so that it is gone before removeDatabase(): Qt
        // warns, and open queries stop working, when a QSqlDatabase for that name still exists.
        QSqlDatabase db = server::postgresql::openDatabase(settings);
        tools::copyToPostgres(folder, db, [&](const QString &table) {
            err << "korva-datagen: " << table << '\n';
            // Flushed for each table, so that the name shows while its rows are still loading and
            // not after.
            err.flush();
        });
        db.close();
    }
    QSqlDatabase::removeDatabase(settings.connectionName);
}

/// Writes the rows (into `postgres`, the PostgreSQL database named so, when given) and prints the
/// summary. Returns the exit status.
int generate(tools::DataGenOptions options, const std::optional<QString> &postgres, QTextStream &err)
{
    try {
        QElapsedTimer timer;
        timer.start();
        // Removed with its contents when the try block ends, so the load has to finish inside it.
        // It is created in a SQLite run too, where nothing is written to it.
        QTemporaryDir work;
        if (postgres) {
            if (!work.isValid())
                throw platform::Error(QStringLiteral("Pasta temporária: %1").arg(work.errorString()));
            // With PostgreSQL, --out names the database and not a folder, so the files go to the
            // temporary folder instead.
            options.outDir = work.path();
        }
        const tools::DataGenSummary s = tools::DataGenerator(options).run();
        if (postgres) {
            err << "korva-datagen: rows generated in " << timer.elapsed() << " ms; loading\n";
            err.flush();
            load(work.path(), *postgres, err);
        }
        // The summary goes to stdout and the progress to stderr, so either can be redirected
        // alone. The time counts from before the generation and, with PostgreSQL, includes the
        // load.
        QTextStream(stdout) << "companies " << s.companies << ", accounts " << s.accounts << ", postings "
                            << s.postings << ", posting items " << s.postingItems << ", balances "
                            << s.balances << " in " << timer.elapsed() << " ms\n";
        return 0;
    } catch (const platform::Error &e) {
        err << "korva-datagen: " << e.message() << '\n';
        return 1;
    }
}

} // namespace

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
    const QCommandLineOption companies(
        QStringLiteral("companies"),
        QStringLiteral("Also writes N client companies (codes 101, 102, ...), each with its own chart, "
                       "postings, balances and, for nine in ten, the closing of the earlier year."),
        QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions({out, scale, seed, lastMonth});
    // No --db: the database is that of --out.
    const ServerOptions serverOptions{
        QStringLiteral("sqlite (default: files in --out) or postgresql: the database of --out "
                       "([host[:port]/]database) or of PGHOST, PGPORT, PGDATABASE, PGUSER, PGPASSWORD."),
        QString(),
    };
    serverOptions.declare(parser);
    parser.addOption(companies);
    // Handles --help, --version and unknown options by itself and ends the program there, so the
    // code below sees only options that were declared.
    parser.process(app);

    QTextStream err(stderr);
    // toInt() and toULongLong() give 0 for text that is no number, and 0 is a valid seed and a
    // valid company count; only these flags tell the two apart.
    bool scaleOk = false, seedOk = false, companiesOk = false;
    tools::DataGenOptions options;
    options.outDir = parser.value(out);
    options.scale = parser.value(scale).toInt(&scaleOk);
    options.seed = parser.value(seed).toULongLong(&seedOk);
    options.clientCompanies = parser.value(companies).toInt(&companiesOk);
    // A day is added to make a full date: "2025-03" becomes 2025-03-01, while "2025-13" gives an
    // invalid date that the check below refuses. When not given, the field keeps the default of
    // DataGenOptions.
    if (parser.isSet(lastMonth))
        options.lastMonth = QDate::fromString(parser.value(lastMonth) + QStringLiteral("-01"), Qt::ISODate);
    const ServerOptions::Choice chosen = ServerOptions::read(parser, QStringLiteral("out"));
    const bool postgresql = chosen.refusal.isEmpty() && chosen.kind == server::ServerKind::PostgreSQL;
    // A missing --out is refused for SQLite only: PostgreSQL can take the database from the PG
    // variables. Status 2 marks a wrong command line, 1 (from generate()) a run that failed.
    if ((!postgresql && options.outDir.isEmpty()) || !chosen.refusal.isEmpty() || !scaleOk ||
        options.scale < 1 || !seedOk || !companiesOk || options.clientCompanies < 0 ||
        (parser.isSet(lastMonth) && !options.lastMonth.isValid())) {
        err << parser.helpText();
        return 2;
    }
    // The optional itself, not its text, selects PostgreSQL: without --out the load still runs,
    // into the database the environment names.
    return generate(options, postgresql ? std::optional<QString>(chosen.name) : std::nullopt, err);
}
