#pragma once

#include "apps/batch/BatchOptions.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace platform::db {
class Database;
}

/// A run's database session: the server of the options opened for `company` and adopted as
/// "Data_Base" for the statements; closed and forgotten when it goes. Throws platform::Error when
/// the server cannot be opened.
class BatchSession
{
public:
    BatchSession(const BatchOptions &o, int company);
    ~BatchSession();
    BatchSession(const BatchSession &) = delete;
    BatchSession &operator=(const BatchSession &) = delete;

    /// The company the session's own routines (its logo) read.
    void setCompany(int company);

    /// Whether the server ended the session: a statement cut off that way may fail with no text
    /// of its own, or with one that does not say so (the driver marks the connection closed).
    bool lost();

private:
    QSqlDatabase m_connection;
    QString m_name;
    std::unique_ptr<platform::db::Database> m_database;
};
