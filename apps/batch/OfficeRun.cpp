/*
 * Carries a run over many companies from claiming the folders to writing the index and choosing
 * the exit status. The companies are produced one after another in this process or shared among
 * worker processes, and both ways fill the same outcome by position in the list of codes. A worker
 * process enters through the same run() but only answers requests: it takes no locks and writes no
 * index. Faults are gathered in the outcome instead of ending the run at once, so the index can
 * still list what was done.
 */
#include "apps/batch/OfficeRun.h"

#include "apps/batch/BatchSession.h"
#include "apps/batch/OfficeCompanyRun.h"
#include "apps/batch/OfficeOutcome.h"
#include "apps/batch/OfficeProgress.h"
#include "apps/batch/OfficeProtocol.h"
#include "apps/batch/WorkerPool.h"
#include "reports/core/IncomeStatementDocument.h"
#include "reports/core/IncomeStatementParameters.h"
#include "reports/office/OfficeIndex.h"

#include "platform/Error.h"
#include "platform/output/OutputLock.h"
#include "platform/output/ReplacedFile.h"

#include "server/ServerFault.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString kIndexWorkbook = QStringLiteral("indice.xlsx");
const QString kIndexPdf = QStringLiteral("indice.pdf");

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// Stores each result at the position of its code. A fault leaves its own position and the later
// ones empty, which is how run() later tells the companies done from the rest.
void runHere(const BatchOptions &o, const QList<int> &codes, BatchSession &session, CompanyList &list,
             OfficeProgress &progress, OfficeOutcome &outcome)
{
    for (qsizetype i = 0; i < codes.size(); ++i) {
        progress.started(codes[i]);
        try {
            outcome.companies[std::size_t(i)] = produceCompany(o, codes[i], session, list);
        } catch (const platform::Error &e) {
            // The session is asked only after the error, so that stop() can word a lost session
            // differently from an ordinary fault.
            outcome.stop(codes[i], o.bounded(e.message()), session.lost());
            return;
        }
        progress.done(*outcome.companies[std::size_t(i)]);
    }
}

/// Shares the companies among worker processes of this same program.
void runInWorkers(const BatchOptions &o, const QList<int> &codes, OfficeProgress &progress,
                  OfficeOutcome &outcome)
{
    // Workers receive this run's own arguments without the program name, so they work with the
    // same options and folders.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    arguments << QStringLiteral("--office-worker");
    const WorkerPool::Factory make = [&] {
        return std::make_unique<ProcessWorker>(QCoreApplication::applicationFilePath(), arguments);
    };
    // The callbacks hold references to this call's variables, which is sound because
    // WorkerPool::run() returns only after the pool has ended.
    const WorkerPool::Events events{[&](int code) { progress.started(code); },
                                    [&](const OfficeCompany &c) { progress.done(c); }};
    WorkerPool::run(codes, o.jobs, make, events, outcome);
}

/// A worker of a parallel run: company codes on standard input, one answer line each on standard
/// output; it ends at the end of its input, or after a fault.
int runWorker(const BatchOptions &o)
{
    QFile input;
    QFile output;
    // Standard output carries the answers and nothing else; other text printed there would be read
    // by the parent as an answer.
    if (!input.open(stdin, QIODevice::ReadOnly) || !output.open(stdout, QIODevice::WriteOnly))
        return OfficeRun::RunFailed;
    std::unique_ptr<BatchSession> session;
    std::unique_ptr<CompanyList> list;
    while (true) {
        // Blocks until the parent sends a code. When the parent closes the pipe, the line is
        // empty, reads as 0 and ends the worker normally.
        const int code = OfficeProtocol::requested(input.readLine());
        if (code == 0)
            return OfficeRun::AllWritten;
        OfficeProtocol::Answer answer;
        try {
            // Opened at the first request because the session needs a company code, then kept for
            // the following ones. Being inside the try, a failure to connect is also answered as a
            // fault instead of ending the process silently.
            if (!session) {
                session = std::make_unique<BatchSession>(o, code);
                list = std::make_unique<CompanyList>();
            }
            answer.company = produceCompany(o, code, *session, *list);
            output.write(OfficeProtocol::answer(answer));
        } catch (const platform::Error &e) {
            // The record is filled in by hand, since produceCompany() threw before returning one.
            answer.company.code = code;
            answer.company.outcome = OfficeCompany::Outcome::Fault;
            answer.company.status = o.bounded(e.message());
            // The session is still null when opening it was what failed.
            answer.lost = session && session->lost();
            output.write(OfficeProtocol::answer(answer));
            output.flush();
            return OfficeRun::RunFailed;
        }
        // The parent sends the next code only after reading this answer; left in the buffer, it
        // would keep both processes waiting for each other.
        output.flush();
    }
}

