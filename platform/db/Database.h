#pragma once

#include "platform/db/DatabaseError.h"
#include "platform/db/Dialect.h"

#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>

namespace platform::db {

class Query;

/// A named database component. Queries find it through its alias ("Data_Base").
/// It either adopts a connection the host already opened (and never closes it), or opens one
/// of its own from its parameter list through the installed connector, then runs after-connect.
class Database : public QObject
{
    Q_OBJECT
public:
    explicit Database(const QString &databaseName, QObject *parent = nullptr);
    ~Database() override;

    /// The database registered under `databaseName`, or nullptr.
    static Database *find(const QString &databaseName);

    QString databaseName() const { return m_databaseName; }

    /// Parameter list of "NAME=value" lines; replaceable only while not connected.
    QStringList params() const { return m_params; }
    void setParams(const QStringList &lines);
    /// Value of parameter `name` (matched without regard to case); empty when absent.
    QString param(const QString &name) const;
    bool hasParam(const QString &name) const;

    /// Opens an own connection from the parameters (used when a query needs one and none is adopted).
    using Connector = std::function<QSqlDatabase(const Database &)>;
    void setConnector(Connector connector) { m_connector = std::move(connector); }
    using AfterConnect = std::function<void(Database &)>;
    void setAfterConnect(AfterConnect handler) { m_afterConnect = std::move(handler); }

    /// Adopts the host's open connection: same underlying connection and session.
    /// Throws DatabaseError for a null or closed handle; nothing changes then.
    void adopt(const QSqlDatabase *handle);
    /// Makes sure a connection is there: adopted, or opened through the connector (after-connect runs).
    void open();
    /// Closes every dataset attached, then drops the adopted copy or closes the own connection.
    void close();
    void closeDataSets();

    bool isConnected() const;
    bool isAdopted() const { return m_adopted; }
    /// The live connection (opening one if needed).
    QSqlDatabase connection();
    Dialect dialect();

    // Queries register while they are attached, so close() can close them.
    void attach(Query *query);
    void detach(Query *query);

private:
    QString m_databaseName;
    QStringList m_params;
    QSqlDatabase m_connection;
    bool m_adopted = false;
    bool m_ownConnection = false;
    QString m_ownConnectionName;
    Connector m_connector;
    AfterConnect m_afterConnect;
    QList<QPointer<Query>> m_queries;
};

Dialect dialectOf(const QSqlDatabase &db);

} // namespace platform::db
