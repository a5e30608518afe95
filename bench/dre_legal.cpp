// bench_dre_legal: "DRE – Forma da Lei" against the statement on the scale database (SQLite).
//
// Writes a scale database of about a million balance rows (or reads a folder written before),
// then, for company 1 and the last full year with the closing left out, measures the median
// time of: the report statement's run (the statement the DRE reads and ties to), the DRE's own
// part (the chart's mapping, each account's own movement from the statement's lines), the whole
// DRE run, and the mapping window's statement (every account's movement, every branch). SQLite in this
// process (processor time); PostgreSQL, when PGHOST names a server (scripts/postgresql-cluster), after a bulk
// load into a database of its own (wall clock). Figures only.
#include "reports/core/IncomeStatement.h"
#include "reports/core/IncomeStatementAction.h"
#include "reports/core/IncomeStatementChoices.h"
#include "reports/legal/DreLegal.h"
#include "reports/legal/DreMapping.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "server/postgresql/Connection.h"
#include "server/sqlite/Connection.h"
#include "apps/datagen/DataGenerator.h"
#include "apps/datagen/PostgresCopy.h"

#include "bench/BenchSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <vector>

using bench::median;
using bench::threadCpuMs;
using bench::wallMs;

namespace {

// Balance rows to expect per unit of scale; main() divides by it to turn a row target into a
// scale.
constexpr double kBalancesPerScale = 780.0;
// Odd, so that the middle of the sorted times is a real median: of 12, 10 and 11 ms, 11.
constexpr int kRepeats = 3;



// Processor time of this thread suits SQLite, which works inside the process. PostgreSQL works in
// a server process whose time this clock does not see, so measurePostgres() switches to the wall
// clock.
double (*g_clock)() = threadCpuMs;

// Runs the work kRepeats times and times each run alone. There is no warm-up, so a slow first run
// is one of the samples; the median keeps it out as long as the others are close.
double medianMs(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < kRepeats; ++i) {
        const double start = g_clock();
        work();
        times.push_back(g_clock() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Reads the list of companies until `code` turns up; a database without it gives a default
// EmpresaEscolhida, not an error.
EmpresaEscolhida empresa(int code)
{
    platform::db::Query q;
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Empresa"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        if (q.fieldByName(QStringLiteral("Código")).asFloat() == code)
            return EmpresaEscolhida::fromQuery(q);
    return {};
}

void measureSession(QSqlDatabase &db, QTextStream &out)
{
    {
        platform::db::Database database(QStringLiteral("Data_Base"));
        // Adopted before the first query: the queries below are not handed a connection of their
        // own.
        database.adopt(&db);
        IncomeStatementChoices c;
        c.empresa = empresa(1);
        platform::db::Query Q_Filial;
        c.filiais = IncomeStatementAction::filiaisPadrao(Q_Filial, 1);
        // The year has to match the data: main() generates up to December 2025, and a folder given
        // on the command line needs that year too.
        c.anoTexto = QStringLiteral("2025");
        c.desconsiderarEncerramento = true;
        c.listarSemSaldo = false;
        const DreModel modelo = DreModel::embutido(QStringLiteral("pratica"));

        IncomeStatement statement;
        // Timed first because its result stays in `statement`: the next measurement reads those
        // lines and does not run the statement again.
        const double statementMs = medianMs([&] { statement.run(c); });
        QList<DreAccount> contas;
        // `contas` is assigned in every repeat; the last one supplies the count printed below.
        const double contasMs = medianMs([&] {
            contas = DreMapping::plano(c.empresa.codigoTexto);
            DreLegal::movimentoProprio(statement.result().lines, contas);
        });
        // The mapping window's and the CSV's statement: every account's movement, every branch.
        DreMapping::Parametros p;
        p.empresa = c.empresa.codigoTexto;
        p.ano = 2025;
        const double janelaMs = medianMs([&] { DreMapping::contas(p); });
        // A statement object of its own, so that the whole run pays for its statement and leaves
        // the first result, still printed below, untouched.
        IncomeStatement dreStatement;
        DreLegalResult r;
        const double dreMs = medianMs([&] { r = DreLegal::run(dreStatement, c, modelo); });
        // The ratios are against the report statement: 50 ms beside 200 ms prints 0.25.
        out << "  " << statement.result().lines.size() << " statement lines, " << contas.size()
            << " result accounts, " << r.linhas.size() << " DRE lines; "
            << (r.confere() ? "the DRE ties to \"Resultado\"" : "the DRE does NOT tie to \"Resultado\"")
            << "\n"
            << "  report statement (closing left out): " << qRound(statementMs) << " ms\n"
            << "  DRE's own part (the chart's mapping, each account's own movement from the lines): "
            << qRound(contasMs) << " ms, ratio " << QString::number(contasMs / statementMs, 'f', 2) << "\n"
            << "  whole DRE run (statement, accounts, lines): " << qRound(dreMs) << " ms, ratio "
            << QString::number(dreMs / statementMs, 'f', 2) << "\n"
            << "  the mapping window's accounts with their movement (every branch): " << qRound(janelaMs)
            << " ms, ratio " << QString::number(janelaMs / statementMs, 'f', 2) << "\n";
        out.flush();
        database.close();
    }
}

void run(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw std::runtime_error(q.lastError().text().toStdString());
}

void measurePostgres(const QString &folder, QTextStream &out)
{
    if (qEnvironmentVariableIsEmpty("PGHOST")) {
        out << "PostgreSQL: no server (PGHOST not set; run through scripts/postgresql-cluster)\n";
        return;
    }
    // The process number keeps two runs on one server from using the same database.
    const QString database = QStringLiteral("korva_bench_dre_%1").arg(QCoreApplication::applicationPid());
    server::postgresql::ConnectionSettings admin;
    admin.connectionName = QStringLiteral("bench_admin");
    try {
        {
            // Each connection gets its own block, as Qt wants every handle gone before
            // removeDatabase().
            QSqlDatabase db = server::postgresql::openDatabase(admin);
            run(db, QStringLiteral("CREATE DATABASE %1").arg(database));
            db.close();
        }
        QSqlDatabase::removeDatabase(admin.connectionName);
        server::postgresql::ConnectionSettings load = admin;
        load.database = database;
        load.connectionName = QStringLiteral("bench_load");
        {
            QSqlDatabase db = server::postgresql::openDatabase(load);
            tools::copyToPostgres(folder, db);
            db.close();
        }
        QSqlDatabase::removeDatabase(load.connectionName);
        load.connectionName = QStringLiteral("bench_session");
        {
            // openConnection() and not openDatabase(), as the insert below expects the session's
            // temporary tables. It must run on the connection that is measured, since pg_temp
            // belongs to that session, and it enters every company of korva_fis.empresa.
            QSqlDatabase db = server::postgresql::openConnection(load);
            run(db,
                QStringLiteral(
                    "INSERT INTO pg_temp.empresas_permitidas SELECT codigo_empresa FROM korva_fis.empresa"));
            out << "PostgreSQL (wall clock):\n";
            g_clock = wallMs;
            measureSession(db, out);
            g_clock = threadCpuMs;
            db.close();
        }
        QSqlDatabase::removeDatabase(load.connectionName);
    } catch (const std::exception &e) {
        // A failure becomes a line of the output, so the SQLite figures already printed stand.
        out << "PostgreSQL: " << e.what() << "\n";
    }
    {
        // Follows success and failure alike, on the admin connection because PostgreSQL cannot
        // drop the database a session is connected to. FORCE ends sessions a failure left open,
        // and IF EXISTS covers a CREATE that did not succeed.
        QSqlDatabase db = server::postgresql::openDatabase(admin);
        QSqlQuery(db).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
        db.close();
    }
    QSqlDatabase::removeDatabase(admin.connectionName);
}

void measure(const QString &folder, QTextStream &out)
{
    const QString connectionName = QStringLiteral("bench_dre_legal");
    {
        QSqlDatabase db = server::sqlite::openConnection({folder, connectionName, QStringLiteral("KORVA")});
        out << "SQLite (processor time):\n";
        measureSession(db, out);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    measurePostgres(folder, out);
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before the QGuiApplication, which picks its platform plugin on construction; a value
    // already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const QString target = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("1000000");
    out << "usage: bench_dre_legal [ROWS|FOLDER] (balance-row target or database folder; default 1000000)\n";
    if (QFileInfo(target).isDir()) {
        measure(target, out);
        return 0;
    }
    // Lives until main() returns, as measure() still reads the files in it.
    QTemporaryDir dir;
    tools::DataGenOptions options;
    options.outDir = dir.path();
    // Rounded up so that the target is reached: 1000000 / 780 is 1282.05, so scale 1283 and about
    // 1000740 rows.
    options.scale = int(std::ceil(target.toLongLong() / kBalancesPerScale));
    options.lastMonth = QDate(2025, 12, 1);
    QElapsedTimer generation;
    generation.start();
    const tools::DataGenSummary summary = tools::DataGenerator(options).run();
    out << "scale " << options.scale << ": " << summary.balances << " balance rows, " << summary.postingItems
        << " posting items, " << summary.accounts << " accounts, written in " << generation.elapsed() / 1000
        << " s\n";
    out.flush();
    measure(dir.path(), out);
    return 0;
}