bool makeFolder(const QString &folder, QTextStream &err)
{
    if (QFileInfo(folder).isDir() || QDir().mkpath(folder))
        return true;
    err << QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(shown(folder)) << '\n';
    return false;
}

using Locks = std::vector<std::unique_ptr<platform::output::OutputLock>>;

/// The run's folders made and held until it ends (another run into them is refused at once), and
/// the index's place free unless --replace. False: the message is on `err`.
bool claimFolders(const BatchOptions &o, Locks &locks, QTextStream &err)
{
    // Both folders are made before either is locked, so a folder that cannot be created ends the
    // run with no lock taken.
    for (const QString &folder : {o.outDir, o.xlsxDir})
        if (!folder.isEmpty() && !makeFolder(folder, err))
            return false;
    for (const QString &folder : {o.outDir, o.xlsxDir}) {
        const QString lock = folder.isEmpty() ? QString() : platform::output::OutputLock::forFolder(folder);
        // Skips the workbook folder when it leads to the same lock as the output folder, which
        // this run already holds. The test for an empty list matters in the first round: without
        // it the output folder would match itself and never be locked.
        if (lock.isEmpty() || (!locks.empty() && lock == platform::output::OutputLock::forFolder(o.outDir)))
            continue;
        try {
            locks.push_back(std::make_unique<platform::output::OutputLock>(lock));
        } catch (const platform::output::OutputBusy &e) {
            err << QStringLiteral(
                       "A pasta \"%1\" está em uso por outra execução (processo %2); aguarde o fim "
                       "dela ou escolha outra pasta.")
                       .arg(shown(folder))
                       .arg(e.holder())
                << '\n';
            return false;
        } catch (const platform::Error &e) {
            err << e.message() << '\n';
            return false;
        }
    }
    // Checked before the companies are run, so an index in the way is reported at once and not
    // after a long run.
    if (!o.replace)
        for (const QString &name : {kIndexWorkbook, kIndexPdf})
            if (const QString path = QDir(o.outDir).filePath(name); QFileInfo::exists(path)) {
                err << QStringLiteral("O índice \"%1\" já existe; use --replace para substituí-lo.")
                           .arg(shown(path))
                    << '\n';
                return false;
            }
    return true;
}

/// Every company of the run, here or in workers; `codes` receives them.
void runCompanies(const BatchOptions &o, QList<int> &codes, OfficeOutcome &outcome, QTextStream &err)
{
    std::unique_ptr<OfficeProgress> progress;
    try {
        // The list of companies comes from the first session; with workers, each opens its own.
        auto session = std::make_unique<BatchSession>(o, o.companies.value(0, 1));
        CompanyList list;
        codes = o.allCompanies ? list.codes() : o.companies;
        // One empty place per company, filled by position; runHere() and the pool both index into
        // it without growing it.
        outcome.companies.resize(std::size_t(codes.size()));
        progress = std::make_unique<OfficeProgress>(err, codes.size());
        // A single company is done here even with several jobs, since a second process would have
        // nothing to share.
        if (o.jobs <= 1 || codes.size() <= 1) {
            runHere(o, codes, *session, list, *progress, outcome);
        } else {
            session.reset();
            runInWorkers(o, codes, *progress, outcome);
        }
    } catch (const platform::Error &e) {
        // Errors at a company are already recorded by runHere(), so this mainly covers opening the
        // session or the list. If that fails, `codes` is still empty, and run() uses this to leave
        // the index out.
        outcome.fault = server::userMessage(o.bounded(e.message()));
    }
    // Null when the failure came before the number of companies was known.
    if (progress)
        progress->finish();
}

