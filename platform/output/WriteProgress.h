#pragma once

#include "platform/Error.h"

#include <QtGlobal>

#include <functional>

namespace platform::output {

/// Told how far a write has come: `done` of `total` steps (pages drawn, rows written; total 0:
/// not known). Returns false to stop the write.
using ProgressCallback = std::function<bool(qint64 done, qint64 total)>;

/// The user stopped a write: nothing was put in place, an earlier file is as it was. No message
/// goes with it.
class WriteCancelled : public platform::Abort
{
public:
    const char *what() const noexcept override { return "Write cancelled"; }
};

/// Installs `callback` for the writes this thread makes while the scope lives (the innermost
/// scope counts); the page loop of a PDF and the rows of a workbook report to it. The widgets
/// that show it stay with the caller.
class ProgressScope
{
public:
    explicit ProgressScope(ProgressCallback callback);
    ~ProgressScope();
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;

private:
    ProgressCallback m_callback;
    ProgressScope *m_outer;
    friend void reportProgress(qint64, qint64);
};

/// Tells the installed callback how far the write has come; throws WriteCancelled when it says
/// stop. Without a scope, nothing happens.
void reportProgress(qint64 done, qint64 total);

} // namespace platform::output
