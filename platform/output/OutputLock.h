#pragma once

#include "platform/output/ReplacedFile.h"

#include <QString>

namespace platform::output {

/// Another run holds the lock; `holder` is its process (0 when it could not be read).
class OutputBusy : public WriteError
{
public:
    OutputBusy(QString message, qint64 holder) : WriteError(std::move(message)), m_holder(holder) {}
    qint64 holder() const { return m_holder; }

private:
    qint64 m_holder;
};

/// A lock file that one run holds while it writes its files (flock; the kernel releases it if the
/// process dies). The file holds the process number, for the message of the run refused; it is
/// removed when the lock is released, and by SIGINT and SIGTERM (see removeTemporariesOnSignal).
/// Not inherited by the processes this one starts.
class OutputLock
{
public:
    /// Takes the lock at `path` at once, or throws OutputBusy (another run holds it) or WriteError.
    explicit OutputLock(const QString &path);
    ~OutputLock();
    OutputLock(const OutputLock &) = delete;
    OutputLock &operator=(const OutputLock &) = delete;

    /// The lock file of a run that writes into `folder`.
    static QString forFolder(const QString &folder);
    /// The lock file of a run that writes `target` (beside the file it replaces).
    static QString forFile(const QString &target);

private:
    QByteArray m_path;
    int m_fd = -1;
    int m_registration = -1;
};

} // namespace platform::output
