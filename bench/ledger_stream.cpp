// bench_ledger_stream: "Razão da Conta" of line 3 written to PDF at several database sizes.
//
// For each balance-row target (default 120 000 and 1 million) it writes a scale database with
// the generator (or takes a folder written before), then prints:
// - the batch front end (korva-dre-batch --razao 3, built beside it) under /usr/bin/time, over
//   several runs: the median wall and processor times, the median and highest peak memory;
// - in this process, from the drill-down's result: the first page in the preview (the rest laid
//   out on the event loop), and the first page and the whole document drawn straight to PDF
//   (the report holds no pages: a counting pass, then each page drawn as it closes), in
//   processor time after the drill-down's statement has given its rows.
// SQLite only. Figures only: nothing here fails on a time.
#include "reports/core/AccountLedger.h"
#include "reports/core/AccountLedgerLayout.h"
#include "reports/core/IncomeStatement.h"
#include "reports/core/IncomeStatementAction.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "server/sqlite/Connection.h"
#include "apps/datagen/DataGenerator.h"

#include "bench/BenchChoices.h"
#include "bench/BenchSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>
#include <vector>

using bench::median;
using bench::threadCpuMs;
using bench::wallMs;

namespace {

constexpr double kBalancesPerScale = 780.0; ///< balance rows the generator writes per unit of scale
constexpr int kYear = 2025;
const QString kLine = QStringLiteral("3");



QString ms(double value)
{
    return QString::number(value, 'f', value < 100 ? 1 : 0);
}

/// A PDF in memory that notes when the first page object reaches it (the writer puts a page's
/// object out once the page is drawn).
class FirstPageBuffer : public QBuffer
{
public:
    double firstPageAt = -1;

protected:
    qint64 writeData(const char *data, qint64 length) override
    {
        if (firstPageAt < 0 && QByteArrayView(data, length).contains("/Type /Page\n"))
            firstPageAt = threadCpuMs();
        return QBuffer::writeData(data, length);
    }
};

void generate(const QString &dir, qint64 targetRows, QTextStream &out)
{
    tools::DataGenOptions options;
    options.outDir = dir;
    options.scale = int(std::ceil(targetRows / kBalancesPerScale));
    options.lastMonth = QDate(kYear, 12, 1);
    QElapsedTimer generation;
    generation.start();
    const tools::DataGenSummary summary = tools::DataGenerator(options).run();
    out << "scale " << options.scale << ": " << summary.balances << " balance rows, written in "
        << generation.elapsed() / 1000 << " s\n";
    out.flush();
}

/// The batch's drill-down to PDF, `runs` times under /usr/bin/time.
void measureBatch(const QString &folder, int runs, QTextStream &out)
{
    const QString batch = QCoreApplication::applicationDirPath() + QStringLiteral("/../apps/batch/korva-dre-batch");
    const QString time = QStringLiteral("/usr/bin/time");
    if (!QFileInfo(batch).isExecutable() || !QFileInfo(time).isExecutable()) {
        out << "  batch: needs " << batch << " and " << time << "\n";
        return;
    }
    QTemporaryDir dir;
    const QString figures = dir.filePath(QStringLiteral("time.txt"));
    std::vector<double> wall, cpu, peak;
    QString pages;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        process.start(time, {QStringLiteral("-f"), QStringLiteral("%e %U %S %M"), QStringLiteral("-o"),
                             figures, batch, QStringLiteral("--db"), folder, QStringLiteral("--company"),
                             QStringLiteral("1"), QStringLiteral("--year"), QString::number(kYear),
                             QStringLiteral("--out"), dir.filePath(QStringLiteral("razao.pdf")),
                             QStringLiteral("--razao"), kLine});
        process.waitForFinished(-1);
        QFile file(figures);
        const QStringList values =
            file.open(QIODevice::ReadOnly)
                ? QString::fromLatin1(file.readAll()).simplified().split(QLatin1Char(' '))
                : QStringList();
        if (process.exitCode() != 0 || values.size() < 4) {
            out << "  batch failed: " << process.readAllStandardError() << "\n";
            return;
        }
        pages = QString::fromUtf8(process.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
        wall.push_back(values[0].toDouble() * 1000);
        cpu.push_back((values[1].toDouble() + values[2].toDouble()) * 1000);
        peak.push_back(values[3].toDouble() / 1024);
    }
    out << "  batch --razao " << kLine << " (" << runs << " runs; " << pages.section(QLatin1Char('('), 1)
        << "\n"
        << "    wall " << ms(median(wall)) << " ms, processor " << ms(median(cpu))
        << " ms, peak memory median " << QString::number(median(peak), 'f', 1) << " MB, highest "
        << QString::number(*std::max_element(peak.begin(), peak.end()), 'f', 1) << " MB\n";
    out.flush();
}

/// The first page and the whole document in this process, from the drill-down's result.
void measurePages(const QString &folder, int runs, QTextStream &out)
{
    const QString connectionName = QStringLiteral("bench_ledger_stream");
    {
        QSqlDatabase db = server::sqlite::openConnection({folder, connectionName, QStringLiteral("KORVA")});
        platform::db::Database database(QStringLiteral("Data_Base"));
        database.adopt(&db);
        IncomeStatement statement;
        IncomeStatementChoices choices = bench::companyOneChoices(kYear);
        statement.run(choices);
        AccountLedger ledger;
        const double start = threadCpuMs();
        const AccountLedgerResult result = ledger.run(statement, kLine);
        const double statementMs = threadCpuMs() - start;

        std::vector<double> preview, firstPdf, wholePdf;
        for (int i = 0; i < runs; ++i) {
            AccountLedgerLayout layout;
            layout.fill(result);
            double at = threadCpuMs();
            layout.report->startGeneration();
            preview.push_back(threadCpuMs() - at);
            layout.report->cancelGeneration();

            FirstPageBuffer buffer;
            buffer.open(QIODevice::ReadWrite);
            at = threadCpuMs();
            layout.report->writePdf(buffer);
            wholePdf.push_back(threadCpuMs() - at);
            firstPdf.push_back(buffer.firstPageAt < 0 ? 0 : buffer.firstPageAt - at);
        }
        out << "  in this process (" << result.itens.size() << " items; medians of " << runs
            << " runs, processor time): the drill-down's statement " << ms(statementMs) << " ms\n"
            << "    first page in the preview " << ms(median(preview)) << " ms\n"
            << "    straight to PDF: first page " << ms(median(firstPdf))
            << " ms (after the counting pass), whole "
            << "document " << ms(median(wholePdf)) << " ms\n";
        out.flush();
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
    QStringList targets{QStringLiteral("120000"), QStringLiteral("1000000")};
    if (argc > 1)
        targets = QString::fromLocal8Bit(argv[1]).split(QLatin1Char(','));
    const int runs = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;
    out << "usage: bench_ledger_stream [ROWS|FOLDER,...] [RUNS] (balance-row targets or database folders; "
           "default 120000,1000000 and 3 runs)\n";
    for (const QString &target : targets) {
        std::optional<QTemporaryDir> dir;
        QString folder = target;
        if (QFileInfo(target).isDir()) {
            out << target << ":\n";
        } else {
            dir.emplace();
            folder = dir->path();
            generate(folder, target.toLongLong(), out);
        }
        measureBatch(folder, runs, out);
        measurePages(folder, runs, out);
    }
    return 0;
}
