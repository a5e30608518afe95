#pragma once

#include "doubles/RecordingMessageBoxes.h"
#include "platform/app/Seams.h"
#include "platform/db/Database.h"
#include "support/TestServer.h"

#include <QSqlDatabase>
#include <QTemporaryDir>

#include <exception>

class QModelIndex;
class QTableView;
namespace platform::db {
class Query;
}
#include <memory>

/// The demo database made by the generator on the running pass's server, one session on it
/// adopted as "Data_Base", recording message boxes and an exception handler that records what
/// reaches it.
class LookupFixture
{
public:
    /// The server of the running pass.
    static testserver::ServerKind server() { return testserver::currentServer(); }
    static bool isPostgreSQL() { return server() == testserver::ServerKind::PostgreSQL; }

    LookupFixture();
    ~LookupFixture();
    LookupFixture(const LookupFixture &) = delete;
    LookupFixture &operator=(const LookupFixture &) = delete;

    QSqlDatabase &connection() { return m_connection; }
    /// First column of the first row of `sql` on the session.
    QVariant scalar(const QString &sql);
    /// Messages of the exceptions the handler received since the last call.
    QStringList takeErrors();
    /// Texts of the message boxes shown since the last call.
    QStringList takeMessages();

    /// The report form's branch lookup for company `empresa` (0: every company), in the
    /// pass's dialect.
    static QString branchStatement(int empresa);
    /// The report form's cost-object lookup.
    static QString costObjectStatement();

    /// Column `column` of every buffered row of `query`, as integers.
    static QList<int> codes(platform::db::Query *query, int column = 0);
    /// A real click on the title of grid column `column`.
    static void clickTitle(QTableView *grid, int column);
    /// A real double click on the cell `index` (a press and release come first, as with a mouse).
    static void doubleClick(QTableView *grid, const QModelIndex &index);

private:
    testserver::TestServer m_server;
    QSqlDatabase m_connection;
    std::unique_ptr<platform::db::Database> m_database;
    std::shared_ptr<platform::app::RecordingMessageBoxes> m_messages;
    QStringList m_errors;
};
