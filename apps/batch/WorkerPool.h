#pragma once

#include "apps/batch/OfficeOutcome.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QProcess;

/// One worker of a pool: given one company's request line at a time, it answers one line each
/// (OfficeProtocol); it ends when its input closes.
class PoolWorker : public QObject
{
    Q_OBJECT
public:
    virtual void start() = 0;
    virtual void send(const QByteArray &request) = 0;
    /// No more requests: the worker ends.
    virtual void closeInput() = 0;
    virtual bool running() const = 0;
    /// Waits for the worker's end, a while, then stops it.
    virtual void finish() = 0;

signals:
    /// One answer line, without its line end.
    void answered(const QByteArray &line);
    /// The worker ended or could not start; `why` in the user's words.
    void ended(const QString &why);
};

/// A worker process: this same program with --office-worker.
class ProcessWorker : public PoolWorker
{
    Q_OBJECT
public:
    ProcessWorker(const QString &program, const QStringList &arguments);
    ~ProcessWorker() override;
    void start() override;
    void send(const QByteArray &request) override;
    void closeInput() override;
    bool running() const override;
    void finish() override;

private:
    std::unique_ptr<QProcess> m_process;
    QByteArray m_pending;
};

/// Shares a run's companies among workers, one company at a time each, as they finish; the
/// answers land in the run's order. A fault stops the handing out; the companies under way end.
namespace WorkerPool {

using Factory = std::function<std::unique_ptr<PoolWorker>()>;

struct Events
{
    std::function<void(int code)> started;
    std::function<void(const OfficeCompany &)> done;
};

/// At most `jobs` workers from `make`, no more than the companies; `outcome.companies` sized to
/// `codes` already.
void run(const QList<int> &codes, qsizetype jobs, const Factory &make, const Events &events,
         OfficeOutcome &outcome);

} // namespace WorkerPool
