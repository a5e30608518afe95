/*
 * Builds a small report with real data behind it for the preview tests. The constructor fills an
 * in-memory SQLite table, adopts its connection into the platform's database layer, opens a query
 * on it and hands that query to the report as its row source. Generation is left to the test; the
 * fixture only counts the completed ones. The destructor takes the chain down from the query to
 * the connection.
 */
#pragma once

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/QueryRowSource.h"
#include "platform/report/DataText.h"
#include "platform/report/Label.h"
#include "platform/report/Report.h"
#include "platform/report/SystemVariable.h"
#include "platform/report/Units.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

/// A three-page report over an in-memory table adopted as "Data_Base": A4, margins 10, page
/// header 20 and footer 10 leave 257 mm, so 51 detail lines of 5 mm a page; 120 rows make 3 pages.
class PreviewFixture
{
public:
    static constexpr int rowCount = 120;
    // Holds for the default rowCount only; a test that passes another number of rows must work out
    // its own.
    static constexpr int pageCount = 3;

    explicit PreviewFixture(int rows = rowCount)
    {
        // The connection name is fixed, so one fixture must be destroyed before the next is built.
        m_host = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("preview_host"));
        // An in-memory database belongs to its one connection, so the query has to go through this
        // same connection to see the table.
        m_host.setDatabaseName(QStringLiteral(":memory:"));
        if (!m_host.open())
            qFatal("cannot open SQLite: %s", qPrintable(m_host.lastError().text()));
        QSqlQuery q(m_host);
        q.exec(QStringLiteral("create table linhas (ord INTEGER, descricao TEXT)"));
        m_host.transaction();
        q.prepare(QStringLiteral("insert into linhas values (?, ?)"));
        // ord runs from 1 without gaps, so a condition such as "ord <= 60" selects exactly 60
        // rows.
        for (int i = 1; i <= rows; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("Conta de resultado %1").arg(i));
            if (!q.exec())
                qFatal("insert: %s", qPrintable(q.lastError().text()));
        }
        m_host.commit();
        m_database = std::make_unique<platform::db::Database>(QStringLiteral("Data_Base"));
        // Given by address: m_host must stay in place while m_database uses it.
        m_database->adopt(&m_host);
        query.setSqlText(QStringLiteral("select ord, descricao from linhas order by ord"));
        query.open();

        using namespace platform::report;
        PageSetup setup;
        setup.margins = {10, 10, 10, 10};
        report.setPageSetup(setup);
        report.setRowSource(std::make_unique<platform::db::QueryRowSource>(&query));
        report.pageHeader().setHeight(20);
        report.pageHeader()
            .add<Label>(QStringLiteral("lblTitulo"), QRectF(0, 5, 150, 8),
                        QStringLiteral("Demonstrativo de Resultado Anual"))
            ->setFont(arial(14, true));
        report.detail().setHeight(5);
        report.detail().add<DataText>(QStringLiteral("ppDBText1"), QRectF(0, 0, 20, 4),
                                      QStringLiteral("ORD"));
        report.detail().add<DataText>(QStringLiteral("ppDBText2"), QRectF(25, 0, 120, 4),
                                      QStringLiteral("DESCRICAO"));
        report.pageFooter().setHeight(10);
        report.pageFooter().add<SystemVariable>(QStringLiteral("svPagina"), QRectF(160, 2, 30, 5),
                                                SystemVariable::Kind::PageDescription);
        // Counts finished layouts; one that is started and then dropped adds nothing.
        QObject::connect(&report, &Report::generated, [this] { ++generations; });
    }
    ~PreviewFixture()
    {
        // The order matters: the query reads through m_database, which uses m_host.
        query.close();
        m_database.reset();
        m_host.close();
        // Qt wants no QSqlDatabase handle left when a connection is removed, so the member lets go
        // of its own first.
        m_host = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("preview_host"));
    }

    // Declared before the report, whose row source points to it, so that it is destroyed after the
    // report.
    platform::db::Query query;
    platform::report::Report report;
    int generations = 0;

private:
    QSqlDatabase m_host;
    std::unique_ptr<platform::db::Database> m_database;
};
