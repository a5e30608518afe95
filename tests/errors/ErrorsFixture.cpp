/*
 * Gives the error tests one shared database session over demo data, on SQLite or PostgreSQL, and a
 * log of what the error handler ran on it. SQLite is traced through its statement hook into m_log,
 * PostgreSQL through wrapper functions that write to a table, and ran() searches both in the same
 * way. The constructor keeps a copy of the demo's pending rows, from which resetInconsistencies()
 * restores the starting state. Statements that alter tables or functions go through execAsOwner().
 */
#include "ErrorsFixture.h"

#include "support/DemoServer.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <sqlite3.h>

namespace {

const QString connectionName = QStringLiteral("errors_session");
const QString ownerConnectionName = QStringLiteral("errors_owner");

// The pointer lives in a function so that it is created on first use, and release() can destroy
// the fixture before the program's statics go.
std::unique_ptr<ErrorsFixture> &holder()
{
    static std::unique_ptr<ErrorsFixture> fixture;
    return fixture;
}

// The constructor's SELECT and insertPending() share this list, so a saved row goes back in the
// same order. Its six columns match the loop bound and the six placeholders.
const char pendingColumns[] = "CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO";

/// The error handler's package routines on PostgreSQL: name, arguments as declared, as passed,
/// result type.
struct Routine
{
    const char *schema;
    const char *name;
    const char *declared;
    const char *passed;
    const char *result;
};
// The declared arguments must match the server's, because PostgreSQL identifies a function by name
// and argument types when renaming it.
const Routine tracedRoutines[] = {
    {"korva", "pkg_erro_mensagem_erro", "p_texto TEXT", "p_texto", "TEXT"},
    {"korva_fis", "pkg_inconsistencia_contabil_grava_inconsistencia", "", "", "INTEGER"},
    {"korva_fis", "pkg_inconsistencia_contabil_limpa", "", "", "void"},
};

} // namespace

ErrorsFixture &ErrorsFixture::instance()
{
    if (!holder())
        holder().reset(new ErrorsFixture);
    return *holder();
}

void ErrorsFixture::release()
{
    holder().reset();
}

ErrorsFixture::ErrorsFixture() : m_server(testserver::currentServer())
{
    // The pending inconsistencies fall in March 2025.
    testserver::loadDemo(m_server, QDate(2025, 11, 1));
    m_connection = m_server.open(QStringLiteral("KORVA"), connectionName);
    // Tracing starts before the first query on the connection. resetInconsistencies() clears
    // whatever it gathers before a test begins.
    if (isPostgreSQL())
        tracePostgreSQL();
    else
        traceSQLite();
    QSqlQuery q(m_connection);
    if (!q.exec(QStringLiteral("SELECT %1 FROM KORVA_FIS.INCONSISTENCIA_PENDENTE").arg(pendingColumns)))
        qFatal("%s", qPrintable(q.lastError().text()));
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < 6; ++c)
            row << q.value(c);
        m_demoPending << row;
    }
    m_database = std::make_unique<platform::db::Database>(QStringLiteral("Data_Base"));
    m_database->adopt(&m_connection);
}

ErrorsFixture::~ErrorsFixture()
{
    // The database object goes first, as it was given this connection to work on.
    m_database.reset();
    m_connection = QSqlDatabase();
}

void ErrorsFixture::reconnect()
{
    m_database->close();
    // The fixture's own handle is dropped before the name is closed, since Qt expects no copies in
    // use when a connection is removed.
    m_connection = QSqlDatabase();
    m_server.close(connectionName);
    m_connection = m_server.open(QStringLiteral("KORVA"), connectionName);
    // The SQLite hook belongs to the connection and is lost with it. The PostgreSQL wrappers live
    // in the server and survive.
    if (!isPostgreSQL())
        traceSQLite();
    m_database->adopt(&m_connection);
}

void ErrorsFixture::traceSQLite()
{
    const QVariant handle = m_connection.driver()->handle();
    // The driver's handle is a QVariant holding a sqlite3 pointer, so constData() is a pointer to
    // that pointer.
    sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
    sqlite3_trace_v2(
        db, SQLITE_TRACE_STMT,
        [](unsigned type, void *context, void *statement, void *sql) {
            return trace(type, context, statement, sql);
        },
        this);
}

int ErrorsFixture::trace(unsigned, void *context, void *, void *sql)
{
    const char *text = static_cast<const char *>(sql);
    // For this event SQLite passes the statement's text, or a comment starting with "--" for a
    // trigger step. Those are left out of the log.
    if (text && qstrncmp(text, "--", 2) != 0)
        static_cast<ErrorsFixture *>(context)->m_log << QString::fromUtf8(text);
    return 0;
}

