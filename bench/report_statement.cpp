// bench_report_statement: the annual income statement's statement on the scale database.
//
// For each balance-row target (default one and five million) it writes a scale database with
// the generator, then prints, measured in this one run: the report statement's time next to
// the bare aggregate scan of the same balance rows (debit minus credit per account over the two
// years) as a ratio, the same against the bare scan of the reported company's result accounts
// only, the check of the stored rows the action runs before it, and the time from
// the query's rows to the first page shown in the viewer.
// With a PostgreSQL server in the environment (PGHOST, PGPORT, PGUSER, PGPASSWORD; e.g. run
// through scripts/postgresql-cluster), the same rows are bulk loaded into a new database there
// and measured again, then the database is dropped.
// SQLite runs inside this process: its times are the median processor time of the measuring
// thread over three runs (the statement and the bare scans: seven rounds, taking turns, each
// ratio the median of the rounds' own), so that a busy machine does not skew the ratios. On
// SQLite it also runs the batch front end (korva-dre-batch, built beside it) to PDF under /usr/bin/time: its
// processor time and peak memory against the statement alone, and the batch with --xlsx against the plain
// one (on both servers). PostgreSQL works in its own processes: its times are wall-clock medians. Figures only: nothing here fails on a time.
#include "reports/core/IncomeStatement.h"
#include "reports/core/IncomeStatementAction.h"
#include "reports/core/AccountLedger.h"
#include "reports/core/AccountLedgerLayout.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/viewer/ReportViewer.h"
#include "server/postgresql/Connection.h"
#include "server/sqlite/Connection.h"
#include "apps/datagen/DataGenerator.h"
#include "apps/datagen/PostgresCopy.h"

#include "bench/BenchChoices.h"
#include "bench/BenchSupport.h"

#include <QApplication>
#include <QSqlDriver>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include <sqlite3.h>

using bench::median;
using bench::threadCpuMs;
using bench::wallMs;

