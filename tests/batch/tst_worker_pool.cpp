// The many-companies run's worker pool with stub workers (no program started): the companies
// shared out one at a time, the answers kept in the run's order, a fault or a worker's end
// stopping the handing out; the answer lines read back as written; and the progress the run
// prints of them.
#include "apps/batch/OfficeProgress.h"
#include "apps/batch/OfficeProtocol.h"
#include "apps/batch/WorkerPool.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <map>

namespace {

/// What a stub does with a company: answers it (Written, Refused...), faults, or dies.
enum class Act { Write, Refuse, Differ, Fault, LoseSession, Die };

/// The pool's view of the workers: what each was sent, and how often one was made.
struct Stage
{
    std::map<int, Act> acts; ///< by company; Write when not listed
    int made = 0;
    int closed = 0;
    QList<int> sent;
    qsizetype sentBeforeFault = -1; ///< how many had been sent when the first fault was answered
    int concurrent = 0;
    int mostConcurrent = 0;
};

class StubWorker : public PoolWorker
{
public:
    explicit StubWorker(Stage &stage) : m_stage(stage) { ++stage.made; }
    void start() override { m_running = true; }
    void send(const QByteArray &request) override
    {
        const int code = OfficeProtocol::requested(request);
        m_stage.sent << code;
        m_stage.mostConcurrent = std::max(m_stage.mostConcurrent, ++m_stage.concurrent);
        // Answers later, as a process would; later companies sooner, to mix the order of answers.
        QTimer::singleShot(code % 2 ? 5 : 1, this, [this, code] { act(code); });
    }
    void closeInput() override
    {
        ++m_stage.closed;
        QTimer::singleShot(0, this, [this] {
            m_running = false;
            emit ended(QStringLiteral("o processo de trabalho terminou sem resposta."));
        });
    }
    bool running() const override { return m_running; }
    void finish() override { m_running = false; }

private:
    void act(int code)
    {
        --m_stage.concurrent;
        const auto it = m_stage.acts.find(code);
        const Act what = it == m_stage.acts.end() ? Act::Write : it->second;
        if (what == Act::Fault || what == Act::LoseSession || what == Act::Die)
            m_stage.sentBeforeFault = m_stage.sent.size();
        OfficeProtocol::Answer answer;
        OfficeCompany &c = answer.company;
        c.code = code;
        c.name = QStringLiteral("Empresa %1").arg(code);
        switch (what) {
        case Act::Write:
            c.outcome = OfficeCompany::Outcome::Written;
            c.status = QStringLiteral("gerado");
            c.atual = *platform::money::Money::fromCents(-123456789012345);
            break;
        case Act::Refuse:
            c.status = QStringLiteral("Empresa recusada.");
            break;
        case Act::Differ:
            c.outcome = OfficeCompany::Outcome::Unreconciled;
            c.status = QStringLiteral("gerado; diferença");
            break;
        case Act::Fault:
        case Act::LoseSession:
            c.outcome = OfficeCompany::Outcome::Fault;
            c.status = QStringLiteral("disco cheio");
            answer.lost = what == Act::LoseSession;
            break;
        case Act::Die:
            m_running = false;
            emit ended(QStringLiteral("o processo de trabalho terminou sem resposta."));
            return;
        }
        QByteArray line = OfficeProtocol::answer(answer);
        line.chop(1); // the line end, as the process worker hands it
        emit answered(line);
    }

    Stage &m_stage;
    bool m_running = false;
};

struct PoolRun
{
    OfficeOutcome outcome;
    QList<int> started;
    QList<int> done;
};

PoolRun runPool(const QList<int> &codes, qsizetype jobs, Stage &stage)
{
    PoolRun run;
    run.outcome.companies.resize(std::size_t(codes.size()));
    const WorkerPool::Events events{[&](int code) { run.started << code; },
                                    [&](const OfficeCompany &c) { run.done << c.code; }};
    WorkerPool::run(
        codes, jobs, [&] { return std::make_unique<StubWorker>(stage); }, events, run.outcome);
    return run;
}

QList<int> doneCodes(const OfficeOutcome &outcome)
{
    QList<int> codes;
    for (const auto &c : outcome.companies)
        if (c)
            codes << c->code;
    return codes;
}

} // namespace

