// bench_office_run: the accounting office's year-end, many companies in one run of the batch
// front end, against a run of one company.
//
// It writes the demo with N client companies (default 200) and runs korva-dre-batch (built
// beside it) as a separate process: one company alone (three runs, the median), then every
// company with --jobs 1 and --jobs 2, and a quarter of them with --jobs 1 to show how the peak
// memory grows with the number of companies. It prints the wall-clock time per company of each
// office run against the single run (start-up and connection are paid once per run, or once per
// worker), and each run's peak memory (the largest resident size among the batch and its
// workers). With a PostgreSQL server in the environment (PGHOST, PGPORT, PGUSER; e.g. run through
// scripts/postgresql-cluster) the same rows are bulk loaded into a new database there and
// measured again. Figures only: nothing here fails on a time.
#include "server/postgresql/Connection.h"
#include "apps/datagen/DataGenerator.h"
#include "apps/datagen/PostgresCopy.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

struct Run
{
    double wallMs = 0;
    double peakMb = 0;
    int status = -1;
};

/// Runs the batch with `arguments`, its output thrown away; the peak resident size counts the
/// workers it waited for.
Run batch(const QStringList &arguments)
{
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationDirPath() +
                                                 QStringLiteral("/../apps/batch/korva-dre-batch"));
    // Through a shell that execs the batch: a process spawned straight from this one would start its
    // peak resident size at this process's own.
    std::vector<QByteArray> args{"/bin/sh", "-c", "exec \"$0\" \"$@\"", program};
    for (const QString &a : arguments)
        args.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wallMs = double(clock.elapsed());
    run.peakMb = usage.ru_maxrss / 1024.0;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

QString ms(double value)
{
    return QString::number(value, 'f', 0) + QStringLiteral(" ms");
}

void measure(const QStringList &connection, int companies, QTextStream &out)
{
    std::vector<Run> singles;
    QTemporaryDir dir;
    for (int i = 0; i < 3; ++i)
        singles.push_back(
            batch(connection + QStringList{"--company", "101", "--year", "2025", "--out",
                                           dir.filePath(QStringLiteral("single%1.pdf").arg(i))}));
    std::sort(singles.begin(), singles.end(), [](const Run &a, const Run &b) { return a.wallMs < b.wallMs; });
    const Run single = singles[1];
    out << "  one company alone: " << ms(single.wallMs) << ", peak " << QString::number(single.peakMb, 'f', 1)
        << " MB (status " << single.status << ")\n";
    out.flush();

    const auto office = [&](const QStringList &choice, int jobs, int count, const QString &label) {
        const QString folder = dir.filePath(QStringLiteral("office-%1-%2").arg(jobs).arg(count));
        const Run run =
            batch(connection + choice +
                  QStringList{"--year", "2025", "--out-dir", folder, "--jobs", QString::number(jobs)});
        const double perCompany = run.wallMs / count;
        out << "  " << label << ", --jobs " << jobs << ": " << ms(run.wallMs) << ", " << ms(perCompany)
            << " a company, ratio to one company alone "
            << QString::number(perCompany / single.wallMs, 'f', 2) << ", peak "
            << QString::number(run.peakMb, 'f', 1) << " MB (status " << run.status << ")\n";
        out.flush();
    };
    const int all = companies + 3; // the demo's own three companies of the list
    office({QStringLiteral("--all-companies")}, 1, all, QStringLiteral("%1 companies").arg(all));
    office({QStringLiteral("--all-companies")}, 2, all, QStringLiteral("%1 companies").arg(all));
    QStringList quarter;
    for (int i = 0; i < companies / 4; ++i)
        quarter << QString::number(tools::kFirstClientCompany + i);
    office({QStringLiteral("--companies"), quarter.join(QLatin1Char(','))}, 1, int(quarter.size()),
           QStringLiteral("%1 companies").arg(quarter.size()));
}

bool exec(QSqlDatabase &db, const QString &sql, QTextStream &out)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    out << "  PostgreSQL: " << q.lastError().text() << "\n";
    return false;
}

void measurePostgres(const QString &folder, int companies, QTextStream &out)
{
    if (qEnvironmentVariableIsEmpty("PGHOST")) {
        out << "PostgreSQL: no server (PGHOST not set; run through scripts/postgresql-cluster)\n";
        return;
    }
    out << "PostgreSQL:\n";
    const QString database = QStringLiteral("korva_office_%1").arg(QCoreApplication::applicationPid());
    server::postgresql::ConnectionSettings admin;
    admin.connectionName = QStringLiteral("bench_admin");
    {
        QSqlDatabase db = server::postgresql::openDatabase(admin);
        exec(db, QStringLiteral("CREATE DATABASE %1").arg(database), out);
        // The office's user, as the schema's login roles are made.
        exec(db,
             QStringLiteral("DO $$ BEGIN CREATE ROLE korva LOGIN IN ROLE korva_usuarios; EXCEPTION WHEN "
                            "duplicate_object OR unique_violation OR undefined_object THEN NULL; END $$"),
             out);
        db.close();
    }
    QSqlDatabase::removeDatabase(admin.connectionName);
    server::postgresql::ConnectionSettings load = admin;
    load.database = database;
    load.connectionName = QStringLiteral("bench_load");
    {
        QSqlDatabase db = server::postgresql::openDatabase(load);
        tools::copyToPostgres(folder, db);
        // Created by the schema script of the new database when it was missing before.
        exec(db,
             QStringLiteral("DO $$ BEGIN CREATE ROLE korva LOGIN IN ROLE korva_usuarios; EXCEPTION WHEN "
                            "duplicate_object OR unique_violation THEN NULL; END $$"),
             out);
        db.close();
    }
    QSqlDatabase::removeDatabase(load.connectionName);
    const QString server = QStringLiteral("%1:%2/%3")
                               .arg(qEnvironmentVariable("PGHOST"),
                                    qEnvironmentVariable("PGPORT", QStringLiteral("5432")), database);
    measure({"--server", "postgresql", "--db", server, "--user", "korva"}, companies, out);
    {
        QSqlDatabase db = server::postgresql::openDatabase(admin);
        exec(db, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database), out);
        db.close();
    }
    QSqlDatabase::removeDatabase(admin.connectionName);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int companies = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    out << "usage: bench_office_run [CLIENT_COMPANIES] (default 200)\n";
    QTemporaryDir dir;
    tools::DataGenOptions options;
    options.outDir = dir.path();
    options.lastMonth = QDate(2025, 11, 1);
    options.clientCompanies = companies;
    QElapsedTimer clock;
    clock.start();
    const tools::DataGenSummary summary = tools::DataGenerator(options).run();
    out << "demo with " << companies << " client companies: " << summary.companies << " companies, "
        << summary.balances << " balance rows, written in " << clock.elapsed() << " ms\n";
    out << "SQLite:\n";
    out.flush();
    measure({"--db", dir.path()}, companies, out);
    measurePostgres(dir.path(), companies, out);
    return 0;
}
