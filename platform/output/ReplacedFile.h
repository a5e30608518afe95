#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>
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

/// A file appeared under the target's name while the content was written (another program, another
/// run): it is kept, and the new content is not put in place.
class TargetAppeared : public WriteError
{
public:
    using WriteError::WriteError;
};

/// A file written whole or not at all. The content goes to a temporary file in the target's
/// folder (so that putting it in place stays on one file system): an unnamed one (O_TMPFILE)
/// where the file system allows it, which the kernel drops if the process dies, else a hidden
/// named one. commit() gives it the target's name. Replacing an existing file needs a name for
/// the instant of the rename: that name is held locked while it exists, and one left by a killed
/// process is removed by the next replacement in its folder. Until then the target is untouched; a
/// replacement left without commit removes its temporary. A target that is a symbolic link keeps
/// the link: the file it names is replaced.
///
/// A target that had no file when reserved is never replaced: a file that appears there before
/// the commit (unless `appeared` is Replace) is kept and commit() throws TargetAppeared.
class ReplacedFile
{
public:
    enum class Appeared { Keep, Replace };
    /// Checks the target and reserves the temporary file; throws WriteError.
    explicit ReplacedFile(const QString &target, Appeared appeared = Appeared::Keep);
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile &) = delete;
    ReplacedFile &operator=(const ReplacedFile &) = delete;

    QString targetPath() const { return m_target; }
    /// Where a writer that takes a file name writes the content: an unnamed temporary file gets a
    /// hidden name beside the target first (and is then removed as a named one). Throws WriteError.
    QString temporaryPath();
    /// Whether the temporary file has no name (O_TMPFILE).
    bool unnamedTemporary() const { return m_unnamed; }

private:
    /// Gives the unnamed temporary file a hidden name beside the target; returns it.
    QByteArray nameTemporary();

public:
    /// Writes `content` to the temporary file, whole and on disk; throws WriteError naming the
    /// target and the cause (a full disk, a size limit).
    void write(const QByteArray &content);
    /// Writes what `writer` puts on the file it is given (open for reading and writing, empty)
    /// to the temporary file, as it comes, then whole and on disk; throws WriteError as write()
    /// does, and lets the writer's own exceptions through.
    void write(const std::function<void(QFileDevice &)> &writer);
    /// Puts the written temporary file in the target's place; throws WriteError.
    void commit();

private:
    friend class ReplacedFiles;
    QString m_target;      ///< as given, made absolute: what messages name
    QString m_destination; ///< the file replaced (links followed)
    QString m_temporary;
    int m_fd = -1;             ///< the temporary file, held open (and locked) while it is ours
    bool m_unnamed = false;    ///< the temporary file has no name yet (O_TMPFILE)
    bool m_existed = false;    ///< a file had the target's name when reserved
    bool m_replaceAppeared = false;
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
    ReplacedFile &add(const QString &target, ReplacedFile::Appeared appeared = ReplacedFile::Appeared::Keep);
    /// Puts every file in place, or none; throws WriteError.
    void commit();

private:
    std::vector<std::unique_ptr<ReplacedFile>> m_files;
};

/// From now on SIGINT and SIGTERM remove the temporary files of the replacements not yet
/// committed before the signal ends the process as it would have. Signals the process already
/// handles or ignores are left alone. For programs, not for a library inside a host.
void removeTemporariesOnSignal();

/// Temporary files get names even where unnamed ones could be made (KORVA_NAMED_TEMPORARIES set
/// in the environment): what file systems without O_TMPFILE get, for the tests of that path.
bool namedTemporariesOnly();

/// The message for a failed write of `path` with the system's error number.
QString writeFailure(const QString &path, int error);

} // namespace platform::output
