/*
 * Runs one statement with named parameters through Qt SQL and keeps its result in memory. The text
 * is parsed lazily into positional markers: ensureParsed refreshes the parse when the text or the
 * dialect has changed and carries over values already set. open, readForward and execSql each
 * close the query first and then go through prepareAndRun, which checks the parameters, prepares,
 * binds, executes and attaches the query to its database. open fills m_rows, and moving, reading
 * and editing work on that buffer, with m_current, m_bof and m_eof as the shared position.
 */
#include "platform/db/Query.h"

#include "platform/db/FieldTypes.h"
#include "platform/db/LockWait.h"
#include "platform/db/Statements.h"
#include "platform/format/Format.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

namespace platform::db {

namespace {

/// A lock wait told (LockWait) is over once the server has answered.
struct WaitOver
{
    // Being a destructor, it also runs when prepareAndRun or a row read throws.
    ~WaitOver() { LockWait::over(); }
};

QString serverText(const QSqlError &error)
{
    const QString text = error.databaseText();
    return text.isEmpty() ? error.text() : text;
}

QVariant bindValue(const QVariant &value, Dialect dialect)
{
    // An unset value and a typed null both become a null of type QString, so the driver gets a
    // null with a known type.
    if (!value.isValid() || value.isNull())
        return QVariant(QMetaType(QMetaType::QString));
    if (dialect == Dialect::SQLite) {
        // The SQLite contract keeps dates as ISO text.
        if (value.metaType().id() == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The midnight part gives dates the same shape as date-times, so the two compare correctly
        // as text: 2024-03-05 becomes "2024-03-05 00:00:00".
        if (value.metaType().id() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    }
    return value;
}

QStringList declaredTypes(const QSqlQuery &q, int columns)
{
    QStringList types;
    // The driver is recognised by its handle type. On SQLite the list gets one entry per column,
    // empty for an expression; on other drivers the list itself stays empty, and open() relies on
    // that difference.
    const QVariant handle = q.result() ? q.result()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0) {
        sqlite3_stmt *stmt = *static_cast<sqlite3_stmt *const *>(handle.constData());
        for (int i = 0; i < columns; ++i) {
            const char *decl = stmt ? sqlite3_column_decltype(stmt, i) : nullptr;
            types << (decl ? QString::fromUtf8(decl) : QString());
        }
    }
    return types;
}

} // namespace

Query::Query(QObject *parent) : QObject(parent), m_databaseName(QStringLiteral("Data_Base")) {}

Query::~Query()
{
    if (m_attachedTo)
        m_attachedTo->detach(this);
}

void Query::setDatabaseName(const QString &name)
{
    // The buffered rows and the attachment belong to the old database, so they go before the name
    // changes.
    close();
    m_databaseName = name;
}

Database &Query::database() const
{
    Database *db = Database::find(m_databaseName);
    if (!db)
        throw DatabaseError(QStringLiteral("Banco de dados \"%1\" não encontrado.").arg(m_databaseName));
    return *db;
}

void Query::setSql(const QStringList &lines)
{
    m_sql = lines;
    m_parsedDirty = true;
}

void Query::setSqlText(const QString &text)
{
    setSql(text.split(QLatin1Char('\n')));
}

void Query::loadStatement(const QString &name)
{
    setSqlText(statementText(name, database().dialect()));
}

Dialect Query::parseDialect() const
{
    // Before a connection exists the embedded default server's rules apply; the statement is
    // parsed again for the real dialect when it runs.
    Database *db = Database::find(m_databaseName);
    if (db && db->isConnected())
        return dialectOf(db->connection());
    // With no connection, a statement already parsed keeps its dialect, so ensureParsed finds
    // nothing to do and the parameters survive a disconnect untouched.
    return m_parsedDirty ? Dialect::SQLite : m_parsedDialect;
}

void Query::ensureParsed() const
{
    ensureParsed(parseDialect());
}

void Query::ensureParsed(Dialect dialect) const
{
    if (!m_parsedDirty && m_parsedDialect == dialect)
        return;
    m_parsed = parseParameters(m_sql.join(QLatin1Char('\n')), dialect);
    // The map points into m_params, so the new list is built apart and assigned after the last
    // lookup.
    QHash<QString, const Param *> previous;
    for (const Param &old : std::as_const(m_params))
        previous.insert(old.m_name.toCaseFolded(), &old);
    QList<Param> params;
    params.reserve(m_parsed.names.size());
    for (const QString &name : std::as_const(m_parsed.names)) {
        Param p;
        p.m_name = name;
        // Keep values already set under the same name, as the statement is edited.
        if (const Param *old = previous.value(name.toCaseFolded())) {
            p.m_value = old->m_value;
            p.m_bound = old->m_bound;
        }
        params << p;
    }
    // m_params now runs parallel to m_parsed.names, so nameIndex can index either. For "a = :Id or
    // b = :ID or c = :x" the names are Id and x, and nameIndex is 0, 0, 1.
    m_params = params;
    m_parsedDialect = dialect;
    m_parsedDirty = false;
}

Param *Query::findParam(const QString &name)
{
    // The result points into m_params, which the next parse replaces. Don't keep it, or a
    // reference from paramByName, across a change of text or dialect.
    ensureParsed();
    for (Param &p : m_params)
        if (p.m_name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

Param &Query::paramByName(const QString &name)
{
    if (Param *p = findParam(name))
        return *p;
    throw DatabaseError(QStringLiteral("Parâmetro '%1' não encontrado.").arg(name));
}

QStringList Query::paramNames() const
{
    ensureParsed();
    return m_parsed.names;
}

bool Query::mayRunAgain(const QSqlQuery &q)
{
    // Never a new connection here: a session the server ended stays ended.
    Database &db = database();
    if (!LockWait::watched() || !db.isConnected())
        return false;
    QSqlDatabase conn = db.connection();
    return dialectOf(conn) == Dialect::PostgreSQL && LockWait::retryAfterShortWait(conn, q.lastError());
}

bool Query::runAgainAfterLockWait(QSqlQuery &q)
{
    // On false, q has not been run again, so its last error is still the first failure and the
    // caller can report it.
    if (!mayRunAgain(q))
        return false;
    // The next statement waits briefly again (shortenWait), once this one has its answer.
    if (!q.exec())
        throw DatabaseError(serverText(q.lastError()));
    return true;
}

QSqlQuery Query::prepareAndRun(bool wantRows)
{
    Database &db = database();
    QSqlDatabase conn = db.connection();
    const Dialect dialect = dialectOf(conn);
    // Parsing waits for the real connection, because the dialect decides which colons start a
    // parameter.
    ensureParsed(dialect);
    // This stops the run before anything is prepared. A parameter set to null through clear()
    // counts as bound; one that was not set at all does not.
    for (const Param &p : std::as_const(m_params))
        if (!p.m_bound)
            throw DatabaseError(QStringLiteral("Parâmetro '%1' sem valor.").arg(p.m_name));
    // The wait has to be set up before prepare, which can itself meet a lock.
    if (dialect == Dialect::PostgreSQL)
        LockWait::shortenWait(conn);
    else if (dialect == Dialect::SQLite)
        LockWait::watchSqlite(conn);
    QSqlQuery q(conn);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    // The server reads the tables' definitions as it prepares: it may wait for a lock there too.
    if (!q.prepare(m_parsed.positional) && !(mayRunAgain(q) && q.prepare(m_parsed.positional)))
        throw DatabaseError(serverText(q.lastError()));
    // One value is bound per "?", not per name: with nameIndex 0, 1, 0 the first parameter is
    // bound twice, around the second.
    for (const qsizetype index : std::as_const(m_parsed.nameIndex))
        q.addBindValue(bindValue(m_params[index].m_value, dialect));
    if (!q.exec() && !runAgainAfterLockWait(q))
        throw DatabaseError(serverText(q.lastError()));
    Q_UNUSED(wantRows);
    // Attaching comes after a successful run, so a statement that fails to prepare or execute
    // leaves the query detached.
    m_attachedTo = &db;
    db.attach(this);
    return q;
}

void Query::open()
{
    const WaitOver waitOver; // a lock wait told while it runs is over once its rows are read
    close();
    QSqlQuery q = prepareAndRun(true);
    const QSqlRecord record = q.record();
    const int columns = record.count();
    const QStringList declared = declaredTypes(q, columns);
    m_fields.resize(columns);
    for (int i = 0; i < columns; ++i) {
        m_fields[i].name = record.fieldName(i);
        m_fields[i].label = m_fields[i].name;
        m_fields[i].type = i < declared.size() ? fieldTypeFromDeclared(declared[i]) : FieldType::Unknown;
        // An empty list means the driver is not SQLite, so its metadata decides. A SQLite
        // expression column stays Unknown here and gets its type from the values below.
        if (m_fields[i].type == FieldType::Unknown && declared.isEmpty())
            m_fields[i].type = fieldTypeFromMeta(record.field(i).metaType());
    }
    // A statement may fail on its first row (rows read one at a time), and run again.
    do {
        // A second run is allowed just while m_rows is empty; after a partial read it would buffer
        // the first rows twice.
        while (q.next()) {
            QVector<QVariant> row(columns);
            for (int i = 0; i < columns; ++i)
                row[i] = q.value(i);
            m_rows << row;
        }
    } while (q.lastError().isValid() && m_rows.isEmpty() && runAgainAfterLockWait(q));
    if (q.lastError().isValid())
        throw DatabaseError(serverText(q.lastError()));
    // Expression columns carry no declared type: take it from the values.
    for (int i = 0; i < columns; ++i)
        if (m_fields[i].type == FieldType::Unknown) {
            QVector<QVariant> values;
            values.reserve(m_rows.size());
            for (const auto &row : std::as_const(m_rows))
                values << row[i];
            m_fields[i].type = fieldTypeFromValues(values);
        }
    // Set before any signal goes out, so handlers of currentChanged and opened find the query
    // active.
    m_active = true;
    m_rowsAffected = int(m_rows.size());
    m_current = -1;
    moveTo(m_rows.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.isEmpty();
    emit opened();
}

void Query::readForward(const std::function<void(const QVector<QVariant> &values)> &row)
{
    const WaitOver waitOver;
    close();
    QSqlQuery q = prepareAndRun(true);
    const QSqlRecord record = q.record();
    const int columns = record.count();
    // Types stay Unknown and m_active stays false: the names are there for the callback, but the
    // query doesn't count as open.
    m_fields.resize(columns);
    for (int i = 0; i < columns; ++i) {
        m_fields[i].name = record.fieldName(i);
        m_fields[i].label = m_fields[i].name;
    }
    // One buffer serves all rows and is overwritten by the next, so a callback must copy what it
    // wants to keep.
    QVector<QVariant> values(columns);
    // Once the callback has had a row, the statement can't be run again without delivering that
    // row twice.
    bool read = false;
    do {
        while (q.next()) {
            read = true;
            for (int i = 0; i < columns; ++i)
                values[i] = q.value(i);
            row(values);
        }
    } while (q.lastError().isValid() && !read && runAgainAfterLockWait(q));
    if (q.lastError().isValid())
        throw DatabaseError(serverText(q.lastError()));
}

void Query::execSql()
{
    const WaitOver waitOver;
    close();
    QSqlQuery q = prepareAndRun(false);
    // Qt gives -1 when the count can't be determined or the statement is a select.
    m_rowsAffected = q.numRowsAffected();
}

void Query::close()
{
    // closed() is emitted last, and just when rows were open, so handlers see the query already
    // emptied and a repeated close stays silent. The text, the parameter values and m_rowsAffected
    // survive, so the query can be opened again as it is.
    const bool wasActive = m_active;
    m_active = false;
    m_fields.clear();
    m_rows.clear();
    m_current = -1;
    m_eof = m_bof = true;
    if (m_attachedTo) {
        m_attachedTo->detach(this);
        m_attachedTo = nullptr;
    }
    if (wasActive)
        emit closed();
}

void Query::moveTo(int row)
{
    // Signals real moves alone. There is no range check here; callers pass a valid row, or -1 for
    // an empty buffer.
    if (row == m_current)
        return;
    m_current = row;
    emit currentChanged(row);
}

void Query::first()
{
    moveTo(m_rows.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.isEmpty();
}

void Query::next()
{
    // Stepping past the end keeps the last row current and raises m_eof. With 3 rows, two calls
    // after first() reach row 2; the third stays there and ends a loop on eof().
    if (m_current + 1 < m_rows.size()) {
        moveTo(m_current + 1);
        m_bof = false;
    } else {
        m_eof = true;
    }
}

void Query::prior()
{
    // The mirror of next(): at row 0 the position stays and m_bof is raised.
    if (m_current > 0) {
        moveTo(m_current - 1);
        m_eof = false;
    } else {
        m_bof = true;
    }
}

void Query::last()
{
    moveTo(int(m_rows.size()) - 1);
    // Raised at once, unlike on reaching the last row through next(), so a loop on eof() started
    // after last() does nothing.
    m_eof = true;
    m_bof = m_rows.isEmpty();
}

void Query::setRecNo(int row)
{
    if (m_rows.isEmpty())
        return;
    // Out-of-range rows are clamped: with 5 rows, 9 goes to row 4 and -3 to row 0. Both flags are
    // cleared, which also brings the query back from its end.
    moveTo(qBound(0, row, int(m_rows.size()) - 1));
    m_eof = m_bof = false;
}

int Query::fieldIndex(const QString &name) const
{
    // When a join returns two columns of the same name, the first one wins.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList Query::fieldNames() const
{
    QStringList names;
    for (const FieldInfo &f : m_fields)
        names << f.name;
    return names;
}

Field Query::field(int index)
{
    if (index < 0 || index >= m_fields.size())
        throw DatabaseError(QStringLiteral("Índice de campo fora dos limites: %1.").arg(index));
    return Field(this, index);
}

Field Query::fieldByName(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DatabaseError(QStringLiteral("Campo '%1' não encontrado.").arg(name));
    return Field(this, i);
}

QVariant Query::valueAt(int row, int column) const
{
    // open() gives each row as many values as there are fields, so checking against m_fields is
    // enough for the column.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return {};
    return m_rows[row][column];
}

void Query::setValueAt(int row, int column, const QVariant &value)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return;
    m_rows[row][column] = value;
    // Lets QueryModel repaint the one cell; the server is not touched.
    emit valueChanged(row, column);
}

} // namespace platform::db
