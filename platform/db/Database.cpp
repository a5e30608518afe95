/*
 * Keeps one connection behind a name that queries look up: a copy of the host's, or one the
 * connector opened. The constructor enters the object in a static registry; the destructor closes
 * it and takes it out. connection() opens on demand, so dialect() can connect and throw too.
 * Attached queries are closed before the connection goes.
 */
#include "platform/db/Database.h"

#include "platform/db/Query.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>

namespace platform::db {

namespace {
QHash<QString, Database *> &registry()
{
    static QHash<QString, Database *> databases;
    return databases;
}
// Makes lookups ignore case and outer blanks: " Main " and "MAIN" share an entry.
QString key(const QString &name)
{
    return name.trimmed().toUpper();
}
} // namespace

Dialect dialectOf(const QSqlDatabase &db)
{
    const QString driver = db.driverName().toUpper();
    if (driver.startsWith(QLatin1String("QOCI")))
        return Dialect::Oracle;
    if (driver.startsWith(QLatin1String("QPSQL")))
        return Dialect::PostgreSQL;
    if (driver.startsWith(QLatin1String("QSQLITE")))
        return Dialect::SQLite;
    throw DatabaseError(QStringLiteral("Driver de banco de dados não suportado: %1").arg(db.driverName()));
}

Database::Database(const QString &databaseName, QObject *parent)
    : QObject(parent), m_databaseName(databaseName)
{
    setObjectName(QStringLiteral("Database1"));
    registry().insert(key(databaseName), this);
}

Database::~Database()
{
    close();
    // A later database of the same name replaces the earlier entry, so only an entry that still
    // points here is erased.
    auto it = registry().find(key(m_databaseName));
    if (it != registry().end() && it.value() == this)
        registry().erase(it);
}

Database *Database::find(const QString &databaseName)
{
    return registry().value(key(databaseName), nullptr);
}

void Database::setParams(const QStringList &lines)
{
    if (isConnected())
        throw DatabaseError(QStringLiteral("Não é possível alterar os parâmetros de um banco de dados conectado."));
    m_params = lines;
}

// The first matching line wins. Without an equals sign the whole line is the name, so hasParam()
// finds it while param() gives an empty string; "A=B=C" gives A the value "B=C".
static int paramLine(const QStringList &lines, const QString &name)
{
    for (int i = 0; i < lines.size(); ++i) {
        const int eq = int(lines[i].indexOf(QLatin1Char('=')));
        const QString lineName = eq < 0 ? lines[i] : lines[i].left(eq);
        if (lineName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString Database::param(const QString &name) const
{
    const int i = paramLine(m_params, name);
    if (i < 0)
        return {};
    const QString &line = m_params[i];
    const int eq = int(line.indexOf(QLatin1Char('=')));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

bool Database::hasParam(const QString &name) const
{
    return paramLine(m_params, name) >= 0;
}

void Database::adopt(const QSqlDatabase *handle)
{
    if (!handle)
        throw DatabaseError(QStringLiteral("Conexão de banco de dados inválida (nula)."));
    if (!handle->isValid() || !handle->isOpen())
        throw DatabaseError(QStringLiteral("Conexão de banco de dados inválida (fechada)."));
    if (isConnected())
        close();
    m_connection = *handle; // shares the host's connection and session
    m_adopted = true;
}

void Database::open()
{
    if (isConnected())
        return;
    if (!m_connector)
        throw DatabaseError(QStringLiteral("Banco de dados \"%1\" não está conectado.").arg(m_databaseName));
    m_connection = m_connector(*this);
    if (!m_connection.isOpen())
        throw DatabaseError(m_connection.lastError().databaseText().isEmpty()
                                ? QStringLiteral("Não foi possível conectar ao banco de dados \"%1\".").arg(m_databaseName)
                                : m_connection.lastError().databaseText());
    // Set before the handler runs, so isConnected() is already true and a connection() call inside
    // it doesn't open a second time.
    m_ownConnection = true;
    m_ownConnectionName = m_connection.connectionName();
    if (m_afterConnect)
        m_afterConnect(*this);
}

void Database::closeDataSets()
{
    // Iterates over a copy, so a detach() during a query's close can't disturb the loop; a
    // destroyed query leaves a null pointer and is skipped.
    const auto queries = m_queries;
    for (const QPointer<Query> &q : queries)
        if (q)
            q->close();
    m_queries.clear();
}

void Database::close()
{
    closeDataSets();
    if (m_ownConnection) {
        m_connection.close();
        // Qt wants no copy of the connection left in use when its name is removed, so the member
        // is emptied first.
        m_connection = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_ownConnectionName);
        m_ownConnection = false;
    }
    // An adopted connection is only dropped: the host keeps it open.
    m_connection = QSqlDatabase();
    m_adopted = false;
}

// Asks the handle as well as the flags, so an adopted connection the host has since closed counts
// as not connected.
bool Database::isConnected() const
{
    return (m_adopted || m_ownConnection) && m_connection.isValid() && m_connection.isOpen();
}

QSqlDatabase Database::connection()
{
    open();
    return m_connection;
}

Dialect Database::dialect()
{
    return dialectOf(connection());
}

void Database::attach(Query *query)
{
    if (!m_queries.contains(query))
        m_queries << query;
}

void Database::detach(Query *query)
{
    m_queries.removeAll(query);
}

} // namespace platform::db
