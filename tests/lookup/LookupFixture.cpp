/*
 * Prepares the database session and the recorders that the lookup tests run on. The constructor
 * loads the demo on the current pass's server, opens one connection, has the program's database
 * object adopt it, and then puts recorders in place of the message boxes and the exception
 * handler. Tests act through the click helpers and afterwards collect messages and errors with the
 * take functions, which empty the record as they read it. The destructor undoes the set-up,
 * handlers first and connection last.
 */
#include "LookupFixture.h"

#include "platform/Error.h"
#include "platform/app/Application.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "support/DemoServer.h"

#include <QHeaderView>
#include <QSqlError>
#include <QTableView>
#include <QSqlQuery>
#include <QtTest>

namespace {
const QString connectionName = QStringLiteral("lookup_host");
} // namespace

LookupFixture::LookupFixture() : m_server(testserver::currentServer())
{
    testserver::loadDemo(m_server);
    if (m_server.isPostgreSQL()) {
        // As on old servers, the database's default reads a backslash in a literal as an escape;
        // the session must read literals as the standard says, or a typed word could end one.
        const QString admin = QStringLiteral("lookup_admin");
        {
            // The inner braces end the query and this handle before close(), as Qt wants no copy
            // of a connection in use when it is removed. The setting applies only to sessions
            // started later, so the test's own session is opened after it.
            QSqlDatabase db = m_server.openAdmin(admin);
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings = off")
                            .arg(m_server.serverName())))
                throw platform::Error(q.lastError().text());
        }
        m_server.close(admin);
    }
    m_connection = m_server.open(QStringLiteral("KORVA"), connectionName);
    m_database = std::make_unique<platform::db::Database>(QStringLiteral("Data_Base"));
    m_database->adopt(&m_connection);

    m_messages = std::make_shared<platform::app::RecordingMessageBoxes>();
    platform::app::setMessages(m_messages);
    platform::app::Application::instance().setExceptionHandler(
        [this](std::exception_ptr e) { m_errors << platform::app::Application::messageOf(e); });
}

// The handler goes first because it captures this object. The database object is released before
// the connection, since it adopted a pointer to m_connection.
LookupFixture::~LookupFixture()
{
    platform::app::Application::instance().setExceptionHandler({});
    platform::app::setMessages(nullptr);
    m_database.reset();
    m_connection = QSqlDatabase();
}

// Gives an invalid QVariant, with a warning in the log, both when the statement fails and when it
// returns no row.
QVariant LookupFixture::scalar(const QString &sql)
{
    QSqlQuery q(m_connection);
    if (!q.exec(sql) || !q.next()) {
        qWarning() << sql << q.lastError().text();
        return {};
    }
    return q.value(0);
}

QStringList LookupFixture::takeErrors()
{
    return std::exchange(m_errors, {});
}

QStringList LookupFixture::takeMessages()
{
    QStringList texts;
    for (const auto &shown : std::as_const(m_messages->shown))
        texts << shown.text;
    m_messages->shown.clear();
    return texts;
}

QString LookupFixture::branchStatement(int empresa)
{
    const platform::db::Dialect dialect =
        isPostgreSQL() ? platform::db::Dialect::PostgreSQL : platform::db::Dialect::SQLite;
    return platform::db::statementText(QStringLiteral("RelDemonstrativoResultadoAnual_PesquisaFilial"),
                                       dialect)
        .replace(QLatin1String("{CODIGO_EMPRESA}"), QString::number(empresa));
}

QString LookupFixture::costObjectStatement()
{
    return QStringLiteral("select /*PRG# 8378*/ codigo_objeto_custo \"Código\", descricao \"Descrição\"\n"
                          "from korva_ger.objeto_custo");
}

QList<int> LookupFixture::codes(platform::db::Query *query, int column)
{
    QList<int> values;
    for (int r = 0; r < query->recordCount(); ++r)
        values << query->valueAt(r, column).toInt();
    return values;
}

void LookupFixture::clickTitle(QTableView *grid, int column)
{
    QHeaderView *h = grid->horizontalHeader();
    // The section's position already allows for horizontal scrolling. A section at 100 that is 60
    // wide is clicked at x = 130, well away from the edges that resize it.
    QTest::mouseClick(
        h->viewport(), Qt::LeftButton, {},
        QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
}

void LookupFixture::doubleClick(QTableView *grid, const QModelIndex &index)
{
    const QPoint at = grid->visualRect(index).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}
