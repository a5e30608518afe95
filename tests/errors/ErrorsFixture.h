#pragma once

#include "platform/db/Database.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

/// The demo server made by the generator in a temporary folder, one session on it adopted by
/// "Data_Base", and a log of the statements that session runs.
class ErrorsFixture
{
public:
    static ErrorsFixture &instance();
    static void release();
    ~ErrorsFixture();

    QSqlDatabase connection() const { return m_connection; }
    platform::db::Database &database() { return *m_database; }

    QVariant scalar(const QString &sql);
    void exec(const QString &sql);

    /// Empties the recorded inconsistencies and puts back what the next failed posting reports.
    void resetInconsistencies();
    /// Adds one pending inconsistency (reported by the next failed posting).
    void addPending(int empresa, const QString &isoDate, int chave, const QString &especie,
                    const QString &documento, const QString &descricao);

    /// Statements the session ran since the last clearLog().
    QStringList statementLog() const { return m_log; }
    void clearLog() { m_log.clear(); }
    bool ran(const QString &fragment) const;

private:
    ErrorsFixture();
    static int trace(unsigned type, void *context, void *statement, void *sql);

    QTemporaryDir m_dir;
    QSqlDatabase m_connection;
    std::unique_ptr<platform::db::Database> m_database;
    QStringList m_log;
};
