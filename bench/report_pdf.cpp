// Generates a report of several thousand lines to PDF and compares it with a bare QPdfWriter run
// that draws the same strings at the same positions. Also times what the preview waits for
// before its first page shows, at several page counts. Prints figures only.
//
// Times are the measuring thread's processor time (a busy machine does not inflate them), medians
// of several runs; each ratio is taken within one run.

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/QueryRowSource.h"
#include "platform/report/DataText.h"
#include "platform/report/Label.h"
#include "platform/report/Line.h"
#include "platform/report/PageOutput.h"
#include "platform/report/Report.h"
#include "platform/report/viewer/ReportViewer.h"
#include "platform/report/SystemVariable.h"
#include "platform/report/Units.h"

#include "bench/BenchSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using bench::median;
using bench::threadCpuMs;
using bench::wallMs;

using namespace platform::report;

namespace {

constexpr int kRepeats = 5;



/// Median processor time of `work` over kRepeats runs, in milliseconds.
double medianMs(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < kRepeats; ++i) {
        const double start = threadCpuMs();
        work();
        times.push_back(threadCpuMs() - start);
    }
    return median(times);
}

void fill(QSqlDatabase &db, int rows)
{
    QSqlQuery q(db);
    q.exec("create table linhas (classificacao TEXT, descricao TEXT, nivel INTEGER, atual NUMERIC, anterior "
           "NUMERIC)");
    db.transaction();
    q.prepare("insert into linhas values (?, ?, ?, ?, ?)");
    for (int i = 0; i < rows; ++i) {
        q.addBindValue(QStringLiteral("3.%1.%2 ").arg(i / 100).arg(i % 100, 2, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("        Conta de resultado número %1").arg(i));
        q.addBindValue(i % 17 == 0 ? 2 : 5);
        q.addBindValue((i % 7 - 3) * 1234.56);
        q.addBindValue((i % 5 - 2) * 987.65);
        q.exec();
    }
    db.commit();
}

void layout(Report &report)
{
    Band &header = report.pageHeader();
    header.setHeight(20);
    header.add<Label>("title", QRectF(125, 8, 70, 5), "Demonstrativo de Resultado Anual")
        ->setFont(arial(12, true));
    header.add<Line>("line", QRectF(0, 19, 197.3, 0.27));
    Band &detail = report.detail();
    detail.setHeight(3.88);
    const struct
    {
        const char *field;
        qreal left, width;
        bool right;
    } columns[] = {{"CLASSIFICACAO", 6.35, 24.08, false},
                   {"DESCRICAO", 32.28, 105.57, false},
                   {"ATUAL", 145.52, 19.05, true},
                   {"ANTERIOR", 171.45, 19.05, true}};
    for (const auto &c : columns) {
        auto *text = detail.add<DataText>(c.field, QRectF(c.left, 0, c.width, 2.91), c.field);
        text->setFont(arial(7));
        if (c.right) {
            text->setAlignment(Qt::AlignRight);
            text->setDisplayFormat(",0.00;,0.00;,0.00");
        }
    }
    Band &footer = report.pageFooter();
    footer.setHeight(4.23);
    footer.add<SystemVariable>("date", QRectF(126, 0.5, 26, 3.3))->setFont(arial(8));
    footer.add<SystemVariable>("page", QRectF(182, 0.5, 11, 3.4), SystemVariable::Kind::PageDescription)
        ->setFont(arial(8));
}

/// The same strings at the same places, straight onto a QPdfWriter.
void barePdf(const std::vector<Page> &pages, const PageSetup &setup, const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageLayout(setup.deviceLayout());
    QPainter painter(&writer);
    const qreal scale = writer.resolution() / 25.4 / kUnitsPerMm;
    painter.scale(scale, scale);
    const QFont font = unitFont(arial(7));
    painter.setFont(font);
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        for (const DrawnText &text : pages[i].texts)
            painter.drawText(toUnits(text.mmRect), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                             text.text);
    }
}