namespace {

// The generator writes about this many balance rows per unit of scale.
constexpr double kBalancesPerScale = 780.0;
constexpr int kRepeats = 3;
constexpr int kRounds = 7; ///< rounds of the statement against the bare scans



/// Median of a few runs, in milliseconds of `clock`.
double medianMs(const std::function<void()> &work, double (*clock)() = threadCpuMs)
{
    std::vector<double> times;
    for (int i = 0; i < kRepeats; ++i) {
        const double start = clock();
        work();
        times.push_back(clock() - start);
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

struct StatementFigures
{
    int year = 0;
    double reportMs = 0; ///< the report statement alone
};

/// The check the action runs before the report statement (the stored rows the statement will
/// read: amounts, dates, classifications), as the last run bound it, next to the statement.
void measureDataCheck(IncomeStatementAction &action, double reportMs, double (*clock)(), QTextStream &out)
{
    platform::db::Query &check = *action.Q_VerificaDados;
    const double checkMs = medianMs(
        [&] {
            check.close();
            check.open();
        },
        clock);
    out << "  check of the stored rows before the statement: " << QString::number(checkMs, 'f', 1) << " ms, "
        << QString::number(100.0 * checkMs / reportMs, 'f', 0) << " % of the report statement\n";
    out.flush();
}

/// Statements the session sends to the server while `work` runs. SQLite only: the server's own
/// statement trace, without the statements of its triggers; the module's code path is the same on
/// every server.
int statementsSent(QSqlDatabase &db, const std::function<void()> &work)
{
    const QVariant handle = db.driver()->handle();
    sqlite3 *native = handle.isValid() ? *static_cast<sqlite3 *const *>(handle.data()) : nullptr;
    if (!native || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        work();
        return -1;
    }
    int sent = 0;
    sqlite3_trace_v2(
        native, SQLITE_TRACE_STMT,
        [](unsigned, void *context, void *, void *text) {
            if (!QByteArray(static_cast<const char *>(text)).startsWith("--"))
                ++*static_cast<int *>(context);
            return 0;
        },
        &sent);
    work();
    sqlite3_trace_v2(native, 0, nullptr, nullptr);
    return sent;
}

/// The closing option's path (closing postings left out): the report statement against the bare
/// join of the two years' posting items with their postings, grouped by account.
void measureClosingPath(IncomeStatement &statement, IncomeStatementChoices choices, bool sqlite,
                        QTextStream &out)
{
    double (*clock)() = sqlite ? threadCpuMs : wallMs;
    const int year = choices.anoTexto.toInt();
    choices.desconsiderarEncerramento = true;
    statement.run(choices); // stages the keys; warms the caches
    IncomeStatementAction &action = statement.action();
    const QString bareJoin =
        QStringLiteral(
            "SELECT I.CODIGO_CONTA_CONTABIL, SUM(CASE I.TIPO WHEN 'D' THEN I.VALOR ELSE -I.VALOR END) "
            "FROM KORVA_FIS.LANCAMENTO_CONTABIL L JOIN KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I "
            "ON I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL WHERE L.DATA BETWEEN "
            "'%1-01-01 00:00:00' AND '%2-12-31 00:00:00' GROUP BY I.CODIGO_CONTA_CONTABIL")
            .arg(year - 1)
            .arg(year);
    const qint64 items =
        scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.LANCAMENTO_CONTABIL L JOIN "
                              "KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I ON I.ID_LANCAMENTO_CONTABIL = "
                              "L.ID_LANCAMENTO_CONTABIL WHERE L.DATA BETWEEN '%1-01-01 "
                              "00:00:00' AND '%2-12-31 00:00:00'")
                   .arg(year - 1)
                   .arg(year));
    platform::db::Query join;
    join.setSqlText(bareJoin);
    join.open(); // warm
    const double joinMs = medianMs(
        [&] {
            join.close();
            join.open();
        },
        clock);
    const double reportMs = medianMs(
        [&] {
            action.Q_Relatorio->close();
            action.Q_Relatorio->open();
        },
        clock);
    out << "  closing option on (postings without the closing): bare join of " << items << " posting items "
        << QString::number(joinMs, 'f', 1) << " ms, report statement " << QString::number(reportMs, 'f', 1)
        << " ms, ratio " << QString::number(reportMs / joinMs, 'f', 2) << "\n";
    out.flush();
}

/// The bare read of a line's items: the items of the line's accounts (the classification and the
/// ones below it) with their postings of the two years and the run's branches, the columns the
/// drill-down lists, in the server's own plan and order; the closing postings left out when asked.
QString bareItems(const QString &line, int year, bool desconsidera, bool sqlite)
{
    return QStringLiteral(
               "SELECT L.DATA, L.ID_LANCAMENTO_CONTABIL, L.HISTORICO, C.CLASSIFICACAO, C.DESCRICAO, I.ID_FILIAL, "
               "I.CODIGO_OBJETO_CUSTO, I.TIPO, I.VALOR FROM KORVA_FIS.CONTA_CONTABIL C "
               "JOIN KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I ON I.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL "
               "JOIN KORVA_FIS.LANCAMENTO_CONTABIL L ON L.ID_LANCAMENTO_CONTABIL = I.ID_LANCAMENTO_CONTABIL "
               "WHERE C.CODIGO_EMPRESA = 1 AND (C.CLASSIFICACAO = '%3' OR (C.CLASSIFICACAO >= '%3.' AND "
               "C.CLASSIFICACAO < '%3/')) AND L.DATA BETWEEN '%1-01-01 00:00:00' AND '%2-12-31 00:00:00' "
               "AND COALESCE(I.ID_FILIAL, 0) IN (SELECT NUMERO FROM %4.CLAUSULA_IN WHERE CHAVE = 2)%5")
        .arg(year - 1)
        .arg(year)
        .arg(line, sqlite ? QStringLiteral("KORVA") : QStringLiteral("pg_temp"),
             desconsidera ? QStringLiteral(" AND L.ORIGEM <> 9") : QString());
}

/// The drill-down's statement of `line` (as `ledger` last bound it) against the bare read of the
/// same items, taking turns over the rounds (each ratio the median of the rounds' own).
void measureLedgerStatement(AccountLedger &ledger, const QString &line, int year, bool desconsidera, bool sqlite,
                            QTextStream &out)
{
    double (*clock)() = sqlite ? threadCpuMs : wallMs;
    platform::db::Query &razao = *ledger.Q_Razao;
    platform::db::Query bare;
    bare.setSqlText(bareItems(line, year, desconsidera, sqlite));
    bare.open(); // warm
    std::vector<double> razaoRuns, bareRuns, ratios;
    for (int round = 0; round < kRounds; ++round) {
        double start = clock();
        bare.close();
        bare.open();
        bareRuns.push_back(clock() - start);
        start = clock();
        razao.close();
        razao.open();
        razaoRuns.push_back(clock() - start);
        ratios.push_back(razaoRuns.back() / bareRuns.back());
    }
    for (std::vector<double> *v : {&razaoRuns, &bareRuns, &ratios})
        std::sort(v->begin(), v->end());
    out << "    its statement alone, line " << line << " (" << razao.recordCount() << " rows): "
        << QString::number(razaoRuns[kRounds / 2], 'f', 1) << " ms against the bare read of the same items ("
        << bare.recordCount() << " rows) " << QString::number(bareRuns[kRounds / 2], 'f', 1) << " ms, ratio "
        << QString::number(ratios[kRounds / 2], 'f', 2) << "\n";
    out.flush();
}

/// "Razão da Conta" of the first top-level line, on the balance path and with the closing left
/// out: its statement against the report statement's own time, the whole drill-down (statement,
/// tie-out, layout of every page), and the tie-out of every line of the statement from the items
/// of the top-level lines (each line's items are those of its accounts, so the lines below a
/// top-level one are tied out from its items as a drill-down of each would list them).
void measureLedger(IncomeStatement &statement, IncomeStatementChoices choices, bool sqlite, QTextStream &out)
{
    double (*clock)() = sqlite ? threadCpuMs : wallMs;
    for (const bool desconsidera : {false, true}) {
        choices.desconsiderarEncerramento = desconsidera;
        statement.run(choices);
        IncomeStatementAction &action = statement.action();
        const double reportMs = medianMs(
            [&] {
                action.Q_Relatorio->close();
                action.Q_Relatorio->open();
            },
            clock);
        const QList<IncomeStatementLine> lines = statement.result().lines;
        QStringList tops;
        for (const IncomeStatementLine &line : lines)
            if (line.topLevel())
                tops << line.classificacao;
        if (tops.isEmpty())
            continue;
        AccountLedger ledger;
        AccountLedgerResult first = ledger.run(statement, tops.first()); // warms the caches
        const double ledgerMs = medianMs([&] { first = ledger.run(statement, tops.first()); }, clock);
        {
            // As the preview shows it: the first page at once, the rest on the event loop.
            AccountLedgerLayout layout;
            const double firstPageMs = medianMs(
                [&] {
                    layout.fill(first);
                    layout.report->startGeneration();
                    layout.report->cancelGeneration();
                },
                threadCpuMs);
            out << "  " << (desconsidera ? "closing left out" : "balances") << ": drill-down of line "
                << tops.first() << " (" << first.itens.size() << " posting items): statement and tie-out "
                << QString::number(ledgerMs, 'f', 1) << " ms against the report statement's "
                << QString::number(reportMs, 'f', 1) << " ms, ratio " << QString::number(ledgerMs / reportMs, 'f', 2)
                << "; its first page laid out in " << QString::number(firstPageMs, 'f', 1)
                << " ms (processor time)\n";
        }
        measureLedgerStatement(ledger, tops.first(), statement.result().ano, desconsidera, sqlite, out);
        // A line of a single account, the last of the statement.
        ledger.run(statement, lines.last().classificacao);
        measureLedgerStatement(ledger, lines.last().classificacao, statement.result().ano, desconsidera, sqlite,
                               out);

        // Every line tied out from the items of the top-level lines.
        QHash<QString, std::pair<platform::money::MoneySum, platform::money::MoneySum>> sums; // by account: this year, the year before
        for (const QString &top : tops) {
            const AccountLedgerResult r = top == tops.first() ? first : ledger.run(statement, top);
            for (const AccountLedgerItem &item : r.itens) {
                auto &sum = sums[item.classificacao];
                (item.ano == r.ano ? sum.first : sum.second) += item.valor;
            }
        }
        int differing = 0;
        QString firstDiffering;
        for (const IncomeStatementLine &line : lines) {
            platform::money::MoneySum atual, anterior;
            for (auto it = sums.cbegin(); it != sums.cend(); ++it)
                if (it.key() == line.classificacao || it.key().startsWith(line.classificacao + QLatin1Char('.'))) {
                    atual += it.value().first.total().value_or(platform::money::Money());
                    anterior += it.value().second.total().value_or(platform::money::Money());
                }
            const AccountLedgerTieOut a{statement.result().ano, line.atual,
                                        atual.total().value_or(platform::money::Money()), 0};
            const AccountLedgerTieOut b{statement.result().anoAnterior, line.anterior,
                                        anterior.total().value_or(platform::money::Money()), 0};
            if (!a.confere() || !b.confere()) {
                if (differing++ == 0)
                    firstDiffering = line.classificacao;
            }
        }
        out << "  tie-out of the " << lines.size() << " lines against their posting items: " << differing
            << " with a difference" << (differing ? " (first: " + firstDiffering + ")" : QString()) << "\n";
        out.flush();
    }
}

/// "Conciliação do resultado" of the run just made (its keys still staged) against the report
/// statement's own time: the lines' one statement (what the workbook reads), the section as printed
/// (with the informative line), and each statement alone; and whether it agrees.
void measureReconciliation(const IncomeStatementResult &result, double reportMs, double (*clock)(), QTextStream &out)
{
    const ResultReconciliation::Parametros &p = result.parametros;
    const ReconciliationAmounts resultado = ReconciliationAmounts::of(result.totalAtual, result.totalAnterior);
    ResultReconciliation r;
    const double linesMs = medianMs([&] { r = ResultReconciliation::ler(p, resultado, false); }, clock);
    out << "  reconciliation, its lines (one statement, as the workbook reads it): "
        << QString::number(linesMs, 'f', 1) << " ms, " << QString::number(linesMs / reportMs, 'f', 2)
        << " x the report statement; "
        << (r.confere() ? "remainder = Resultado in both years" : r.mensagemDivergencia(result.ano)) << "\n";
    const double allMs = medianMs([&] { r = ResultReconciliation::ler(p, resultado, true); }, clock);
    out << "  reconciliation as printed (with the informative line): " << QString::number(allMs, 'f', 1)
        << " ms, " << QString::number(allMs / reportMs, 'f', 2) << " x the report statement\n";
    for (const QString &name : ResultReconciliation::statements()) {
        const double ms = medianMs(
            [&] {
                ReconciliationAmounts movimento;
                if (name == ResultReconciliation::statementLinhas())
                    ResultReconciliation::lerLinhas(p, movimento);
                else
                    ResultReconciliation::lerFigura(name, p);
            },
            clock);
        out << "    " << name.mid(name.indexOf(QLatin1String("Conciliacao"))) << ": " << QString::number(ms, 'f', 1)
            << " ms\n";
    }
    out.flush();
}

/// The bare aggregate of one company's own rows: the sums of its result accounts' balances over
/// the two years (the server's own plan: parallel, or by the account index for a small share).
QString bareOwnRows(int company, int year)
{
    return QStringLiteral("SELECT S.CODIGO_CONTA_CONTABIL, SUM(S.TOTAL_DEBITO - S.TOTAL_CREDITO) "
                          "FROM KORVA_FIS.CONTA_CONTABIL C JOIN KORVA_FIS.SALDO_CONTA S "
                          "ON S.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL "
                          "WHERE C.CODIGO_EMPRESA = %3 AND substr(C.CLASSIFICACAO, 1, 1) >= '3' "
                          "AND S.DATA BETWEEN '%1-01-01 00:00:00' AND '%2-12-31 00:00:00' "
                          "GROUP BY S.CODIGO_CONTA_CONTABIL")
        .arg(year - 1)
        .arg(year)
        .arg(company);
}

/// PostgreSQL: what the report statement reads of a database that holds several companies'
/// books. For company 1 and for the company whose chart has the fewest balance rows of the two
/// years: the balance rows the statement reads (SALDO_CONTA's sequential and index reads in the
/// server's statistics, workers included) against the company's own rows, and the statement
/// against the bare aggregate of those rows (taking turns over the rounds, each ratio the median
/// of the rounds' own).
void measureCompanyReads(IncomeStatement &statement, IncomeStatementChoices choices, int year, QTextStream &out)
{
    platform::db::Query owners;
    owners.setSqlText(QStringLiteral("SELECT C.CODIGO_EMPRESA, COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL C "
                                     "JOIN KORVA_FIS.SALDO_CONTA S ON S.CODIGO_CONTA_CONTABIL = "
                                     "C.CODIGO_CONTA_CONTABIL WHERE substr(C.CLASSIFICACAO, 1, 1) >= '3' "
                                     "AND S.DATA BETWEEN '%1-01-01 00:00:00' AND '%2-12-31 00:00:00' "
                                     "GROUP BY C.CODIGO_EMPRESA ORDER BY 2, 1")
                          .arg(year - 1)
                          .arg(year));
    owners.open();
    QList<std::pair<int, qint64>> companies; // code, own balance rows
    qint64 all = 0;
    for (owners.first(); !owners.eof(); owners.next()) {
        const std::pair<int, qint64> c{owners.field(0).asInteger(), owners.field(1).asLargeInt()};
        all += c.second;
        if (c.first == 1 || companies.isEmpty())
            companies << c;
    }
    out << "  PostgreSQL, " << (companies.size() > 1 ? companies.size() : 1) << " of the companies ("
        << all << " result-account balance rows in all):\n";
    const auto rowsRead = [] {
        scalar(QStringLiteral("SELECT 1 FROM pg_stat_force_next_flush()"));
        scalar(QStringLiteral("SELECT 1 FROM pg_stat_clear_snapshot()"));
        return scalar(QStringLiteral("SELECT seq_tup_read + COALESCE(idx_tup_fetch, 0) FROM pg_stat_user_tables "
                                     "WHERE schemaname = 'korva_fis' AND relname = 'saldo_conta'"));
    };
    platform::db::Query list;
    list.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Empresa"));
    list.open();
    for (const auto &[company, own] : companies) {
        for (list.first(); !list.eof(); list.next())
            if (list.fieldByName(QStringLiteral("Código")).asInteger() == company)
                break;
        if (list.eof())
            continue;
        choices.empresa = EmpresaEscolhida::fromQuery(list);
        platform::db::Query branches;
        choices.filiais = IncomeStatementAction::filiaisPadrao(branches, company);
        statement.run(choices); // stages the keys; warms the caches
        platform::db::Query &report = *statement.action().Q_Relatorio;
        const qint64 before = rowsRead();
        report.close();
        report.open();
        const qint64 read = rowsRead() - before;
        platform::db::Query bare;
        bare.setSqlText(bareOwnRows(company, year));
        bare.open(); // warm
        std::vector<double> reportRuns, bareRuns, ratios;
        for (int round = 0; round < kRounds; ++round) {
            double start = wallMs();
            bare.close();
            bare.open();
            bareRuns.push_back(wallMs() - start);
            start = wallMs();
            report.close();
            report.open();
            reportRuns.push_back(wallMs() - start);
            ratios.push_back(reportRuns.back() / bareRuns.back());
        }
        for (std::vector<double> *v : {&reportRuns, &bareRuns, &ratios})
            std::sort(v->begin(), v->end());
        out << "    company " << company << ": " << own << " own balance rows ("
            << QString::number(100.0 * own / std::max<qint64>(all, 1), 'f', 1) << " %); the statement read "
            << read << " balance rows; statement " << QString::number(reportRuns[kRounds / 2], 'f', 1)
            << " ms against the bare aggregate of its own rows " << QString::number(bareRuns[kRounds / 2], 'f', 1)
            << " ms, ratio " << QString::number(ratios[kRounds / 2], 'f', 2) << "\n";
        out.flush();
    }
}

/// The report statement, the bare scan and the first page on the server session `db`.
StatementFigures measureServer(QSqlDatabase &db, bool sqlite, QTextStream &out)
{
    StatementFigures figures;
    double (*clock)() = sqlite ? threadCpuMs : wallMs;
    {
        platform::db::Database database(QStringLiteral("Data_Base"));
        database.adopt(&db);

        // The latest year with balances, against the year before.
        const int year = int(
            scalar(QStringLiteral("SELECT MAX(DATA) FROM KORVA_FIS.SALDO_CONTA")
                       .replace(QLatin1String("MAX(DATA)"),
                                sqlite ? QLatin1String("CAST(substr(MAX(DATA), 1, 4) AS INTEGER)")
                                       : QLatin1String("CAST(EXTRACT(YEAR FROM MAX(DATA)) AS INTEGER)"))));
        // On SQLite the same sums two ways: driven by the (account, date) index, and as a plain
        // full scan; PostgreSQL's planner picks its own.
        const QString bareSums =
            QStringLiteral("SELECT CODIGO_CONTA_CONTABIL, SUM(TOTAL_DEBITO - TOTAL_CREDITO) "
                           "FROM KORVA_FIS.SALDO_CONTA %3 WHERE DATA BETWEEN '%1-01-01 00:00:00' "
                           "AND '%2-12-31 00:00:00' GROUP BY CODIGO_CONTA_CONTABIL")
                .arg(year - 1)
                .arg(year);
        // The same sums over the reported company's result accounts only (what the statement
        // needs of a database that holds other companies' books too).
        const QString bareChart = bareOwnRows(1, year);
        const QString bareIndexed = bareSums.arg(QString());
        const QString bareFull = sqlite ? bareSums.arg(QStringLiteral("NOT INDEXED")) : QString();
        const qint64 scanned =
            scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.SALDO_CONTA WHERE DATA BETWEEN "
                                  "'%1-01-01 00:00:00' AND '%2-12-31 00:00:00'")
                       .arg(year - 1)
                       .arg(year));

