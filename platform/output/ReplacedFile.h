#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace platform::output {

/// A file could not be written. The message names the path and the reason, in Portuguese.
class WriteError : public platform::Error
{
public:
    using Error::Error;
};

/// Checks a target path before anything is written: not empty, its folder exists, it is not a
/// folder itself nor a device, FIFO or socket, an existing file there may be replaced, the name is
/// one the file system takes. A symbolic link is followed to the file it names (a link to nothing
/// is refused). Throws WriteError.
void checkTarget(const QString &path);

/// The file a write to `path` replaces: `path` made absolute with its symbolic links followed.
QString resolvedTarget(const QString &path);

/// Whether two target paths name the same file, directly, through links or as hard links.
bool sameTarget(const QString &a, const QString &b);

/// A file written whole or not at all. The content goes to a temporary file in the target's
/// folder (so the final rename stays on one file system); commit() renames it over the target.
/// Until then the target is untouched; a replacement left without commit removes its temporary.
/// A target that is a symbolic link keeps the link: the file it names is replaced.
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
    /// Writes `content` to the temporary file, whole and on disk; throws WriteError naming the
    /// target and the cause (a full disk, a size limit).
    void write(const QByteArray &content);
    /// Puts the written temporary file in the target's place; throws WriteError.
    void commit();

private:
    friend class ReplacedFiles;
    QString m_target;      ///< as given, made absolute: what messages name
    QString m_destination; ///< the file replaced (links followed)
    QString m_temporary;
    int m_registration = -1;
    bool m_committed = false;
};

/// Files written together: each to its own temporary file, and all put in place only when all
/// are written. A failure while putting them in place restores the files already replaced.
class ReplacedFiles
{
public:
    ReplacedFiles() = default;
    ReplacedFiles(const ReplacedFiles &) = delete;
    ReplacedFiles &operator=(const ReplacedFiles &) = delete;

    /// Reserves the replacement of `target`; throws WriteError, also when an earlier target of
    /// the set names the same file.
    ReplacedFile &add(const QString &target);
    /// Puts every file in place, or none; throws WriteError.
    void commit();

private:
    std::vector<std::unique_ptr<ReplacedFile>> m_files;
};

/// From now on SIGINT and SIGTERM remove the temporary files of the replacements not yet
/// committed before the signal ends the process as it would have. Signals the process already
/// handles or ignores are left alone. For programs, not for a library inside a host.
void removeTemporariesOnSignal();

/// The message for a failed write of `path` with the system's error number.
QString writeFailure(const QString &path, int error);

} // namespace platform::output