class WorkerPoolTest : public QObject
{
    Q_OBJECT
private slots:
    void everyCompanyInTheRunsOrder()
    {
        Stage stage;
        stage.acts = {{102, Act::Refuse}, {104, Act::Differ}};
        const QList<int> codes{101, 102, 103, 104, 105, 106, 107};
        const PoolRun run = runPool(codes, 3, stage);
        QVERIFY(run.outcome.fault.isEmpty());
        QCOMPARE(stage.made, 3);
        QCOMPARE(stage.mostConcurrent, 3);
        QCOMPARE(stage.closed, 3); // each worker told to end
        QCOMPARE(run.started, codes);
        QCOMPARE(doneCodes(run.outcome), codes);
        QCOMPARE(run.done.size(), codes.size());
        QVERIFY(run.done != codes); // answered out of order, kept in order all the same
        const OfficeCompany &first = *run.outcome.companies[0];
        QCOMPARE(first.outcome, OfficeCompany::Outcome::Written);
        QCOMPARE(first.name, QStringLiteral("Empresa 101"));
        QCOMPARE(first.atual.cents(), -123456789012345); // beyond a double's exact range
        QCOMPARE(run.outcome.companies[1]->outcome, OfficeCompany::Outcome::Refused);
        QCOMPARE(run.outcome.companies[1]->status, QStringLiteral("Empresa recusada."));
        QCOMPARE(run.outcome.companies[3]->outcome, OfficeCompany::Outcome::Unreconciled);
    }
    void noMoreWorkersThanCompanies()
    {
        Stage stage;
        const PoolRun run = runPool({101, 102}, 8, stage);
        QCOMPARE(stage.made, 2);
        QCOMPARE(doneCodes(run.outcome), (QList<int>{101, 102}));
    }
    void aFaultStopsTheHandingOut_data()
    {
        QTest::addColumn<int>("act");
        QTest::addColumn<QString>("fault");
        QTest::newRow("a fault") << int(Act::Fault) << QStringLiteral("empresa 103: disco cheio");
        QTest::newRow("a worker ends")
            << int(Act::Die) << QStringLiteral("empresa 103: o processo de trabalho terminou sem resposta.");
        QTest::newRow("the session lost") << int(Act::LoseSession) << QStringLiteral("durante a empresa 103");
    }
    void aFaultStopsTheHandingOut()
    {
        QFETCH(int, act);
        QFETCH(QString, fault);
        Stage stage;
        stage.acts = {{103, Act(act)}};
        const QList<int> codes{101, 102, 103, 104, 105, 106, 107, 108};
        const PoolRun run = runPool(codes, 2, stage);
        QVERIFY2(run.outcome.fault.contains(fault), qPrintable(run.outcome.fault));
        // The company under way beside the fault ends; none is handed out after it.
        QVERIFY(stage.sentBeforeFault > 0);
        QCOMPARE(stage.sent.size(), stage.sentBeforeFault);
        QVERIFY(!doneCodes(run.outcome).contains(103));
        QVERIFY(doneCodes(run.outcome).contains(101));
        QVERIFY(!doneCodes(run.outcome).contains(108));
    }
    void progressOnALogAndOnATerminal()
    {
        OfficeCompany c;
        c.code = 101;
        c.name = QStringLiteral("Cliente 101");
        c.status = QStringLiteral("gerado; diferença de 1,00");
        QString log;
        {
            QTextStream err(&log);
            OfficeProgress progress(err, 2, false);
            progress.started(101);
            progress.done(c);
            progress.finish();
        }
        QCOMPARE(log, QStringLiteral("[1/2] 101 Cliente 101: gerado; diferença de 1,00\n"));
        QString shown;
        {
            QTextStream err(&shown);
            OfficeProgress progress(err, 2, true);
            progress.done(c);
            c.code = 7;
            c.status = QStringLiteral("gerado");
            progress.done(c);
            progress.finish();
        }
        // One line rewritten in place, each as wide as the widest before it, ended once.
        const QStringList lines = shown.split(QLatin1Char('\r'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(
            QRegularExpression(QStringLiteral("^1 de 2 empresas; empresa 101: gerado; diferença de 1,00; "
                                              "\\d\\d:\\d\\d decorridos, cerca de \\d\\d:\\d\\d restantes$"))
                .match(lines[0])
                .hasMatch(),
            qPrintable(lines[0]));
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^2 de 2 empresas; empresa 7: gerado; \\d\\d:\\d\\d decorridos +\n$"))
                     .match(lines[1])
                     .hasMatch(),
                 qPrintable(lines[1]));
        QCOMPARE(lines[1].size(), lines[0].size() + 1); // and the final line end
        QVERIFY(lines[1].endsWith(QLatin1Char('\n')));
    }
};

QTEST_GUILESS_MAIN(WorkerPoolTest)
#include "tst_worker_pool.moc"
