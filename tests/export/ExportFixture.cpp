/*
 * Builds an in-memory SQLite table, opens a query on it and swaps the application's message boxes,
 * save dialogs and opener for recording ones. The constructor keeps the previous ones; the
 * destructor puts them back and then closes the query, the database and the connection, in that
 * order, since each depends on the next. A setup step that fails in SQLite ends the process
 * through qFatal.
 */
#include "export/ExportFixture.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

namespace {
const QString connectionName = QStringLiteral("export_host");
}

ExportFixture::ExportFixture()
    : boxes(std::make_shared<platform::app::RecordingMessageBoxes>()),
      dialogs(std::make_shared<platform::app::RecordingSaveDialogs>()),
      opener(std::make_shared<platform::app::RecordingUserOpener>())
{
    m_host = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    // An in-memory database lives only as long as its connection, so each fixture starts from the
    // same three rows.
    m_host.setDatabaseName(QStringLiteral(":memory:"));
    if (!m_host.open())
        qFatal("cannot open SQLite: %s", qPrintable(m_host.lastError().text()));
    QSqlQuery q(m_host);
    const char *statements[] = {
        "create table t (valor REAL, quantidade INTEGER, data DATE, momento DATETIME, codigo TEXT, "
        "nota CLOB, dia TEXT)",
        "insert into t values (1234.5, 7, '2024-03-15', '2024-03-15 10:30:00', '007', 'primeira', "
        "'15/03/2024')",
        "insert into t values (null, null, null, null, null, null, null)",
        "insert into t values (-0.25, -3, '1899-12-31', '2024-02-29 23:59:59', 'A-1', '', '12:30')"};
    for (const char *sql : statements)
        if (!q.exec(QString::fromLatin1(sql)))
            qFatal("%s: %s", sql, qPrintable(q.lastError().text()));
    m_database = std::make_unique<platform::db::Database>(QStringLiteral("Data_Base"));
    m_database->adopt(&m_host);
    query.setSqlText(
        QStringLiteral("select valor, quantidade, data, momento, codigo, nota, dia from t order by rowid"));
    query.open();
    query.field(0).setDisplayLabel(QStringLiteral("Valor (R$)"));

    m_previousBoxes = platform::app::setMessages(boxes);
    m_previousDialogs = platform::app::setSaveDialogs(dialogs);
    m_previousOpener = platform::app::setUserOpener(opener);
}

ExportFixture::~ExportFixture()
{
    platform::app::setMessages(m_previousBoxes);
    platform::app::setSaveDialogs(m_previousDialogs);
    platform::app::setUserOpener(m_previousOpener);
    query.close();
    m_database.reset();
    m_host.close();
    // Drops the member's handle first, because removeDatabase warns that the connection is still
    // in use while a QSqlDatabase refers to it.
    m_host = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
}

QStringList ExportFixture::entries() const
{
    return QDir(m_dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
