/*
 * Ties one named Qt connection to the Data_Base object the statements use, from construction to
 * destruction.
 */
#include "apps/batch/BatchSession.h"

#include "apps/session/HostSession.h"
#include "platform/db/Database.h"

#include <QSqlQuery>

BatchSession::BatchSession(const BatchOptions &o, int company)
{
    m_connection = HostSession::open(HostSession::settings(o.server, o.folder, o.user), company);
    m_name = m_connection.connectionName();
    m_database = std::make_unique<platform::db::Database>(QStringLiteral("Data_Base"));
    m_database->adopt(&m_connection);
}

BatchSession::~BatchSession()
{
    // The adopted pointer is let go first, then the handle: Qt wants no QSqlDatabase copy left
    // when removeDatabase runs, and m_name survives because the emptied handle has no name.
    m_database->close();
    m_database.reset();
    m_connection.close();
    m_connection = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void BatchSession::setCompany(int company)
{
    HostSession::setCompany(m_connection, company);
}

bool BatchSession::lost()
{
    if (!m_connection.isOpen())
        return true;
    QSqlQuery probe(m_connection);
    return !probe.exec(QStringLiteral("SELECT 1"));
}