/// Rows to the first page on screen: the preview's generation (the first page laid out at once,
/// the rest later) against laying every page out first, at several page counts.
void firstPageFigures()
{
    std::printf("rows to first page on screen (median of %d, processor time):\n", kRepeats);
    std::printf("  %6s %6s %22s %24s\n", "rows", "pages", "first page at once", "all pages first (before)");
    for (const int rows : {500, 4200, 16800}) {
        platform::db::Query query;
        query.setSqlText(QStringLiteral("select * from linhas order by classificacao limit %1").arg(rows));
        query.open();
        Report report;
        report.setRowSource(std::make_unique<platform::db::QueryRowSource>(&query));
        layout(report);
        ReportViewer viewer;
        viewer.resize(1000, 800);
        viewer.setReport(&report);
        QImage screen(viewer.size(), QImage::Format_ARGB32);
        const double atOnce = medianMs([&] {
            report.startGeneration();
            viewer.firstPage();
            viewer.render(&screen);
            report.cancelGeneration();
        });
        const double whole = medianMs([&] {
            report.generate();
            viewer.firstPage();
            viewer.render(&screen);
        });
        std::printf("  %6d %6d %19.1f ms %21.1f ms\n", rows, report.pageCount(), atOnce, whole);
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 5000;

    QSqlDatabase host = QSqlDatabase::addDatabase("QSQLITE", "bench");
    host.setDatabaseName(":memory:");
    host.open();
    fill(host, std::max(rows, 16800));
    platform::db::Database database("Data_Base");
    database.adopt(&host);
    platform::db::Query query;
    query.setSqlText(QStringLiteral("select * from linhas order by classificacao limit %1").arg(rows));
    query.open();

    Report report;
    report.setRowSource(std::make_unique<platform::db::QueryRowSource>(&query));
    layout(report);
    QTemporaryDir dir;

    // Engine and bare writer alternate, so that both see the same load; the ratio is each
    // round's own, and the figures are medians over the rounds.
    std::vector<double> generates, writes, bares, ratios;
    for (int i = 0; i < kRepeats; ++i) {
        double start = threadCpuMs();
        report.generate();
        generates.push_back(threadCpuMs() - start);
        start = threadCpuMs();
        writePdf(report.pages(), report.pageSetup(), dir.filePath("engine.pdf"),
                 {QStringLiteral("Report"), {}, {}});
        writes.push_back(threadCpuMs() - start);
        start = threadCpuMs();
        barePdf(report.pages(), report.pageSetup(), dir.filePath("bare.pdf"));
        bares.push_back(threadCpuMs() - start);
        ratios.push_back((generates.back() + writes.back()) / bares.back());
    }
    const double generateMs = median(generates);
    const double writeMs = median(writes);
    const double bareMs = median(bares);
    const int pages = report.pageCount();
    const double engineMs = generateMs + writeMs;
    auto perSecond = [pages](double ms) { return ms > 0 ? pages * 1000.0 / ms : 0.0; };
    std::printf("rows %d, pages %d (median of %d, processor time)\n", rows, pages, kRepeats);
    std::printf("generate (layout into display lists): %7.1f ms, %6.1f pages/s\n", generateMs,
                perSecond(generateMs));
    std::printf("write PDF from display lists:         %7.1f ms, %6.1f pages/s\n", writeMs,
                perSecond(writeMs));
    std::printf("engine to PDF (generate + write):     %7.1f ms, %6.1f pages/s\n", engineMs,
                perSecond(engineMs));
    std::printf("bare QPdfWriter, same strings:        %7.1f ms, %6.1f pages/s\n", bareMs, perSecond(bareMs));
    std::printf("ratio engine / bare (median of the rounds' ratios): %.2f\n", median(ratios));
    std::printf("PDF sizes: engine %lld bytes, bare %lld bytes\n",
                QFileInfo(dir.filePath("engine.pdf")).size(), QFileInfo(dir.filePath("bare.pdf")).size());
    if (argc > 2) // keeps the engine's PDF, to compare its text before and after a change
        QFile::copy(dir.filePath("engine.pdf"), QString::fromLocal8Bit(argv[2]));
    firstPageFigures();
    return 0;
}
