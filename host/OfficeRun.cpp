/*
 * Produces the annual statement of several companies in one run, then an index of them as a
 * workbook and a PDF. The run locks its output folders, opens a session to learn the companies,
 * and passes them one by one to the same routine, either in this process or in worker processes
 * fed through pipes. A refusal is kept as that company's status and the run goes on; a fault stops
 * the handing out of companies. Results are stored by position, so the index keeps the run's order
 * whichever worker finishes first. The exit status is drawn from the fault, the refusals and the
 * status texts, in that order.
 */
#include "host/OfficeRun.h"

#include "host/DreLegalBatch.h"

#include "host/CompanyStatement.h"
#include "host/HostSession.h"
#include "host/OfficeIndex.h"
#include "reports/core/IncomeStatementDocument.h"
#include "reports/core/IncomeStatementParameters.h"
#include "reports/core/IncomeStatementWorkbook.h"

#include "platform/Error.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/output/OutputLock.h"
#include "platform/output/ReplacedFile.h"
#include "platform/report/Report.h"

#include "server/ServerFault.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

namespace {

const QString kIndexWorkbook = QStringLiteral("indice.xlsx");
const QString kIndexPdf = QStringLiteral("indice.pdf");

// Builds the name from code and trimmed year: code 12, year " 2023 " and suffix "pdf" give
// "DRE-12-2023.pdf". PDF and workbook of a company differ by suffix, so they can share a folder.
QString statementFile(int code, const QString &year, const char *suffix)
{
    return QStringLiteral("DRE-%1-%2.%3").arg(code).arg(year.trimmed(), QLatin1String(suffix));
}

// Makes the path absolute, so a message still identifies the file when the folder was given
// relative to the working directory.
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

/// The run's database session, adopted as "Data_Base" for the statements.
class Session
{
public:
    Session(const BatchOptions &o, int company)
    {
        m_connection = HostSession::open(HostSession::settings(o.server, o.folder, o.user), company);
        // Kept apart because the destructor needs the name after the connection handle has been
        // emptied.
        m_name = m_connection.connectionName();
        m_database = std::make_unique<platform::db::Database>(QStringLiteral("Data_Base"));
        m_database->adopt(&m_connection);
    }
    // The order matters: the adopted database holds a pointer to m_connection, so it goes first.
    // The handle is then replaced by an empty one, because Qt expects no QSqlDatabase copy to be
    // in use when removeDatabase is called.
    ~Session()
    {
        m_database->close();
        m_database.reset();
        m_connection.close();
        m_connection = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    // A copy would close and remove the same named connection a second time.
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    /// The company the session's own routines (its logo) read.
    void setCompany(int company) { HostSession::setCompany(m_connection, company); }

    /// Whether the server ended the session: a statement cut off that way may fail with no text
    /// of its own, or with one that does not say so (the driver marks the connection closed).
    bool lost()
    {
        // A connection already marked closed needs no probe; otherwise a trivial SELECT tells
        // whether the server still answers.
        if (!m_connection.isOpen())
            return true;
        QSqlQuery probe(m_connection);
        return !probe.exec(QStringLiteral("SELECT 1"));
    }

private:
    QSqlDatabase m_connection;
    QString m_name;
    std::unique_ptr<platform::db::Database> m_database;
};

/// The companies the user may report on, in the list's order, opened once for the run.
class CompanyList
{
public:
    // Both users of this class create the Session first, since the query needs the adopted
    // database to run on.
    CompanyList()
    {
        m_query.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Empresa"));
        m_query.open();
    }
    platform::db::Query &query() { return m_query; }
    /// Every code, ascending.
    QList<int> codes()
    {
        // Walks the shared query to its end and leaves it there; the same query is later passed to
        // CompanyStatement::run. The codes are sorted here, so their order does not depend on the
        // statement's.
        QList<int> all;
        for (m_query.first(); !m_query.eof(); m_query.next())
            all << m_query.fieldByName(QStringLiteral("Código")).asInteger();
        std::sort(all.begin(), all.end());
        return all;
    }

private:
    platform::db::Query m_query;
};

/// One company of the run: its statement and its files. A refusal (the company's own, or a file
/// of an earlier run in the way) is the company's status; a fault of the run throws.
OfficeCompany produceCompany(const BatchOptions &o, int code, Session &session, CompanyList &list)
{
    OfficeCompany c;
    c.code = code;
    // The session is reused from one company to the next, so the current company must be switched
    // before the statement runs; otherwise its routines would read the previous company's data.
    session.setCompany(code);
    const CompanyStatement company = CompanyStatement::run(o, code, list.query());
    // A blank razaoSocial, spaces included, falls back to the plain name, so the index row is not
    // left without one.
    c.name = company.razaoSocial.trimmed().isEmpty() ? company.name : company.razaoSocial;
    c.cnpj = company.cnpj;
    // No statement means the company was refused: the reason becomes the status, written stays as
    // it was initialised, and no file is touched.
    if (!company.statement) {
        c.status = o.bounded(company.refusal);
        return c;
    }
    const QString pdf = statementFile(code, o.year, "pdf");
    const QString xlsx = o.xlsxDir.isEmpty() ? QString() : statementFile(code, o.year, "xlsx");
    const QString pdfPath = QDir(o.outDir).filePath(pdf);
    const QString xlsxPath = xlsx.isEmpty() ? QString() : QDir(o.xlsxDir).filePath(xlsx);
    // Both targets are checked before anything is written, so an existing workbook also holds back
    // the PDF. An empty workbook path means none was asked for.
    if (!o.replace) {
        for (const QString &path : {pdfPath, xlsxPath})
            if (!path.isEmpty() && QFileInfo::exists(path)) {
                c.status = QStringLiteral("O arquivo \"%1\" já existe; use --replace para substituí-lo.")
                               .arg(shown(path));
                return c;
            }
    }
    const IncomeStatementResult &result = company.statement->result();
    // Without --replace, a file that appears under either name while this one is written is kept.
    const auto appeared =
        o.replace ? platform::output::ReplacedFile::Appeared::Replace : platform::output::ReplacedFile::Appeared::Keep;
    // PDF and workbook are gathered in one set and put in place by a single commit, after the
    // contents of both have been produced.
    platform::output::ReplacedFiles files;
    files.add(pdfPath, appeared).write(company.report().pdf());
    if (!xlsxPath.isEmpty())
        files.add(xlsxPath, appeared).write(company.workbook(xlsxPath, o.baseAv));
    // A target that appeared meanwhile is turned into this company's status and the run continues.
    // Other platform errors pass through to the caller, which stops the run.
    try {
        files.commit();
    } catch (const platform::output::TargetAppeared &e) {
        c.status = e.message();
        return c;
    }

    // Set after the commit, so a company counts as written once its files are in place. Notes
    // added below lengthen the status, and OfficeRun::run compares it with kStatusWritten to
    // detect them.
    c.written = true;
    c.status = QString::fromLatin1(OfficeIndex::kStatusWritten);
    // Written all the same: the PDF prints the difference; the status names it.
    if (o.conciliacao && result.conciliacao && !result.conciliacao->confere())
        c.status += QStringLiteral("; ") + result.conciliacao->mensagemDivergencia(result.ano);
    if (company.dreLegal)
        for (const QString &aviso : {DreLegalBatch::aviso(*company.dreLegal), DreLegalBatch::divergencia(*company.dreLegal)})
            if (!aviso.isEmpty())
                c.status += QStringLiteral("; ") + aviso;
    c.atual = result.totalAtual;
    c.anterior = result.totalAnterior;
    c.lines = int(result.lines.size());
    // Names relative to the index's folder: the index's links follow the folders when moved.
    c.pdf = pdf;
    // With the PDFs in /a/pdf and the workbooks in /a/xlsx, the link becomes
    // "../xlsx/DRE-12-2023.xlsx". The PDF lies beside the index, so its bare name is enough.
    if (!xlsxPath.isEmpty())
        c.xlsx = QDir(o.outDir).relativeFilePath(QFileInfo(xlsxPath).absoluteFilePath());
    return c;
}

// A worker's answer for one company: the company, or the fault that stopped it (and whether the
// server had ended the session).
QByteArray toJson(const OfficeCompany &c, const std::optional<QString> &fault = {}, bool lost = false)
{
    // The code is sent in both kinds of answer; the presence of "fault" is what the parent tests
    // to tell them apart.
    QJsonObject o{{QStringLiteral("code"), c.code}};
    if (fault) {
        o.insert(QStringLiteral("fault"), *fault);
        o.insert(QStringLiteral("lost"), lost);
    } else {
        o.insert(QStringLiteral("name"), c.name);
        o.insert(QStringLiteral("cnpj"), c.cnpj);
        o.insert(QStringLiteral("written"), c.written);
        o.insert(QStringLiteral("status"), c.status);
        // Cents as text: a double would not hold every amount.
        o.insert(QStringLiteral("atual"), QString::number(c.atual.cents()));
        o.insert(QStringLiteral("anterior"), QString::number(c.anterior.cents()));
        o.insert(QStringLiteral("lines"), c.lines);
        o.insert(QStringLiteral("pdf"), c.pdf);
        o.insert(QStringLiteral("xlsx"), c.xlsx);
    }
    // Compact JSON holds no raw line break, since those inside strings are escaped, so the final
    // newline marks exactly one answer.
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

// Reverses toJson for an answer without a fault. Keys that are absent give Qt's defaults: empty
// text, zero or false.
OfficeCompany fromJson(const QJsonObject &o)
{
    OfficeCompany c;
    c.code = o.value(QStringLiteral("code")).toInt();
    c.name = o.value(QStringLiteral("name")).toString();
    c.cnpj = o.value(QStringLiteral("cnpj")).toString();
    c.written = o.value(QStringLiteral("written")).toBool();
    c.status = o.value(QStringLiteral("status")).toString();
    // Reads the cents back from text as a 64-bit integer; text that is no number gives 0, and an
    // amount fromCents does not accept becomes a default Money.
    const auto amount = [&](const char *key) {
        return platform::money::Money::fromCents(o.value(QLatin1String(key)).toString().toLongLong())
            .value_or(platform::money::Money());
    };
    c.atual = amount("atual");
    c.anterior = amount("anterior");
    c.lines = o.value(QStringLiteral("lines")).toInt();
    c.pdf = o.value(QStringLiteral("pdf")).toString();
    c.xlsx = o.value(QStringLiteral("xlsx")).toString();
    return c;
}

/// Progress on standard error: one line kept up to date on a terminal, one line per company
/// elsewhere (a log file, a pipe).
class Progress
{
public:
    Progress(QTextStream &err, qsizetype total)
        : m_err(err), m_total(total), m_terminal(::isatty(STDERR_FILENO))
    {
        m_clock.start();
    }
    // Says nothing outside a terminal, where the log gets its one line per company from done().
    void started(int code)
    {
        if (m_terminal)
            show(QStringLiteral("empresa %1").arg(code));
    }
    void done(const OfficeCompany &c)
    {
        // Counted before anything is shown, so the line includes the company just finished,
        // whether it was written or refused.
        ++m_done;
        if (m_terminal)
            show(QStringLiteral("empresa %1: %2").arg(c.code).arg(c.status));
        else
            m_err << QStringLiteral("[%1/%2] %3 %4: %5")
                         .arg(m_done)
                         .arg(m_total)
                         .arg(c.code)
                         .arg(c.name, c.status)
                  << '\n';
        m_err.flush();
    }
    void finish()
    {
        // The terminal line has no line break of its own; without this one, the next message would
        // continue on it.
        if (m_terminal && m_shown)
            m_err << '\n';
        m_err.flush();
    }

private:
    // Formats whole minutes and seconds, dropping the milliseconds. Minutes are not folded into
    // hours: 3725000 ms gives "62:05".
    static QString time(qint64 ms)
    {
        const qint64 s = ms / 1000;
        return QStringLiteral("%1:%2")
            .arg(s / 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    }
    void show(const QString &what)
    {
        const qint64 elapsed = m_clock.elapsed();
        QString line = QStringLiteral("%1 de %2 empresas; %3; %4 decorridos")
                           .arg(m_done)
                           .arg(m_total)
                           .arg(what.left(60), time(elapsed));
        // The estimate scales the time so far by the companies left: 3 of 12 done in 60 s gives 60
        // * 9 / 3 = 180 s, shown as "03:00". Before the first company is done there is nothing to
        // divide by, and after the last nothing remains.
        if (m_done > 0 && m_done < m_total)
            line +=
                QStringLiteral(", cerca de %1 restantes").arg(time(elapsed * (m_total - m_done) / m_done));
        // The carriage return goes back to the start of the line, and padding to the widest text
        // so far wipes what a longer previous line left behind.
        m_err << '\r' << line.leftJustified(m_width) << Qt::flush;
        m_width = std::max<qsizetype>(m_width, line.size());
        m_shown = true;
    }

    QTextStream &m_err;
    qsizetype m_total;
    bool m_terminal;
    qsizetype m_done = 0;
    qsizetype m_width = 0;
    bool m_shown = false;
    QElapsedTimer m_clock;
};

/// The fault that stopped the run at `code`, in the user's words; `lost`: the session was found
/// gone after it.
QString companyFault(int code, const QString &fault, bool lost)
{
    // Either sign is enough: the probe's result or the wording of the fault. An empty text gets a
    // placeholder so the message still has something to quote.
    if (lost || server::sessionEnded(fault))
        return server::sessionEndedMessage(fault.isEmpty() ? QStringLiteral("(sem texto do servidor)") : fault,
                                           QStringLiteral("durante a empresa %1").arg(code));
    return QStringLiteral("empresa %1: %2").arg(code).arg(fault);
}

/// The companies done, in the run's order; a fault stops the run.
struct Outcome
{
    // One slot for each code, at the same position; a slot stays empty when the company ended in a
    // fault or was not reached.
    std::vector<std::optional<OfficeCompany>> companies;
    QString fault;
};

void runHere(const BatchOptions &o, const QList<int> &codes, Session &session, CompanyList &list,
             Progress &progress, Outcome &outcome)
{
    for (qsizetype i = 0; i < codes.size(); ++i) {
        progress.started(codes[i]);
        try {
            outcome.companies[std::size_t(i)] = produceCompany(o, codes[i], session, list);
        } catch (const platform::Error &e) {
            // The session is probed right here, while it still exists, because the error text
            // alone may not reveal that the server ended it.
            outcome.fault = companyFault(codes[i], o.bounded(e.message()), session.lost());
            return;
        }
        progress.done(*outcome.companies[std::size_t(i)]);
    }
}

/// Shares the companies among worker processes, one company at a time each, as they finish.
void runInWorkers(const BatchOptions &o, const QList<int> &codes, Progress &progress, Outcome &outcome)
{
    struct Worker
    {
        std::unique_ptr<QProcess> process;
        qsizetype current = -1; ///< the company it works on, by position
        QByteArray pending;
    };
    // No more workers than companies: 8 jobs for 3 companies start 3 processes.
    const qsizetype count = std::min<qsizetype>(o.jobs, codes.size());
    // Sized once and not resized afterwards, because the signal handlers keep references to its
    // elements.
    std::vector<Worker> workers(static_cast<std::size_t>(count));
    qsizetype next = 0;
    qsizetype busy = 0;
    // Declared after the workers, so it is destroyed before them. It is the context object of the
    // connections, which are thus gone when the QProcess destructors run.
    QEventLoop loop;

    // Gives the worker its next company or, when none is left or a fault is recorded, closes its
    // input. After a fault the other workers therefore complete the company they hold and get no
    // more.
    const auto handOut = [&](Worker &w) {
        if (!outcome.fault.isEmpty() || next >= codes.size()) {
            w.current = -1;
            w.process->closeWriteChannel(); // no more: the worker ends
            return;
        }
        w.current = next++;
        ++busy;
        progress.started(codes[w.current]);
        w.process->write(QByteArray::number(codes[w.current]) + '\n');
    };
    // Handles a fault answer, a failed start and the end of a process. A worker with a company in
    // hand records a fault, of which the first is kept. Clearing current keeps a later signal from
    // the same worker, such as its exit after a fault answer, from lowering busy twice.
    const auto finished = [&](Worker &w, const QString &fault, bool lost) {
        if (w.current >= 0) {
            --busy;
            if (outcome.fault.isEmpty())
                outcome.fault = companyFault(codes[w.current], fault, lost);
            w.current = -1;
        }
        // The loop may end when no company is being worked on. An idle worker need not have exited
        // yet; the wait after the loop takes care of it.
        if (busy == 0 && std::all_of(workers.begin(), workers.end(), [](const Worker &x) {
                return x.process->state() == QProcess::NotRunning || x.current < 0;
            }))
            loop.quit();
    };

    // The workers get this run's own arguments without the program name, plus the flag that marks
    // them as workers.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    arguments << QStringLiteral("--office-worker");
    for (Worker &w : workers) {
        w.process = std::make_unique<QProcess>();
        w.process->setProgram(QCoreApplication::applicationFilePath());
        w.process->setArguments(arguments);
        // Standard output carries the answers and is read here; what a worker prints on standard
        // error goes straight to this process's own.
        w.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(w.process.get(), &QProcess::readyReadStandardOutput, &loop, [&] {
            w.pending += w.process->readAllStandardOutput();
            // Output arrives in pieces of any size, so an unfinished line waits in pending until
            // its newline comes. One read may also bring more than one line.
            qsizetype end;
            while ((end = w.pending.indexOf('\n')) >= 0) {
                const QJsonObject answer = QJsonDocument::fromJson(w.pending.left(end)).object();
                w.pending.remove(0, end + 1);
                if (w.current < 0)
                    continue;
                if (answer.contains(QStringLiteral("fault"))) {
                    finished(w, answer.value(QStringLiteral("fault")).toString(),
                             answer.value(QStringLiteral("lost")).toBool());
                    continue;
                }
                // Stored by the company's position, not by arrival: if the third company finishes
                // before the first, it still takes the third slot.
                outcome.companies[std::size_t(w.current)] = fromJson(answer);
                progress.done(*outcome.companies[std::size_t(w.current)]);
                // The finished company is taken off before handOut, which counts the next one if
                // there is one.
                --busy;
                handOut(w);
            }
        });
        QObject::connect(w.process.get(), &QProcess::finished, &loop, [&] {
            // A normal exit comes here too, but by then current is -1 and the text goes unused; it
            // matters when the process ended with a company still in hand.
            finished(w, QStringLiteral("o processo de trabalho terminou sem resposta."), false);
        });
        QObject::connect(w.process.get(), &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
            // Qt emits no finished() for a process that failed to start, so this case is handled
            // here. A crash also emits finished() and is left to that handler, to avoid treating
            // it twice.
            if (error == QProcess::FailedToStart)
                finished(w, QStringLiteral("não foi possível iniciar um processo de trabalho."), false);
        });
        w.process->start();
        handOut(w);
    }
    loop.exec();
    // Workers whose input was closed are given up to 30 seconds to leave by themselves before
    // being killed.
    for (Worker &w : workers)
        if (w.process->state() != QProcess::NotRunning && !w.process->waitForFinished(30000))
            w.process->kill();
}

/// A worker of a parallel run: company codes on standard input, one answer line each on standard
/// output; it ends at the end of its input, or after a fault.
int runWorker(const BatchOptions &o)
{
    QFile input;
    QFile output;
    if (!input.open(stdin, QIODevice::ReadOnly) || !output.open(stdout, QIODevice::WriteOnly))
        return OfficeRun::RunFailed;
    // Declared before the list, so it is destroyed after it and the list's query does not outlive
    // its connection.
    std::unique_ptr<Session> session;
    std::unique_ptr<CompanyList> list;
    while (true) {
        const QByteArray line = input.readLine().trimmed();
        // At the end of input readLine returns nothing, which is how the parent's closed channel
        // ends the worker; a blank line does the same.
        if (line.isEmpty())
            return OfficeRun::AllWritten;
        OfficeCompany c;
        c.code = line.toInt();
        try {
            // Opened with the first company and kept for the next ones. A session that cannot be
            // opened is thus answered as a fault of that company, and the handler below must allow
            // for a null session.
            if (!session) {
                session = std::make_unique<Session>(o, c.code);
                list = std::make_unique<CompanyList>();
            }
            output.write(toJson(produceCompany(o, c.code, *session, *list)));
        } catch (const platform::Error &e) {
            output.write(toJson(c, o.bounded(e.message()), session && session->lost()));
            output.flush();
            return OfficeRun::RunFailed;
        }
        // The parent sends the next code after it has read this answer; left in the buffer, the
        // answer would keep both sides waiting.
        output.flush();
    }
}

bool makeFolder(const QString &folder, QTextStream &err)
{
    // An existing folder is accepted as it is; otherwise mkpath also creates the missing parents.
    if (QFileInfo(folder).isDir() || QDir().mkpath(folder))
        return true;
    err << QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(shown(folder)) << '\n';
    return false;
}

} // namespace

int OfficeRun::run(const BatchOptions &o, QTextStream &out, QTextStream &err)
{
    // A worker leaves before the locks and the index: the parent holds the folders for the whole
    // run and writes the index itself.
    if (o.worker)
        return runWorker(o);

    for (const QString &folder : {o.outDir, o.xlsxDir})
        if (!folder.isEmpty() && !makeFolder(folder, err))
            return BadArguments;
    // The run owns its folders until it ends: another run into them is refused at once.
    std::vector<std::unique_ptr<platform::output::OutputLock>> locks;
    for (const QString &folder : {o.outDir, o.xlsxDir}) {
        const QString lock = folder.isEmpty() ? QString() : platform::output::OutputLock::forFolder(folder);
        // When PDFs and workbooks share a folder, both give the same lock path. The second is
        // skipped, or the run would find the folder held by itself.
        if (lock.isEmpty() || (!locks.empty() && lock == platform::output::OutputLock::forFolder(o.outDir)))
            continue;
        try {
            locks.push_back(std::make_unique<platform::output::OutputLock>(lock));
        } catch (const platform::output::OutputBusy &e) {
            err << QStringLiteral("A pasta \"%1\" está em uso por outra execução (processo %2); aguarde o fim "
                                  "dela ou escolha outra pasta.")
                       .arg(shown(folder))
                       .arg(e.holder())
                << '\n';
            return BadArguments;
        } catch (const platform::Error &e) {
            err << e.message() << '\n';
            return BadArguments;
        }
    }
    const QString indexWorkbook = QDir(o.outDir).filePath(kIndexWorkbook);
    const QString indexPdf = QDir(o.outDir).filePath(kIndexPdf);
    // Checked before the first company, so a run that could not place its index stops before
    // producing statements.
    if (!o.replace)
        for (const QString &path : {indexWorkbook, indexPdf})
            if (QFileInfo::exists(path)) {
                err << QStringLiteral("O índice \"%1\" já existe; use --replace para substituí-lo.")
                           .arg(shown(path))
                    << '\n';
                return BadArguments;
            }
    const std::optional<int> ano = IncomeStatementParameters::anoDe(o.year);

    Outcome outcome;
    QList<int> codes;
    std::unique_ptr<Progress> progress;
    try {
        // The list of companies comes from the first session; with workers, each opens its own.
        auto session = std::make_unique<Session>(o, o.companies.value(0, 1));
        CompanyList list;
        // Companies named in the options keep the order given there; the full list comes in
        // ascending order of code.
        codes = o.allCompanies ? list.codes() : o.companies;
        outcome.companies.resize(std::size_t(codes.size()));
        progress = std::make_unique<Progress>(err, codes.size());
        // With one job or one company, worker processes would bring nothing, so the session
        // already open is used.
        if (o.jobs <= 1 || codes.size() <= 1) {
            runHere(o, codes, *session, list, *progress, outcome);
        } else {
            session.reset();
            runInWorkers(o, codes, *progress, outcome);
        }
    } catch (const platform::Error &e) {
        // Reached by faults outside a company's own work, such as opening the session or reading
        // the list; runHere turns those of a company into outcome.fault itself.
        outcome.fault = server::userMessage(o.bounded(e.message()));
    }
    // Still null when the fault came before the companies were known.
    if (progress)
        progress->finish();

    // The index lists the companies done, in the run's order, even when the run stopped.
    QList<OfficeCompany> done;
    for (const std::optional<OfficeCompany> &c : outcome.companies)
        if (c)
            done << *c;
    platform::output::DocumentProperties properties;
    properties.title =
        QStringLiteral("Demonstrativo de Resultado Anual – índice das empresas – %1").arg(o.year.trimmed());
    properties.author = IncomeStatementDocument::user();
    properties.application = IncomeStatementDocument::application();
    bool indexWritten = false;
    // Skipped when a fault left no company list at all. A run that merely found no companies still
    // gets an index, an empty one.
    if (!codes.isEmpty() || outcome.fault.isEmpty()) {
        try {
            const auto appeared = o.replace ? platform::output::ReplacedFile::Appeared::Replace
                                            : platform::output::ReplacedFile::Appeared::Keep;
            platform::output::ReplacedFiles files;
            files.add(indexWorkbook, appeared)
                .write(OfficeIndex::workbook(indexWorkbook, ano.value_or(0), done, properties));
            files.add(indexPdf, appeared).write(OfficeIndex::pdf(ano.value_or(0), done, properties));
            files.commit();
            indexWritten = true;
        } catch (const platform::Error &e) {
            err << e.message() << '\n';
            return RunFailed;
        }
    }

    // Refused companies are in done as well, so its size would overstate the files produced. A run
    // of 5 stopped at the third, with one refusal before it, reports 1 of 5.
    const auto written =
        std::count_if(done.begin(), done.end(), [](const OfficeCompany &c) { return c.written; });
    if (indexWritten)
        out << QStringLiteral("Índice: %1 e %2 (%3 de %4 empresa(s) gerada(s))")
                   .arg(shown(indexWorkbook), shown(indexPdf))
                   .arg(written)
                   .arg(codes.size())
            << '\n';
    if (!outcome.fault.isEmpty()) {
        err << QStringLiteral("A execução parou: %1").arg(outcome.fault) << '\n';
        return RunFailed;
    }
    // A fault has already returned above, so a shortfall here means refusals. It outranks the
    // notes: with 9 of 10 written and one of them unreconciled, the result is SomeRefused.
    if (written != codes.size())
        return SomeRefused;
    // A written company whose status is longer than the plain text carries an appended note, be it
    // from the conciliacao or from the DreLegal checks; one such company is enough.
    const bool unreconciled = std::any_of(done.begin(), done.end(), [](const OfficeCompany &c) {
        return c.written && c.status != QLatin1String(OfficeIndex::kStatusWritten);
    });
    return unreconciled ? Unreconciled : AllWritten;
}
