/*
 * Builds the two SQLite files of a data set and moves them into the output folder only once both
 * are complete. The constructor settles the last month, run checks the options and prepares the
 * folder, and writeFiles fills both files through one DemoData inside a temporary folder. Failures
 * travel as exceptions: on the way out the temporary folder goes and, if this run created the
 * output folder, that goes too.
 */
#include "apps/datagen/DataGenerator.h"

#include "apps/datagen/DemoData.h"
#include "server/sqlite/Schema.h"
#include "server/sqlite/ServerNames.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <filesystem>

namespace tools {

namespace {

using server::sqlite::execAll;

/// An open database file, closed on scope exit.
class Handle
{
public:
    explicit Handle(const QString &path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            // SQLite normally hands back a handle even when opening fails, and the message belongs
            // to it, so the text is copied before the close. The destructor does not run for a
            // constructor that throws.
            const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_close(m_db);
            throw platform::Error(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), message));
        }
        // A failed run is thrown away whole, so the journal buys nothing.
        execAll(m_db,
                {QStringLiteral("PRAGMA journal_mode = OFF"), QStringLiteral("PRAGMA synchronous = OFF")});
    }
    ~Handle() { sqlite3_close(m_db); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    sqlite3 *get() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

DataGenSummary writeFiles(const QString &folder, const DataGenOptions &options)
{
    const QDir dir(folder);
    Handle fis(dir.filePath(QLatin1String(server::sqlite::names::fisFile)));
    Handle ger(dir.filePath(QLatin1String(server::sqlite::names::gerFile)));
    const QString fisName = QLatin1String(server::sqlite::names::schemaFis);
    const QString gerName = QLatin1String(server::sqlite::names::schemaGer);
    // One transaction spans all the inserts of a file; without it SQLite would commit after each
    // row.
    execAll(fis.get(), server::sqlite::tableStatements(fisName) + QStringList{QStringLiteral("BEGIN")});
    execAll(ger.get(), server::sqlite::tableStatements(gerName) + QStringList{QStringLiteral("BEGIN")});

    // Declared after the handles, data is destroyed before them, so its prepared statements are
    // finalised before the databases close, also when write throws.
    DemoData data(fis.get(), ger.get(), options.scale, options.seed, options.lastMonth,
                  options.clientCompanies);
    const DataGenSummary summary = data.write();

    // Indexes after the rows: one sort instead of millions of index updates.
    const QStringList finish{QStringLiteral("COMMIT"), QStringLiteral("ANALYZE")};
    // ANALYZE comes last because it gathers its statistics from the finished indexes.
    execAll(fis.get(), server::sqlite::indexStatements(fisName) + finish);
    execAll(ger.get(), server::sqlite::indexStatements(gerName) + finish);
    return summary;
}

} // namespace

QDate DataGenerator::lastFullMonth(const QDate &today)
{
    // Going back from day 1 avoids any clamping of the day and crosses the year correctly: 15
    // January 2025 gives 1 December 2024.
    return QDate(today.year(), today.month(), 1).addMonths(-1);
}

DataGenerator::DataGenerator(DataGenOptions options) : m_options(std::move(options))
{
    m_options.lastMonth = m_options.lastMonth.isValid()
                              ? QDate(m_options.lastMonth.year(), m_options.lastMonth.month(), 1)
                              : lastFullMonth(QDate::currentDate());
}

DataGenSummary DataGenerator::run()
{
    if (m_options.outDir.isEmpty())
        throw platform::Error(QStringLiteral("Informe a pasta de saída."));
    if (m_options.scale < 1)
        throw platform::Error(QStringLiteral("A escala deve ser um inteiro positivo."));
    if (m_options.clientCompanies < 0 || m_options.clientCompanies > DemoData::kMaxClients)
        throw platform::Error(QStringLiteral("O número de empresas clientes deve estar entre 0 e %1.")
                                  .arg(DemoData::kMaxClients));
    // The year before is written too, so 1981 makes the data start in 1980.
    if (m_options.lastMonth.year() < 1981 || m_options.lastMonth.year() > 9999)
        throw platform::Error(QStringLiteral("O último mês deve cair entre 1981 e 9999."));

    const QString out = QDir::cleanPath(QDir(m_options.outDir).absolutePath());
    const QString shown = QDir::toNativeSeparators(out);
    const QFileInfo info(out);
    if (info.exists() && !info.isDir())
        throw platform::Error(QStringLiteral("%1 existe e não é uma pasta.").arg(shown));
    // Remembered so that a failure deletes only a folder this run made, not one that already held
    // other files.
    const bool created = !info.exists();
    if (created && !QDir().mkpath(out))
        throw platform::Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(shown));

    try {
        // A folder inside the output folder is normally on the same file system, where a rename
        // needs no copying. Leaving the try block removes it, before the catch handler runs.
        QTemporaryDir work(QDir(out).filePath(QStringLiteral(".korva-datagen-XXXXXX")));
        if (!work.isValid())
            throw platform::Error(
                QStringLiteral("Não foi possível gravar na pasta %1: %2").arg(shown, work.errorString()));
        const DataGenSummary summary = writeFiles(work.path(), m_options);
        for (const char *file : {server::sqlite::names::fisFile, server::sqlite::names::gerFile}) {
            // std::filesystem::rename replaces a file of the same name from an earlier run, which
            // QFile::rename refuses to do. The error_code form lets the message name the file.
            std::error_code error;
            std::filesystem::rename(
                QFile::encodeName(QDir(work.path()).filePath(QLatin1String(file))).toStdString(),
                QFile::encodeName(QDir(out).filePath(QLatin1String(file))).toStdString(), error);
            if (error)
                throw platform::Error(
                    QStringLiteral("Não foi possível gravar %1 em %2: %3")
                        .arg(QLatin1String(file), shown, QString::fromStdString(error.message())));
        }
        return summary;
    } catch (...) {
        if (created)
            QDir(out).removeRecursively();
        throw;
    }
}

} // namespace tools
