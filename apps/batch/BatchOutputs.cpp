/*
 * Claims the PDF and workbook paths of a run before any report work, turning each problem into a
 * message and an exit status. Both paths are first compared with the database files and with each
 * other; then each in turn is checked, locked and reserved. A refusal returns at once, and locks
 * already taken stay in the object until it is destroyed.
 */
#include "apps/batch/BatchOutputs.h"

#include "apps/batch/DreBatch.h"
#include "server/sqlite/ServerNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <sys/stat.h>

namespace {

/// Whether `out` names one of the server's files in `folder` (the same file, however named):
/// the PDF would replace the database.
bool namesDatabaseFile(const QString &out, const QString &folder)
{
    // The struct keyword is needed because stat is also the name of the function.
    struct stat target
    {
    };
    if (::stat(QFile::encodeName(out).constData(), &target) != 0)
        return false;
    for (const char *name : {server::sqlite::names::fisFile, server::sqlite::names::gerFile})
        for (const char *suffix : {"", "-journal", "-wal", "-shm"}) {
            struct stat file
            {
            };
            const QString path = QDir(folder).filePath(QLatin1String(name) + QLatin1String(suffix));
            // Device and inode together identify a file, and stat follows symbolic links, so a
            // link or another spelling of the path is still recognised. Two names with four
            // suffixes make eight candidates, SQLite's side files included.
            if (::stat(QFile::encodeName(path).constData(), &file) == 0 && file.st_dev == target.st_dev &&
                file.st_ino == target.st_ino)
                return true;
        }
    return false;
}

/// A failed output as one message that names the file first.
QString outputFailure(const QString &path, const platform::output::WriteError &e)
{
    const QString prefix =
        QStringLiteral("Não foi possível gravar o arquivo \"%1\"").arg(QDir::toNativeSeparators(path));
    const QString message = e.message();
    // Such a message is already a full sentence about the file, and the prefix would say it twice.
    if (message.startsWith(QStringLiteral("Não foi possível gravar o arquivo")) ||
        message.startsWith(QStringLiteral("Os arquivos")))
        return message;
    // The first letter is lowered because the text follows a colon: "Disco cheio" ends up as ":
    // disco cheio".
    return prefix + QStringLiteral(": ") + message.left(1).toLower() + message.mid(1);
}

} // namespace

int BatchOutputs::reserve(const BatchOptions &o, bool sqlite, QTextStream &err)
{
    for (const QString &target : {o.out, o.xlsx})
        if (!target.isEmpty() && sqlite && namesDatabaseFile(target, o.folder)) {
            err << QStringLiteral("O arquivo de saída \"%1\" é um arquivo do banco de dados; escolha outro.")
                       .arg(target)
                << '\n';
            return DreBatch::BadArguments;
        }
    if (!o.out.isEmpty() && !o.xlsx.isEmpty() && platform::output::sameTarget(o.out, o.xlsx)) {
        err << QStringLiteral(
                   "--out e --xlsx indicam o mesmo arquivo (\"%1\" e \"%2\"); escolha nomes diferentes.")
                   .arg(o.out, o.xlsx)
            << '\n';
        return DreBatch::BadArguments;
    }
    for (const QString *target : {&o.out, &o.xlsx}) {
        if (target->isEmpty())
            continue;
        // The lock comes before the reservation, so a run that finds the target busy stops without
        // reserving it.
        try {
            platform::output::checkTarget(*target); // nothing beside a target refused
            locks.push_back(std::make_unique<platform::output::OutputLock>(
                platform::output::OutputLock::forFile(*target)));
        } catch (const platform::output::OutputBusy &e) {
            err << QStringLiteral(
                       "O arquivo \"%1\" está sendo gravado por outra execução (processo %2); aguarde "
                       "o fim dela ou escolha outro arquivo.")
                       .arg(QDir::toNativeSeparators(QFileInfo(*target).absoluteFilePath()))
                       .arg(e.holder())
                << '\n';
            return DreBatch::BadArguments;
        } catch (const platform::output::WriteError &) {
            // Told by the reservation below, which names the target.
        }
        // The address of the result is kept, so adding the second target must leave the first
        // reference valid. A failure here is a run error, while the refusals above count as bad
        // arguments.
        try {
            (target == &o.out ? pdf : xlsx) = &files.add(*target);
        } catch (const platform::output::WriteError &e) {
            err << outputFailure(*target, e) << '\n';
            return DreBatch::RunError;
        }
    }
    return 0;
}
