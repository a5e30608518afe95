// A query's rows printed by the report engine through the query layer's row source, on every
// server.
#include "support/TestServer.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/QueryRowSource.h"
#include "platform/format/Format.h"
#include "platform/report/DataText.h"
#include "platform/report/Report.h"

#include <QGuiApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace platform::report;
using testserver::ServerKind;

namespace {

/// A session of a test server adopted as "Data_Base", holding a temporary table of three rows,
/// and a query over it.
struct Session
{
    explicit Session(ServerKind kind) : server(kind) {}

    /// Empty when ready; else what went wrong.
    QString open()
    {
        if (!server.error().isEmpty())
            return server.error();
        QSqlDatabase db = server.open();
        for (const char *sql :
             {"CREATE TEMP TABLE linhas (id INTEGER, descricao TEXT, dia DATE, valor NUMERIC)",
              "INSERT INTO linhas VALUES (2, 'Despesas', NULL, -10)",
              "INSERT INTO linhas VALUES (1, 'Receitas', '2025-03-10', 1234.5)",
              "INSERT INTO linhas VALUES (3, 'Outras', '2024-12-31', 0)"}) {
            QSqlQuery q(db);
            if (!q.exec(QString::fromLatin1(sql)))
                return QString::fromLatin1(sql) + QStringLiteral(": ") + q.lastError().text();
        }
        database = std::make_unique<platform::db::Database>(QStringLiteral("Data_Base"));
        database->adopt(&db);
        query = std::make_unique<platform::db::Query>();
        query->setSqlText(QStringLiteral("select id, descricao, dia, valor from linhas order by id"));
        query->open();
        return {};
    }

    testserver::TestServer server;
    std::unique_ptr<platform::db::Database> database;
    std::unique_ptr<platform::db::Query> query;
};

/// One detail line a row: the description, the date and the amount, each field named in another
/// case than the server's.
std::unique_ptr<Report> makeReport(platform::db::Query *query)
{
    auto report = std::make_unique<Report>();
    report->setRowSource(std::make_unique<platform::db::QueryRowSource>(query));
    Band &detail = report->detail();
    detail.setHeight(5);
    detail.add<DataText>(QStringLiteral("dbDescricao"), QRectF(0, 0, 60, 4), QStringLiteral("Descricao"));
    detail.add<DataText>(QStringLiteral("dbDia"), QRectF(60, 0, 30, 4), QStringLiteral("DIA"));
    detail.add<DataText>(QStringLiteral("dbValor"), QRectF(90, 0, 30, 4), QStringLiteral("VALOR"))
        ->setDisplayFormat(QStringLiteral(",0.00"));
    return report;
}

/// The texts an element drew on the report's pages, in order.
QStringList textsOf(const Report &report, const QString &element)
{
    QStringList texts;
    for (const Page &page : report.pages())
        for (const DrawnText &text : page.texts)
            if (text.element == element)
                texts.append(text.text);
    return texts;
}

} // namespace

class TestQueryRows : public QObject
{
    Q_OBJECT

private slots:
    void init() { platform::format::settings() = {}; }

    void printsTheRowsInTheQueryOrder()
    {
        Session s(testserver::currentServer());
        const QString error = s.open();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        auto report = makeReport(s.query.get());
        // A handler reading the query sees the row being printed.
        QStringList read;
        connect(&report->detail(), &Band::afterPrint, report.get(),
                [&] { read.append(s.query->fieldByName(QStringLiteral("ID")).asString()); });
        report->generate();
        QCOMPARE(read, (QStringList{"1", "2", "3"}));
        QCOMPARE(textsOf(*report, "dbDescricao"), (QStringList{"Receitas", "Despesas", "Outras"}));
        // A date column prints as a date, whether the server keeps it as text or as a date; a null
        // one prints nothing.
        QCOMPARE(textsOf(*report, "dbDia"), (QStringList{"10/03/2025", "31/12/2024"}));
        QCOMPARE(textsOf(*report, "dbValor"), (QStringList{"1.234,50", "-10,00", "0,00"}));
    }

    void aClosedOrDeletedQueryHasNoRows_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("closed") << false;
        QTest::newRow("deleted") << true;
    }
    void aClosedOrDeletedQueryHasNoRows()
    {
        QFETCH(bool, deleted);
        Session s(testserver::currentServer());
        const QString error = s.open();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        auto report = makeReport(s.query.get());
        report->generate();
        QCOMPARE(textsOf(*report, "dbDescricao").size(), 3);
        if (deleted)
            s.query.reset();
        else
            s.query->close();
        QCOMPARE(report->generate(), 1);
        QVERIFY(textsOf(*report, "dbDescricao").isEmpty());
    }
};

// One pass per server: the same test bodies on SQLite and on PostgreSQL.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    return testserver::forEachServer([&] {
        TestQueryRows test;
        return QTest::qExec(&test, argc, argv);
    });
}
#include "tst_query_rows.moc"
