// bench_dre_legal: "DRE – Forma da Lei" against the statement on the scale database (SQLite).
//
// Writes a scale database of about a million balance rows (or reads a folder written before),
// then, for company 1 and the last full year with the closing left out, measures the median
// processor time of: the report statement's run (the statement the DRE ties to), the DRE's own
// statement (every result account's movement before the closing, with its mapping), and the
// whole DRE run (the statement, the accounts, the model's lines). Figures only.
#include "reports/core/IncomeStatement.h"
#include "reports/core/IncomeStatementAction.h"
#include "reports/core/IncomeStatementChoices.h"
#include "reports/legal/DreLegal.h"
#include "reports/legal/DreMapping.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "server/sqlite/Connection.h"
#include "tools/DataGenerator.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr double kBalancesPerScale = 780.0;
constexpr int kRepeats = 3;

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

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

void measure(const QString &folder, QTextStream &out)
{
    const QString connectionName = QStringLiteral("bench_dre_legal");
    {
        QSqlDatabase db = server::sqlite::openConnection({folder, connectionName, QStringLiteral("KORVA")});
        platform::db::Database database(QStringLiteral("Data_Base"));
        database.adopt(&db);
        IncomeStatementChoices c;
        c.empresa = empresa(1);
        platform::db::Query Q_Filial;
        c.filiais = IncomeStatementAction::filiaisPadrao(Q_Filial, 1);
        c.anoTexto = QStringLiteral("2025");
        c.desconsiderarEncerramento = true;
        c.listarSemSaldo = false;
        const DreModel modelo = DreModel::embutido(QStringLiteral("pratica"));

        IncomeStatement statement;
        const double statementMs = medianMs([&] { statement.run(c); });
        DreMapping::Parametros p;
        p.empresa = c.empresa.codigoTexto;
        p.ano = 2025;
        p.todasFiliais = false;
        p.visualizaMatriz = statement.action().visualizaMatriz();
        p.todosObjCusto = statement.action().todosObjCusto();
        QList<DreAccount> contas;
        const double contasMs = medianMs([&] { contas = DreMapping::contas(p); });
        IncomeStatement dreStatement;
        DreLegalResult r;
        const double dreMs = medianMs([&] { r = DreLegal::run(dreStatement, c, modelo); });
        out << "  " << statement.result().lines.size() << " statement lines, " << contas.size()
            << " result accounts, " << r.linhas.size() << " DRE lines; "
            << (r.confere() ? "the DRE ties to \"Resultado\"" : "the DRE does NOT tie to \"Resultado\"") << "\n"
            << "  report statement (closing left out): " << qRound(statementMs) << " ms\n"
            << "  DRE statement (accounts before the closing): " << qRound(contasMs) << " ms, ratio "
            << QString::number(contasMs / statementMs, 'f', 2) << "\n"
            << "  whole DRE run (statement, accounts, lines): " << qRound(dreMs) << " ms, ratio "
            << QString::number(dreMs / statementMs, 'f', 2) << "\n";
        out.flush();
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
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const QString target = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("1000000");
    out << "usage: bench_dre_legal [ROWS|FOLDER] (balance-row target or database folder; default 1000000)\n";
    if (QFileInfo(target).isDir()) {
        measure(target, out);
        return 0;
    }
    QTemporaryDir dir;
    tools::DataGenOptions options;
    options.outDir = dir.path();
    options.scale = int(std::ceil(target.toLongLong() / kBalancesPerScale));
    options.lastMonth = QDate(2025, 12, 1);
    QElapsedTimer generation;
    generation.start();
    const tools::DataGenSummary summary = tools::DataGenerator(options).run();
    out << "scale " << options.scale << ": " << summary.balances << " balance rows, " << summary.postingItems
        << " posting items, " << summary.accounts << " accounts, written in " << generation.elapsed() / 1000 << " s\n";
    out.flush();
    measure(dir.path(), out);
    return 0;
}