/// indice.xlsx and indice.pdf of the companies done. Throws platform::Error.
void writeIndex(const BatchOptions &o, const QList<OfficeCompany> &done)
{
    const int ano = IncomeStatementParameters::anoDe(o.year).value_or(0);
    platform::output::DocumentProperties properties;
    properties.title =
        QStringLiteral("Demonstrativo de Resultado Anual – índice das empresas – %1").arg(o.year.trimmed());
    properties.author = IncomeStatementDocument::user();
    properties.application = IncomeStatementDocument::application();
    const auto appeared = o.replace ? platform::output::ReplacedFile::Appeared::Replace
                                    : platform::output::ReplacedFile::Appeared::Keep;
    const QString workbook = QDir(o.outDir).filePath(kIndexWorkbook);
    // Both documents are added to one set and put in place by a single commit() at the end.
    platform::output::ReplacedFiles files;
    files.add(workbook, appeared).write(OfficeIndex::workbook(workbook, ano, done, properties));
    files.add(QDir(o.outDir).filePath(kIndexPdf), appeared).write(OfficeIndex::pdf(ano, done, properties));
    files.commit();
}

} // namespace

int OfficeRun::run(const BatchOptions &o, QTextStream &out, QTextStream &err)
{
    // Must come before the claim: the parent holds the folder locks while its workers run, so a
    // worker claiming them would be refused.
    if (o.worker)
        return runWorker(o);
    // Lives until this function returns, so the folders stay held while the index is written too.
    Locks locks;
    if (!claimFolders(o, locks, err))
        return BadArguments;

    OfficeOutcome outcome;
    QList<int> codes;
    runCompanies(o, codes, outcome, err);

    // The index lists the companies done, in the run's order, even when the run stopped.
    QList<OfficeCompany> done;
    // Empty places are skipped. With workers, codes 3, 5 and 8 and a fault at 5 can still give an
    // index of 3 and 8.
    for (const std::optional<OfficeCompany> &c : outcome.companies)
        if (c)
            done << *c;
    const auto written =
        std::count_if(done.begin(), done.end(), [](const OfficeCompany &c) { return c.written(); });
    // Left out only when a fault struck before the companies were known. A run that finds no
    // companies and no fault still writes an index, with no entries.
    if (!codes.isEmpty() || outcome.fault.isEmpty()) {
        try {
            writeIndex(o, done);
        } catch (const platform::Error &e) {
            err << e.message() << '\n';
            return RunFailed;
        }
        out << QStringLiteral("Índice: %1 e %2 (%3 de %4 empresa(s) gerada(s))")
                   .arg(shown(QDir(o.outDir).filePath(kIndexWorkbook)),
                        shown(QDir(o.outDir).filePath(kIndexPdf)))
                   .arg(written)
                   .arg(codes.size())
            << '\n';
    }
    // The order of these tests ranks the statuses: a fault outweighs refusals, and a refusal
    // outweighs a difference. Nine of ten companies written, one of them unreconciled, gives
    // SomeRefused.
    if (!outcome.fault.isEmpty()) {
        err << QStringLiteral("A execução parou: %1").arg(outcome.fault) << '\n';
        return RunFailed;
    }
    if (written != codes.size())
        return SomeRefused;
    const bool unreconciled = std::any_of(done.begin(), done.end(), [](const OfficeCompany &c) {
        return c.outcome == OfficeCompany::Outcome::Unreconciled;
    });
    return unreconciled ? Unreconciled : AllWritten;
}
