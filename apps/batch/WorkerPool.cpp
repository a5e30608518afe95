/*
 * Runs child processes that exchange lines with this one, and deals companies out to them until
 * none is left or a fault is recorded. Everything in the pool happens in one thread, driven by
 * worker signals inside a local event loop. An answer frees its worker for the next company; a
 * worker with nothing left to do has its input closed, and its ending is what lets the loop
 * finish.
 */
#include "apps/batch/WorkerPool.h"

#include "apps/batch/OfficeProtocol.h"

#include <QEventLoop>
#include <QProcess>

#include <algorithm>
#include <vector>

ProcessWorker::ProcessWorker(const QString &program, const QStringList &arguments)
    : m_process(std::make_unique<QProcess>())
{
    m_process->setProgram(program);
    m_process->setArguments(arguments);
    // The worker's error text goes straight to this process's standard error, leaving its standard
    // output for answers.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_process.get(), &QProcess::readyReadStandardOutput, this, [this] {
        m_pending += m_process->readAllStandardOutput();
        qsizetype end;
        // Output arrives in arbitrary pieces, so an unfinished line waits in m_pending. Receiving
        // {"code":1 and then 2} with a line end emits one line, {"code":12}.
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            emit answered(line);
        }
    });
    connect(m_process.get(), &QProcess::finished, this,
            [this] { emit ended(QStringLiteral("o processo de trabalho terminou sem resposta.")); });
    connect(m_process.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A process that never started does not emit finished(). Other errors are not reported
        // here, because a crash emits finished() as well and would be announced twice.
        if (error == QProcess::FailedToStart)
            emit ended(QStringLiteral("não foi possível iniciar um processo de trabalho."));
    });
}

ProcessWorker::~ProcessWorker() = default;

void ProcessWorker::start()
{
    m_process->start();
}

void ProcessWorker::send(const QByteArray &request)
{
    m_process->write(request);
}

void ProcessWorker::closeInput()
{
    m_process->closeWriteChannel();
}

bool ProcessWorker::running() const
{
    return m_process->state() != QProcess::NotRunning;
}

void ProcessWorker::finish()
{
    // Gives the process up to 30 seconds to end by itself before killing it.
    if (running() && !m_process->waitForFinished(30000))
        m_process->kill();
}

namespace WorkerPool {

namespace {

/// The pool under way: which worker has which company.
struct Round
{
    struct Slot
    {
        std::unique_ptr<PoolWorker> worker;
        qsizetype current = -1; ///< the company it works on, by position
    };
    Round(const QList<int> &c, const Events &e, OfficeOutcome &o) : codes(c), events(e), outcome(o) {}

    const QList<int> &codes;
    const Events &events;
    OfficeOutcome &outcome;
    std::vector<Slot> workers;
    qsizetype next = 0;
    qsizetype busy = 0;
    // Declared after the workers, so it is destroyed before them; being the context of the
    // connections, it takes them down while the slots still exist.
    QEventLoop loop;

    bool over() const
    {
        return busy == 0 && std::all_of(workers.begin(), workers.end(),
                                        [](const Slot &s) { return !s.worker->running() || s.current < 0; });
    }
    void handOut(Slot &s)
    {
        // A recorded fault stops the dealing here, while companies already with other workers run
        // to their end.
        if (!outcome.fault.isEmpty() || next >= codes.size()) {
            s.current = -1;
            s.worker->closeInput();
            return;
        }
        s.current = next++;
        ++busy;
        events.started(codes[s.current]);
        s.worker->send(OfficeProtocol::request(codes[s.current]));
    }
    /// The worker stopped at its company (or after it, idle).
    void stopped(Slot &s, const QString &fault, bool lost)
    {
        // An idle worker ending is normal, since closing its input causes it. The reset to -1 also
        // keeps a worker that answered a fault and then exits from being counted twice.
        if (s.current >= 0) {
            --busy;
            outcome.stop(codes[s.current], fault, lost);
            s.current = -1;
        }
        if (over())
            loop.quit();
    }
    void answered(Slot &s, const QByteArray &line)
    {
        if (s.current < 0)
            return;
        const OfficeProtocol::Answer answer = OfficeProtocol::read(line);
        if (answer.company.outcome == OfficeCompany::Outcome::Fault) {
            stopped(s, answer.company.status, answer.lost);
            return;
        }
        // Filed under the slot's position, not the code in the answer, so the order of the run
        // holds whichever worker finishes first.
        outcome.companies[std::size_t(s.current)] = answer.company;
        events.done(answer.company);
        --busy;
        handOut(s);
    }
};

} // namespace

void run(const QList<int> &codes, qsizetype jobs, const Factory &make, const Events &events,
         OfficeOutcome &outcome)
{
    Round round(codes, events, outcome);
    // Sized once, before connecting: the handlers keep references to these slots, which growing
    // the vector would invalidate.
    round.workers.resize(std::size_t(std::min<qsizetype>(jobs, codes.size())));
    for (Round::Slot &s : round.workers) {
        s.worker = make();
        QObject::connect(s.worker.get(), &PoolWorker::answered, &round.loop,
                         [&](const QByteArray &line) { round.answered(s, line); });
        QObject::connect(s.worker.get(), &PoolWorker::ended, &round.loop,
                         [&](const QString &why) { round.stopped(s, why, false); });
        s.worker->start();
        round.handOut(s);
    }
    // A quit() before exec() has no effect, so the loop is entered only when work remains; with no
    // companies it is skipped.
    if (!round.over())
        round.loop.exec();
    for (Round::Slot &s : round.workers)
        s.worker->finish();
}

} // namespace WorkerPool
