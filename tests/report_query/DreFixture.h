#pragma once

#include "platform/db/Database.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>

#include <memory>

/// A small server whose figures are worked out by hand (see DreFixture.cpp), adopted by a
/// "Data_Base" component. One per test case; closes and removes everything on destruction.
class DreFixture
{
public:
    DreFixture();
    ~DreFixture();

    QSqlDatabase connection() const { return m_db; }
    /// The folder of the server files (korva_fis.db, korva_ger.db).
    QString folder() const { return m_dir.path(); }
    platform::db::Database &database() { return *m_database; }

    /// Runs one statement on the server with positional values; fails the calling test on error.
    void exec(const QString &sql, const QVariantList &values = {});
    /// Adds one number under `key` of KORVA.CLAUSULA_IN.
    void stage(int key, double value);
    void clearKeys();

private:
    void fill();

    QTemporaryDir m_dir;
    QString m_connectionName;
    QSqlDatabase m_db;
    std::unique_ptr<platform::db::Database> m_database;
};