        // Company 1 with every branch it lists by default, every cost object, every account.
        IncomeStatement statement;
        IncomeStatementAction &action = statement.action();
        IncomeStatementLayout &layout = statement.layout();
        IncomeStatementChoices choices = bench::companyOneChoices(year);
        const int sent = statementsSent(db, [&] { statement.run(choices); }); // also warms the caches
        if (sent >= 0)
            out << "  round trips of the action before the report statement (demo choices): " << sent - 1
                << "\n";

        // The scans and the statement take turns over several rounds, so that a change in the
        // machine's speed during the run touches them alike; each ratio is the median of the
        // rounds' own ratios.
        platform::db::Query indexedScan, fullScan, chartScan;
        indexedScan.setSqlText(bareIndexed);
        fullScan.setSqlText(bareFull);
        chartScan.setSqlText(bareChart);
        const auto once = [clock](const std::function<void()> &work) {
            const double start = clock();
            work();
            return clock() - start;
        };
        const auto reopen = [](platform::db::Query &q) {
            return [&q] {
                q.close();
                q.open();
            };
        };
        for (platform::db::Query *q : {&indexedScan, &chartScan})
            q->open(); // warm
        if (sqlite)
            fullScan.open();
        std::vector<double> indexedRuns, fullRuns, chartRuns, reportRuns, ratioRuns, chartRatioRuns;
        for (int round = 0; round < kRounds; ++round) {
            indexedRuns.push_back(once(reopen(indexedScan)));
            fullRuns.push_back(sqlite ? once(reopen(fullScan)) : indexedRuns.back());
            chartRuns.push_back(once(reopen(chartScan)));
            reportRuns.push_back(once(reopen(*action.Q_Relatorio)));
            ratioRuns.push_back(reportRuns.back() / std::min(indexedRuns.back(), fullRuns.back()));
            chartRatioRuns.push_back(reportRuns.back() / chartRuns.back());
        }
        const auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        const double indexedMs = median(indexedRuns);
        const double fullMs = median(fullRuns);
        const double chartMs = median(chartRuns);
        const double reportMs = median(reportRuns);
        const double ratio = median(ratioRuns);
        const double chartRatio = median(chartRatioRuns);
        const qint64 chartRows = scalar(
            QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL C JOIN KORVA_FIS.SALDO_CONTA S "
                           "ON S.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL WHERE C.CODIGO_EMPRESA = 1 "
                           "AND substr(C.CLASSIFICACAO, 1, 1) >= '3' AND S.DATA BETWEEN '%1-01-01 00:00:00' "
                           "AND '%2-12-31 00:00:00'")
                .arg(year - 1)
                .arg(year));

        platform::report::ReportViewer viewer;
        viewer.resize(900, 1200);
        viewer.setReport(layout.ppRelatorio);
        // The preview lays out its first page at once and the rest on the event loop; laying
        // every page out first was the way before.
        const double firstPageMs = medianMs(
            [&] {
                layout.ppRelatorio->startGeneration();
                viewer.firstPage();
                viewer.grab();
                layout.ppRelatorio->cancelGeneration();
            },
            threadCpuMs);
        const double allPagesMs = medianMs(
            [&] {
                layout.ppRelatorio->generate();
                viewer.firstPage();
                viewer.grab();
            },
            threadCpuMs);

        out << "  bare aggregate scan of " << scanned << " balance rows: ";
        if (sqlite)
            out << "index-driven " << QString::number(indexedMs, 'f', 1) << " ms, full scan "
                << QString::number(fullMs, 'f', 1) << " ms\n";
        else
            out << QString::number(indexedMs, 'f', 1) << " ms\n";
        out << "  report statement (" << action.Q_Relatorio->recordCount()
            << " accounts): " << QString::number(reportMs, 'f', 1) << " ms\n"
            << "  ratio report / faster bare scan (median of " << kRounds
            << " rounds' own): " << QString::number(ratio, 'f', 2) << "\n"
            << "  bare scan of company 1's result accounts only (" << chartRows
            << " balance rows): " << QString::number(chartMs, 'f', 1)
            << " ms; ratio report / it: " << QString::number(chartRatio, 'f', 2) << "\n"
            << "  rows to first page in the viewer (" << layout.ppRelatorio->pageCount()
            << " pages; processor time): " << QString::number(firstPageMs, 'f', 1)
            << " ms; all pages laid out first: " << QString::number(allPagesMs, 'f', 1) << " ms\n";
        out.flush();
        measureDataCheck(action, reportMs, clock, out);
        measureReconciliation(statement.result(), reportMs, clock, out);
        viewer.setReport(nullptr);
        measureClosingPath(statement, choices, sqlite, out);
        measureLedger(statement, choices, sqlite, out);
        if (!sqlite)
            measureCompanyReads(statement, choices, year, out);
        database.close();
        figures = {year, reportMs};
    }
    return figures;
}

