#pragma once

#include "platform/Error.h"

#include <QString>

namespace platform::output {

/// A file could not be written. The message names the path and the reason, in Portuguese.
class WriteError : public platform::Error
{
public:
    using Error::Error;
};

/// Checks a target path before anything is written: not empty, its folder exists, it is not a
/// folder itself, an existing file there may be replaced, the name is one the file system takes.
/// Throws WriteError.
void checkTarget(const QString &path);

/// A file written whole or not at all. The content goes to a temporary file in the target's
/// folder (so the final rename stays on one file system); commit() renames it over the target.
/// Until then the target is untouched; a replacement left without commit removes its temporary.
class ReplacedFile
{
public:
    /// Checks the target and reserves the temporary file; throws WriteError.
    explicit ReplacedFile(const QString &target);
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile &) = delete;
    ReplacedFile &operator=(const ReplacedFile &) = delete;

    QString targetPath() const { return m_target; }
    /// Where the content is to be written.
    QString temporaryPath() const { return m_temporary; }
    /// Puts the written temporary file in the target's place; throws WriteError.
    void commit();

private:
    QString m_target;
    QString m_temporary;
    bool m_committed = false;
};

/// The message for a failed write of `path` with the system's error number.
QString writeFailure(const QString &path, int error);

} // namespace platform::output
