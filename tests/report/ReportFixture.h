#pragma once

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/DataText.h"
#include "platform/report/Label.h"
#include "platform/report/Line.h"
#include "platform/report/Report.h"
#include "platform/report/SystemVariable.h"
#include "platform/report/Units.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace platform::report;

/// One row of the test table `linhas`.
struct Row
{
    QString grupo = QStringLiteral("A");
    QString descricao;
    int nivel = 5;
    QVariant valor = 0.0;
};

/// An in-memory SQLite database adopted as "Data_Base", a table of rows, and a query over it.
class ReportDatabase
{
public:
    ReportDatabase()
    {
        m_host = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("report_host"));
        m_host.setDatabaseName(QStringLiteral(":memory:"));
        if (!m_host.open())
            qFatal("cannot open SQLite: %s", qPrintable(m_host.lastError().text()));
        exec("create table linhas (ord INTEGER, grupo TEXT, descricao TEXT, nivel INTEGER, valor NUMERIC)");
        m_db = std::make_unique<platform::db::Database>(QStringLiteral("Data_Base"));
        m_db->adopt(&m_host);
        query.setSqlText(
            QStringLiteral("select ord, grupo, descricao, nivel, valor from linhas order by ord"));
    }
    ~ReportDatabase()
    {
        query.close();
        m_db.reset();
        m_host.close();
        m_host = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("report_host"));
    }

    void exec(const QString &sql)
    {
        QSqlQuery q(m_host);
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }

    /// Replaces the table's rows and reopens the query.
    void setRows(const QList<Row> &rows)
    {
        query.close();
        exec(QStringLiteral("delete from linhas"));
        m_host.transaction();
        QSqlQuery insert(m_host);
        insert.prepare(QStringLiteral("insert into linhas values (?, ?, ?, ?, ?)"));
        for (int i = 0; i < rows.size(); ++i) {
            insert.addBindValue(i);
            insert.addBindValue(rows[i].grupo);
            insert.addBindValue(rows[i].descricao);
            insert.addBindValue(rows[i].nivel);
            insert.addBindValue(rows[i].valor);
            if (!insert.exec())
                qFatal("insert: %s", qPrintable(insert.lastError().text()));
        }
        m_host.commit();
        query.open();
    }

    /// `count` rows described "Linha 1", "Linha 2"... in group A.
    void setNumberedRows(int count, const QString &group = QStringLiteral("A"))
    {
        QList<Row> rows;
        for (int i = 1; i <= count; ++i)
            rows.append({group, QStringLiteral("Linha %1").arg(i)});
        setRows(rows);
    }

    platform::db::Query query;

private:
    QSqlDatabase m_host;
    std::unique_ptr<platform::db::Database> m_db;
};

/// A report whose geometry makes page arithmetic easy: A4 (297 mm high), margins 10, page header
/// 20, page footer 10, one group with a 5 mm header ("Grupo", repeated on each page) and a 5 mm
/// footer ("Resultado"), detail 5 mm. Body per page: 297 - 10 - 20 - 10 - 10 = 247 mm; with the
/// repeated group header 242 mm, so 48 detail lines per page.
inline std::unique_ptr<Report> makeReport(platform::db::Query *query)
{
    auto report = std::make_unique<Report>();
    PageSetup setup;
    setup.margins = {10, 10, 10, 10};
    report->setPageSetup(setup);
    report->setQuery(query);
    report->setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 30)); });

    Band &title = report->title();
    title.setHeight(100);
    title.setPageBreakAfter(true);
    title.setVisible(false);
    title.add<Label>(QStringLiteral("lblCapa"), QRectF(20, 40, 100, 10), QStringLiteral("CAPA"))
        ->setFont(arial(28, true));

    Band &header = report->pageHeader();
    header.setHeight(20);
    auto *heading = header.add<Label>(QStringLiteral("lblTitulo"), QRectF(0, 5, 100, 6),
                                      QStringLiteral("Demonstrativo de Resultado Anual"));
    heading->setFont(arial(12, true));
    header.add<Line>(QStringLiteral("lnCabecalho"), QRectF(0, 19, 190, 0.3));

    Group &group = report->addGroup(QStringLiteral("Group1"));
    group.setBreakValue([heading] { return heading->text(); });
    group.header().setHeight(5);
    group.header().add<Label>(QStringLiteral("lblGrupo"), QRectF(0, 0, 20, 4), QStringLiteral("Grupo"));
    group.footer().setHeight(5);
    group.footer().add<Label>(QStringLiteral("lblResultado"), QRectF(0, 1, 20, 4),
                              QStringLiteral("Resultado"));

    Band &detail = report->detail();
    detail.setHeight(5);
    auto *level =
        detail.add<DataText>(QStringLiteral("ppDBText31"), QRectF(0.5, 0, 3.7, 4), QStringLiteral("NIVEL"));
    level->setUserName(QStringLiteral("DBText12"));
    level->setVisible(false);
    auto *text = detail.add<DataText>(QStringLiteral("ppDBText24"), QRectF(30, 0, 100, 4),
                                      QStringLiteral("DESCRICAO"));
    text->setUserName(QStringLiteral("DBText8"));
    text->setFont(arial(7));

    Band &footer = report->pageFooter();
    footer.setHeight(10);
    footer.add<Label>(QStringLiteral("lblRodape"), QRectF(0, 1, 40, 4), QStringLiteral("Korva Sistemas"));
    footer.add<SystemVariable>(QStringLiteral("svPagina"), QRectF(170, 1, 20, 4),
                               SystemVariable::Kind::PageDescription);
    return report;
}

/// The texts an element drew on a page, in drawing order.
inline QList<DrawnText> textsOf(const Page &page, const QString &element)
{
    QList<DrawnText> found;
    for (const DrawnText &text : page.texts)
        if (text.element == element)
            found.append(text);
    return found;
}

inline QStringList allTexts(const Page &page)
{
    QStringList texts;
    for (const DrawnText &text : page.texts)
        texts.append(text.text);
    return texts;
}
