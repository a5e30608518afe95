#pragma once

#include "reports/core/IncomeStatementLayout.h"

#include "platform/report/MemoryRows.h"

#include <QList>
#include <QRectF>
#include <QString>

class QFont;
namespace platform::report {
class Band;
class CheckBox;
class Image;
class Label;
class Report;
} // namespace platform::report
struct IncomeStatementHeader;

/// Band helpers of the landscape reports.
namespace landscape {
platform::report::Label *label(platform::report::Band &band, const QRectF &rect, const QString &text,
                               const QFont &font, Qt::Alignment alignment = Qt::AlignLeft);
/// A label that prints smaller rather than clipped when its text is wider than its box.
platform::report::Label *fitted(platform::report::Band &band, const QRectF &rect, const QString &text,
                                const QFont &font, Qt::Alignment alignment = Qt::AlignLeft);
/// A rule across a landscape band at `top`.
void rule(platform::report::Band &band, qreal top);

/// A column of a landscape report's rows: its field, its caption, its box across the band, its
/// alignment and whether its text wraps.
struct Column
{
    const char *field;
    const char *caption;
    qreal left;
    qreal width;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool wraps = false;
};

/// The box of `column` from `top`, `height` high.
inline QRectF box(const Column &column, qreal top, qreal height)
{
    return {column.left, top, column.width, height};
}

/// The memory rows' columns of a table of columns, in its order.
template <typename Columns> QList<platform::report::MemoryRows::Column> rowColumns(const Columns &columns)
{
    QList<platform::report::MemoryRows::Column> result;
    for (const Column &c : columns)
        result << platform::report::MemoryRows::Column{QString::fromLatin1(c.field),
                                                       platform::report::FieldKind::Other};
    return result;
}
} // namespace landscape

/// What the reports that open from the statement on A4 landscape (the analysis, "Razão da Conta")
/// print around their rows: the statement's page header (logo, title, company and CNPJ, branches,
/// cost objects, one row of the report's own, the options) and its page footer (user, time of
/// issue, "Página N de M"), filled from the statement's header.
class LandscapeFrame
{
public:
    /// A4 landscape less the statement's margins.
    static constexpr qreal bandWidth = 284.30;
    /// Where the page header's upper part ends: the report's column captions go below this rule.
    static constexpr qreal headerRule = 42.60;

    /// The report's own row of the header: its caption, whether it stands above the cost objects
    /// or below them, and whether it prints bold.
    struct Linha
    {
        QString rotulo;
        bool acimaDosObjetos = false;
        bool destaque = false;
    };

    /// Sets `report` to A4 landscape with the statement's margins.
    static void setPage(platform::report::Report &report);

    /// Builds the page header's upper part on `band`, down to the rule at `headerRule`; returns
    /// the label of the report's own row.
    platform::report::Label *buildHeader(platform::report::Band &band, const QString &title,
                                         const Linha &linha);
    void buildFooter(platform::report::Band &band);

    /// Company, branches, cost objects, options, user and logo from the statement's header.
    void fill(const IncomeStatementHeader &header, const IncomeStatementLayout::Logotipo &logotipo);

private:
    platform::report::Image *logo = nullptr;
    platform::report::Label *empresa = nullptr;
    platform::report::Label *cnpj = nullptr;
    platform::report::Label *filiais = nullptr;
    platform::report::Label *objetosCusto = nullptr;
    QList<platform::report::CheckBox *> opcoes;
    QList<platform::report::Label *> opcaoLabels;
    platform::report::Label *usuario = nullptr;
};