/// The batch front end end to end, run under /usr/bin/time: its processor time (user and system)
/// and peak memory are the batch's own. On SQLite the ratio is taken on processor time against the
/// statement alone; on PostgreSQL (`server` "postgresql", the database in `environment`) the server
/// does the statement's work, so it is taken on wall-clock time. With `razao`, the batch writes
/// the drill-down of that line instead, and its peak memory is the figure.
void measureBatch(const QStringList &server, const QProcessEnvironment &environment,
                  const StatementFigures &statement, QTextStream &out, const QString &razao = {})
{
    const bool wallClock = server.contains(QStringLiteral("postgresql"));
    const QString batch = QCoreApplication::applicationDirPath() + QStringLiteral("/../apps/batch/korva-dre-batch");
    const QString time = QStringLiteral("/usr/bin/time");
    if (!QFileInfo(batch).isExecutable() || !QFileInfo(time).isExecutable()) {
        out << "  batch front end: needs " << batch << " and " << time << "\n";
        return;
    }
    QTemporaryDir dir;
    const QString figures = dir.filePath(QStringLiteral("time.txt"));
    struct Times
    {
        double cpu = 0, wall = 0, peakKb = 0;
    };
    // The medians of kRepeats runs with `extra` options; nullopt (and a message) on failure.
    const auto timeBatch = [&](const QStringList &extra) -> std::optional<Times> {
        const QStringList arguments =
            QStringList{QStringLiteral("-f"), QStringLiteral("%U %S %M"), QStringLiteral("-o"), figures, batch} +
            server +
            QStringList{QStringLiteral("--company"), QStringLiteral("1"),
                        QStringLiteral("--year"),    QString::number(statement.year),
                        QStringLiteral("--out"),     dir.filePath(QStringLiteral("dre.pdf"))} +
            extra;
        std::vector<double> cpu, wall;
        double peakKb = 0;
        for (int i = 0; i < kRepeats; ++i) {
            QProcess process;
            process.setProcessEnvironment(environment);
            const double wallStart = wallMs();
            process.start(time, arguments);
            process.waitForFinished(-1);
            wall.push_back(wallMs() - wallStart);
            QFile file(figures);
            const QStringList values =
                file.open(QIODevice::ReadOnly)
                    ? QString::fromLatin1(file.readAll()).simplified().split(QLatin1Char(' '))
                    : QStringList();
            if (process.exitCode() != 0 || values.size() < 3) {
                out << "  batch front end failed: " << process.readAllStandardError() << "\n";
                return std::nullopt;
            }
            cpu.push_back((values[0].toDouble() + values[1].toDouble()) * 1000.0);
            peakKb = std::max(peakKb, values[2].toDouble());
        }
        std::sort(cpu.begin(), cpu.end());
        std::sort(wall.begin(), wall.end());
        return Times{cpu[cpu.size() / 2], wall[wall.size() / 2], peakKb};
    };
    if (!razao.isEmpty()) {
        const std::optional<Times> t = timeBatch({QStringLiteral("--razao"), razao});
        if (!t)
            return;
        out << "  batch drill-down of line " << razao << " (korva-dre-batch --razao " << razao
            << " to PDF): processor time " << QString::number(t->cpu, 'f', 0) << " ms (wall "
            << QString::number(t->wall, 'f', 0) << " ms), peak memory "
            << QString::number(t->peakKb / 1024, 'f', 1) << " MB (goal at most 100 MB at 4.8 M balance rows)\n";
        out.flush();
        return;
    }
    const std::optional<Times> plain = timeBatch({});
    if (!plain)
        return;
    const auto measured = [&](const Times &t) { return wallClock ? t.wall : t.cpu; };
    out << "  batch front end end to end (korva-dre-batch to PDF): processor time "
        << QString::number(plain->cpu, 'f', 0) << " ms (wall " << QString::number(plain->wall, 'f', 0)
        << " ms), peak memory " << QString::number(plain->peakKb / 1024, 'f', 1) << " MB\n"
        << "  ratio batch / report statement alone (" << (wallClock ? "wall clock" : "processor time")
        << "): " << QString::number(measured(*plain) / statement.reportMs, 'f', 2) << "\n";
    out.flush();
    const std::optional<Times> workbook =
        timeBatch({QStringLiteral("--xlsx"), dir.filePath(QStringLiteral("dre.xlsx"))});
    if (!workbook)
        return;
    out << "  batch with --xlsx: processor time " << QString::number(workbook->cpu, 'f', 0) << " ms (wall "
        << QString::number(workbook->wall, 'f', 0) << " ms); ratio batch with --xlsx / plain batch: "
        << QString::number(measured(*workbook) / measured(*plain), 'f', 2) << "\n";
    out.flush();
}