// Each traced routine is renamed and replaced by one that writes its name to a log table and calls
// it. A call that fails takes its log row along (same transaction): the log holds the calls that
// completed.
void ErrorsFixture::tracePostgreSQL()
{
    // The wrappers run with the caller's rights, so the application's users need access to the
    // table and to the sequence behind its id.
    execAsOwner(
        QStringLiteral("CREATE TABLE public.rotina_chamada (id SERIAL PRIMARY KEY, rotina TEXT NOT NULL); "
                       "GRANT SELECT, INSERT, DELETE ON public.rotina_chamada TO korva_usuarios; "
                       "GRANT USAGE ON SEQUENCE public.rotina_chamada_id_seq TO korva_usuarios"));
    for (const Routine &r : tracedRoutines) {
        const QString name = QString::fromLatin1(r.name);
        const QString schema = QString::fromLatin1(r.schema);
        const QString original = QStringLiteral("%1.%2_original").arg(schema, name);
        const QString call = QStringLiteral("%1(%2)").arg(original, QString::fromLatin1(r.passed));
        const bool isVoid = qstrcmp(r.result, "void") == 0;
        execAsOwner(QStringLiteral("ALTER FUNCTION %1.%2(%3) RENAME TO %2_original")
                        .arg(schema, name, QString::fromLatin1(r.declared)));
        // A void function cannot return an expression in PL/pgSQL, so its wrapper uses PERFORM.
        // For the reset routine the body ends in "PERFORM
        // korva_fis.pkg_inconsistencia_contabil_limpa_original()".
        execAsOwner(QStringLiteral("CREATE FUNCTION %1.%2(%3) RETURNS %4 LANGUAGE plpgsql AS $$ BEGIN "
                                   "INSERT INTO public.rotina_chamada (rotina) VALUES ('%1.%2'); %5; END $$")
                        .arg(schema, name, QString::fromLatin1(r.declared), QString::fromLatin1(r.result),
                             isVoid ? QStringLiteral("PERFORM ") + call : QStringLiteral("RETURN ") + call));
    }
}

// The search ignores case, since SQLite logs statement text as written while PostgreSQL logs the
// lower-case names from tracedRoutines.
bool ErrorsFixture::ran(const QString &fragment)
{
    QStringList log = m_log;
    if (isPostgreSQL()) {
        QSqlQuery q(m_connection);
        if (!q.exec(QStringLiteral("SELECT rotina FROM public.rotina_chamada ORDER BY id")))
            QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
        while (q.next())
            log << q.value(0).toString();
    }
    for (const QString &sql : std::as_const(log))
        if (sql.contains(fragment, Qt::CaseInsensitive))
            return true;
    return false;
}

void ErrorsFixture::clearLog()
{
    m_log.clear();
    if (isPostgreSQL())
        exec(QStringLiteral("DELETE FROM public.rotina_chamada"));
}

QVariant ErrorsFixture::scalar(const QString &sql)
{
    QSqlQuery q(m_connection);
    if (!q.exec(sql)) {
        QTest::qFail(qPrintable(sql + QStringLiteral(": ") + q.lastError().text()), __FILE__, __LINE__);
        // A failed statement marks the test as failed and gives the same invalid value as a result
        // without rows.
        return {};
    }
    return q.next() ? q.value(0) : QVariant();
}

void ErrorsFixture::exec(const QString &sql)
{
    QSqlQuery q(m_connection);
    if (!q.exec(sql))
        QTest::qFail(qPrintable(sql + QStringLiteral(": ") + q.lastError().text()), __FILE__, __LINE__);
}

void ErrorsFixture::execAsOwner(const QString &sql)
{
    if (!isPostgreSQL()) {
        // On SQLite the statement runs on the traced session and enters the log, so tests clear
        // the log after such changes.
        exec(sql);
        return;
    }
    {
        // Opened for one statement. The inner block destroys the query and the handle before the
        // connection is closed by name.
        QSqlDatabase owner = m_server.openAdmin(ownerConnectionName);
        QSqlQuery q(owner);
        if (!q.exec(sql))
            QTest::qFail(qPrintable(sql + QStringLiteral(": ") + q.lastError().text()), __FILE__, __LINE__);
    }
    m_server.close(ownerConnectionName);
}

QDateTime ErrorsFixture::serverTime()
{
    const QVariant now = scalar(QStringLiteral("SELECT SYSDATE FROM DUAL"));
    // A driver may deliver the time as a date value or as text, such as "2025-03-01 10:00:00".
    // Both end up as QDateTime.
    if (now.metaType() == QMetaType::fromType<QDateTime>())
        return now.toDateTime();
    return QDateTime::fromString(now.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void ErrorsFixture::resetInconsistencies()
{
    exec(QStringLiteral("SELECT PKG_INCONSISTENCIA_CONTABIL_LIMPA()"));
    exec(QStringLiteral("DELETE FROM KORVA_FIS.INCONSISTENCIA_PENDENTE"));
    for (const QVariantList &row : std::as_const(m_demoPending))
        insertPending(row);
    // Must come last, because the reset routine called above would otherwise count as one the test
    // ran.
    clearLog();
}

void ErrorsFixture::addPending(int empresa, const QString &isoDate, int chave, const QString &especie,
                               const QString &documento, const QString &descricao)
{
    insertPending({empresa, QDateTime::fromString(isoDate, QStringLiteral("yyyy-MM-dd HH:mm:ss")), chave,
                   especie, documento, descricao});
}

void ErrorsFixture::insertPending(const QVariantList &row)
{
    QSqlQuery q(m_connection);
    q.prepare(QStringLiteral("INSERT INTO KORVA_FIS.INCONSISTENCIA_PENDENTE (%1) VALUES (?, ?, ?, ?, ?, ?)")
                  .arg(pendingColumns));
    // SQLite gets dates as text in the format serverTime() reads, while PostgreSQL takes the
    // QDateTime itself. Other values pass unchanged.
    for (const QVariant &v : row)
        q.addBindValue(isPostgreSQL() || v.metaType() != QMetaType::fromType<QDateTime>()
                           ? v
                           : QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    if (!q.exec())
        QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
}
