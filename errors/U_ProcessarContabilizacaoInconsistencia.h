#pragma once

#include "forms/base/C_Form5.h"

#include <QList>

class QLabel;
class QTableView;

namespace platform::db {
class DataSource;
class Query;
} // namespace platform::db

namespace platform::report {
class Band;
class Label;
class Report;
} // namespace platform::report

/// The accounting inconsistencies the server recorded for a failed online posting: a grid with
/// a count in its footer, and the same list printed as a paged report.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget *parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    /// A column of the grid, in display order.
    struct GridColumn
    {
        QString name;
        QString caption;
        QString field;
        int width; ///< 0: the rest of the grid
    };
    static const QList<GridColumn> &gridColumns();

    platform::db::Query *Q_Inconsistencia;
    platform::db::DataSource *DS_Inconsistencia;
    QFrame *ToolButton1;
    QToolButton *B_Imprime;
    platform::report::Report *Relatorio;
    platform::report::Band *ppHeaderBand1;
    platform::report::Band *ppDetailBand1;
    platform::report::Band *ppFooterBand1;
    platform::report::Label *pplbEmpresa;
    platform::report::Label *pplbPeriodo;
    QWidget *cxGrid1;
    QTableView *cxGrid1DBTableView1;
    QLabel *cxGrid1Footer; ///< the footer summary under the first column

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    void FormCreate() override;
    void FormShow() override;
    void B_ImprimeClick();
    void RelatorioBeforePrint();

    /// The footer summary: "Total:" and the row count with thousands separators.
    QString footerText() const;
    /// The grid column showing `field` (logical index in the model), or -1.
    int gridColumnOf(const QString &field) const;

private:
    void createRelatorio();
    void layoutGrid();
    void updateFooter();
};