/// Runs `sql` on `db`; prints the server's message and returns false on failure.
bool run(QSqlDatabase &db, const QString &sql, QTextStream &out)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    out << "  PostgreSQL: " << q.lastError().text() << "\n";
    return false;
}

/// The PostgreSQL pass: loads the generated rows into a new database, measures, drops it.
void measurePostgres(const QString &folder, QTextStream &out)
{
    if (qEnvironmentVariableIsEmpty("PGHOST")) {
        out << "  PostgreSQL: no server (PGHOST not set; run through scripts/postgresql-cluster)\n";
        out.flush();
        return;
    }
    const QString database = QStringLiteral("korva_bench_%1").arg(QCoreApplication::applicationPid());
    server::postgresql::ConnectionSettings admin;
    admin.connectionName = QStringLiteral("bench_admin");
    StatementFigures figures;
    try {
        {
            QSqlDatabase db = server::postgresql::openDatabase(admin);
            run(db, QStringLiteral("CREATE DATABASE %1").arg(database), out);
            db.close();
        }
        QSqlDatabase::removeDatabase(admin.connectionName);
        server::postgresql::ConnectionSettings load = admin;
        load.database = database;
        load.connectionName = QStringLiteral("bench_load");
        {
            QSqlDatabase db = server::postgresql::openDatabase(load);
            QElapsedTimer timer;
            timer.start();
            const std::int64_t rows = tools::copyToPostgres(folder, db);
            out << "  PostgreSQL: " << rows << " rows bulk loaded (COPY, indexes, ANALYZE) in "
                << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s\n";
            out.flush();
            db.close();
        }
        QSqlDatabase::removeDatabase(load.connectionName);
        load.connectionName = QStringLiteral("bench_session");
        {
            QSqlDatabase db = server::postgresql::openConnection(load);
            // The bench's login role has no rows of its own: it may report on every company.
            run(db,
                QStringLiteral(
                    "INSERT INTO pg_temp.empresas_permitidas SELECT codigo_empresa FROM korva_fis.empresa"),
                out);
            // The batch front end logs in as this role: it may report on every company.
            run(db,
                QStringLiteral("INSERT INTO korva_ger.usuario_empresa SELECT current_user, codigo_empresa "
                               "FROM korva_fis.empresa ON CONFLICT DO NOTHING"),
                out);
            figures = measureServer(db, false, out);
            db.close();
        }
        QSqlDatabase::removeDatabase(load.connectionName);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGDATABASE"), database);
        measureBatch({QStringLiteral("--server"), QStringLiteral("postgresql")}, environment, figures, out);
        measureBatch({QStringLiteral("--server"), QStringLiteral("postgresql")}, environment, figures, out,
                     QStringLiteral("3"));
    } catch (const std::exception &e) {
        out << "  PostgreSQL: " << e.what() << "\n";
    }
    {
        QSqlDatabase db = server::postgresql::openDatabase(admin);
        run(db, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database), out);
        db.close();
    }
    QSqlDatabase::removeDatabase(admin.connectionName);
    out.flush();
}

void measure(const QString &folder, QTextStream &out)
{
    const QString connectionName = QStringLiteral("bench_report_statement");
    out << "  SQLite:\n";
    StatementFigures figures;
    {
        QSqlDatabase db = server::sqlite::openConnection({folder, connectionName, QStringLiteral("KORVA")});
        figures = measureServer(db, true, out);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    measureBatch({QStringLiteral("--db"), folder}, QProcessEnvironment::systemEnvironment(), figures, out);
    measureBatch({QStringLiteral("--db"), folder}, QProcessEnvironment::systemEnvironment(), figures, out,
                 QStringLiteral("3"));
    measurePostgres(folder, out);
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
