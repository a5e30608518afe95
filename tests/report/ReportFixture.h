#pragma once

#include "platform/report/MemoryRows.h"

#include "platform/report/DataText.h"
#include "platform/report/Label.h"
#include "platform/report/Line.h"
#include "platform/report/Report.h"
#include "platform/report/SystemVariable.h"
#include "platform/report/Units.h"

#include <QtTest>

#include <memory>

using namespace platform::report;

/// One test row.
struct Row
{
    QString grupo = QStringLiteral("A");
    QString descricao;
    int nivel = 5;
    QVariant valor = 0.0;
};

/// The rows as the engine reads them: columns ord, grupo, descricao, nivel, valor.
inline std::unique_ptr<MemoryRows> rowsOf(const QList<Row> &rows)
{
    QList<QVariantList> values;
    for (int i = 0; i < rows.size(); ++i)
        values.append({i, rows[i].grupo, rows[i].descricao, rows[i].nivel, rows[i].valor});
    return std::make_unique<MemoryRows>(
        QList<MemoryRows::Column>{{"ord"}, {"grupo"}, {"descricao"}, {"nivel"}, {"valor"}}, values);
}

/// `count` rows described "Linha 1", "Linha 2"... in group A.
inline std::unique_ptr<MemoryRows> numberedRows(int count, const QString &group = QStringLiteral("A"))
{
    QList<Row> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({group, QStringLiteral("Linha %1").arg(i)});
    return rowsOf(rows);
}

/// A report whose geometry makes page arithmetic easy: A4 (297 mm high), margins 10, page header
/// 20, page footer 10, one group with a 5 mm header ("Grupo", repeated on each page) and a 5 mm
/// footer ("Resultado"), detail 5 mm. Body per page: 297 - 10 - 20 - 10 - 10 = 247 mm; with the
/// repeated group header 242 mm, so 48 detail lines per page.
inline std::unique_ptr<Report> makeReport(std::unique_ptr<RowSource> rows = {})
{
    auto report = std::make_unique<Report>();
    PageSetup setup;
    setup.margins = {10, 10, 10, 10};
    report->setPageSetup(setup);
    report->setRowSource(std::move(rows));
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

inline QList<QStringList> textsOfPages(const Report &report)
{
    QList<QStringList> pages;
    for (const Page &page : report.pages())
        pages.append(allTexts(page));
    return pages;
}

/// Waits until a started generation has ended; false after ten seconds.
inline bool waitForTheEnd(Report &report)
{
    return QTest::qWaitFor([&] { return !report.isGenerating(); }, 10000);
}

/// 48 lines a page: 520 rows make 11 pages. Each row is worth its number; the group footer
/// prints the running total, reset before every generation.
struct Totalled
{
    std::unique_ptr<Report> report;
    MemoryRows *rows = nullptr; ///< the report's rows
    double total = 0;
    int beforePrints = 0;
    int detailsPrinted = 0;
};

inline std::unique_ptr<Totalled> makeTotalled(int count)
{
    QList<Row> data;
    for (int i = 1; i <= count; ++i)
        data.append({QStringLiteral("A"), QStringLiteral("Linha %1").arg(i), 5, double(i)});
    auto t = std::make_unique<Totalled>();
    std::unique_ptr<MemoryRows> rows = rowsOf(data);
    t->rows = rows.get();
    t->report = makeReport(std::move(rows));
    Report *report = t->report.get();
    auto *total = report->groups().front()->footer().add<Label>(QStringLiteral("lblTotal"),
                                                                QRectF(100, 1, 40, 4), QString());
    Totalled *self = t.get();
    QObject::connect(report, &Report::beforePrint, report, [self] {
        self->total = 0;
        ++self->beforePrints;
    });
    // Reads the rows themselves, as a handler reads its query: the row being printed.
    QObject::connect(&report->detail(), &Band::afterPrint, report, [self] {
        self->total += self->rows->valueOf(QStringLiteral("valor")).toDouble();
        ++self->detailsPrinted;
    });
    QObject::connect(&report->groups().front()->footer(), &Band::beforePrint, report,
                     [self, total] { total->setText(QString::number(self->total, 'f', 2)); });
    return t;
}
