// bench_report_statement: the annual income statement's statement on the scale database.
//
// For each balance-row target (default one and five million) it writes a scale database with
// the generator, then prints, measured in this one run: the report statement's time next to
// the bare aggregate scan of the same balance rows (debit minus credit per account over the two
// years) as a ratio, and the time from the query's rows to the first page shown in the viewer.
// Times are the median processor time of the measuring thread over three runs, so that a busy
// machine does not skew the ratios. Figures only: nothing here fails on a time.
#include "reports/IncomeStatementAction.h"
#include "reports/IncomeStatementLayout.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "server/sqlite/Connection.h"
#include "tools/DataGenerator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// The generator writes about this many balance rows per unit of scale.
constexpr double kBalancesPerScale = 780.0;
constexpr int kRepeats = 3;

/// This thread's processor time in milliseconds: unlike the wall clock, it does not grow when
/// other processes compete for the cores.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

/// Median of a few runs, in milliseconds of this thread's processor time.
double medianMs(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < kRepeats; ++i) {
        const double start = threadCpuMs();
        work();
        times.push_back(threadCpuMs() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

qint64 scalar(const QString &sql)
{
    platform::db::Query q;
    q.setSqlText(sql);
    q.open();
    return q.field(0).asLargeInt();
}

/// Writes a scale database of about targetRows balance rows into dir.
void generate(const QString &dir, qint64 targetRows, QTextStream &out)
{
    tools::DataGenOptions options;
    options.outDir = dir;
    options.scale = int(std::ceil(targetRows / kBalancesPerScale));
    options.lastMonth = QDate(2025, 12, 1); // two full years, the figures comparable run to run
    QElapsedTimer generation;
    generation.start();
    const tools::DataGenSummary summary = tools::DataGenerator(options).run();
    out << "scale " << options.scale << ": " << summary.balances << " balance rows, " << summary.accounts
        << " accounts, written in " << generation.elapsed() / 1000 << " s\n";
    // Balances are per account, month, branch and cost object: past a few million rows more
    // postings fill existing balance rows instead of adding new ones.
    if (summary.balances < targetRows * 9 / 10)
        out << "  (asked for " << targetRows << " balance rows: the generator's chart holds no more)\n";
    out.flush();
}

void measure(const QString &folder, QTextStream &out)
{
    const QString connectionName = QStringLiteral("bench_report_statement");
    {
        QSqlDatabase db = server::sqlite::openConnection({folder, connectionName, QStringLiteral("KORVA")});
        platform::db::Database database(QStringLiteral("Data_Base"));
        database.adopt(&db);

        // The latest year with balances, against the year before.
        const int year = int(scalar(QStringLiteral(
            "SELECT CAST(substr(MAX(DATA), 1, 4) AS INTEGER) FROM KORVA_FIS.SALDO_CONTA")));
        // The same sums two ways: driven by the (account, date) index, and as a plain full scan.
        const QString bareSums =
            QStringLiteral("SELECT CODIGO_CONTA_CONTABIL, SUM(TOTAL_DEBITO - TOTAL_CREDITO) "
                           "FROM KORVA_FIS.SALDO_CONTA %3 WHERE DATA BETWEEN '%1-01-01 00:00:00' "
                           "AND '%2-12-31 00:00:00' GROUP BY CODIGO_CONTA_CONTABIL")
                .arg(year - 1)
                .arg(year);
        const QString bareIndexed = bareSums.arg(QString());
        const QString bareFull = bareSums.arg(QStringLiteral("NOT INDEXED"));
        const qint64 scanned =
            scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.SALDO_CONTA WHERE DATA BETWEEN "
                                  "'%1-01-01 00:00:00' AND '%2-12-31 00:00:00'")
                       .arg(year - 1)
                       .arg(year));

        // Company 1 with every branch it lists by default, every cost object, every account.
        IncomeStatementAction action;
        IncomeStatementLayout layout({[year] { return QString::number(year); }, [] { return false; }, {}});
        layout.setQuery(action.Q_Relatorio);
        IncomeStatementChoices choices;
        platform::db::Query companies;
        companies.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Empresa"));
        companies.open();
        for (companies.first(); !companies.eof(); companies.next())
            if (companies.fieldByName(QStringLiteral("Código")).asInteger() == 1)
                break;
        choices.empresa = EmpresaEscolhida::fromQuery(companies);
        platform::db::Query branches;
        choices.filiais = IncomeStatementAction::filiaisPadrao(branches, 1);
        choices.anoTexto = QString::number(year);
        choices.listarSemSaldo = true;
        action.run(choices, layout); // stages the keys; warms the caches

        const auto scanMs = [](const QString &sql) {
            platform::db::Query scan;
            scan.setSqlText(sql);
            scan.open(); // warm
            return medianMs([&] {
                scan.close();
                scan.open();
            });
        };
        const double indexedMs = scanMs(bareIndexed);
        const double fullMs = scanMs(bareFull);
        const double bareMs = std::min(indexedMs, fullMs);
        const double reportMs = medianMs([&] {
            action.Q_Relatorio->close();
            action.Q_Relatorio->open();
        });

        platform::report::ReportViewer viewer;
        viewer.resize(900, 1200);
        viewer.setReport(layout.ppRelatorio);
        const double firstPageMs = medianMs([&] {
            layout.ppRelatorio->generate();
            viewer.firstPage();
            viewer.grab();
        });

        out << "  bare aggregate scan of " << scanned << " balance rows: index-driven "
            << QString::number(indexedMs, 'f', 1) << " ms, full scan " << QString::number(fullMs, 'f', 1)
            << " ms\n"
            << "  report statement (" << action.Q_Relatorio->recordCount()
            << " accounts): " << QString::number(reportMs, 'f', 1) << " ms\n"
            << "  ratio report / faster bare scan: " << QString::number(reportMs / bareMs, 'f', 2) << "\n"
            << "  rows to first page in the viewer (" << layout.ppRelatorio->pageCount()
            << " pages laid out): " << QString::number(firstPageMs, 'f', 1) << " ms\n";
        out.flush();
        viewer.setReport(nullptr);
        database.close();
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    // Arguments: balance-row targets to generate, or folders of databases written before.
    QStringList targets{QStringLiteral("1000000"), QStringLiteral("5000000")};
    if (argc > 1)
        targets = QString::fromLocal8Bit(argv[1]).split(QLatin1Char(','));
    out << "usage: bench_report_statement [ROWS|FOLDER,...] (balance-row targets or database folders; "
           "default 1000000,5000000)\n";
    for (const QString &target : targets) {
        if (QFileInfo(target).isDir()) {
            out << target << ":\n";
            measure(target, out);
            continue;
        }
        QTemporaryDir dir;
        generate(dir.path(), target.toLongLong(), out);
        measure(dir.path(), out);
    }
    return 0;
}
