#pragma once

#include "apps/batch/BatchOptions.h"
#include "platform/output/OutputLock.h"
#include "platform/output/ReplacedFile.h"

#include <memory>
#include <vector>

class QTextStream;

/// The outputs of one company's run (--out, --xlsx), reserved before the statement runs: each to
/// a temporary file beside its target, all put in place only when all are written.
struct BatchOutputs
{
    /// Held while the run writes: another run to the same file is refused at once.
    std::vector<std::unique_ptr<platform::output::OutputLock>> locks;
    platform::output::ReplacedFiles files;
    platform::output::ReplacedFile *pdf = nullptr;
    platform::output::ReplacedFile *xlsx = nullptr;

    /// Checks and reserves the targets of `o`, so that a bad path is told before anything runs;
    /// `sqlite`: a target must not be one of the server's files. Returns 0, or the exit status
    /// with its message on `err`.
    int reserve(const BatchOptions &o, bool sqlite, QTextStream &err);
};
