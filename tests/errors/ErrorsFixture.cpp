#include "ErrorsFixture.h"

#include "server/sqlite/Connection.h"
#include "tools/DataGenerator.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <sqlite3.h>

namespace {
const QString connectionName = QStringLiteral("errors_session");
std::unique_ptr<ErrorsFixture> &holder()
{
    static std::unique_ptr<ErrorsFixture> fixture;
    return fixture;
}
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

ErrorsFixture::ErrorsFixture()
{
    tools::DataGenOptions options;
    options.outDir = m_dir.path();
    options.lastMonth = QDate(2025, 11, 1); // the pending inconsistencies fall in March 2025
    tools::DataGenerator(options).run();
    m_connection = server::sqlite::openConnection({m_dir.path(), connectionName, QStringLiteral("KORVA")});
    const QVariant handle = m_connection.driver()->handle();
    sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
    sqlite3_trace_v2(
        db, SQLITE_TRACE_STMT,
        [](unsigned type, void *context, void *statement, void *sql) {
            return trace(type, context, statement, sql);
        },
        this);
    exec(
        QStringLiteral("CREATE TEMP TABLE PENDENTE_DEMO AS SELECT * FROM KORVA_FIS.INCONSISTENCIA_PENDENTE"));
    m_database = std::make_unique<platform::db::Database>(QStringLiteral("Data_Base"));
    m_database->adopt(&m_connection);
}

ErrorsFixture::~ErrorsFixture()
{
    m_database.reset();
    m_connection.close();
    m_connection = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
}

int ErrorsFixture::trace(unsigned, void *context, void *, void *sql)
{
    const char *text = static_cast<const char *>(sql);
    if (text && qstrncmp(text, "--", 2) != 0)
        static_cast<ErrorsFixture *>(context)->m_log << QString::fromUtf8(text);
    return 0;
}

bool ErrorsFixture::ran(const QString &fragment) const
{
    for (const QString &sql : m_log)
        if (sql.contains(fragment, Qt::CaseInsensitive))
            return true;
    return false;
}

QVariant ErrorsFixture::scalar(const QString &sql)
{
    QSqlQuery q(m_connection);
    if (!q.exec(sql)) {
        QTest::qFail(qPrintable(sql + QStringLiteral(": ") + q.lastError().text()), __FILE__, __LINE__);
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

void ErrorsFixture::resetInconsistencies()
{
    exec(QStringLiteral("SELECT PKG_INCONSISTENCIA_CONTABIL_LIMPA()"));
    exec(QStringLiteral("DELETE FROM KORVA_FIS.INCONSISTENCIA_PENDENTE"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.INCONSISTENCIA_PENDENTE SELECT * FROM temp.PENDENTE_DEMO"));
    clearLog();
}

void ErrorsFixture::addPending(int empresa, const QString &isoDate, int chave, const QString &especie,
                               const QString &documento, const QString &descricao)
{
    QSqlQuery q(m_connection);
    q.prepare(QStringLiteral("INSERT INTO KORVA_FIS.INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA, DATA, CHAVE, "
                             "ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES (?, ?, ?, ?, ?, ?)"));
    for (const QVariant &v : QVariantList{empresa, isoDate, chave, especie, documento, descricao})
        q.addBindValue(v);
    if (!q.exec())
        QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
}
