#pragma once

#include "lookup/SelectionGridModel.h"
#include "lookup/WordSearchDialog.h"
#include "lookup/pgStyle.h"

#include <QStringList>

#include <optional>

class QCheckBox;
class QSortFilterProxyModel;

/// What the caller of the multi-select lookup sets before Open; reset to these defaults after
/// every use.
struct TParametrosPesquisa
{
    QString Sql;                           ///< the caller's select statement
    int ResultField = 1;                   ///< multi-select: 0-based field returned for each ticked row
    int DefaultField = 2;                  ///< 1-based, in the search-column list (no marker, no flag column)
    int DefaultOperator = 3;               ///< 1-based in the operator list; 3 is "Contendo"
    QString nomeCampoAtivo;                ///< upper-case name of the active (1) / inactive (0) flag column
    pgStyle Style = pgWordSearch;          ///< carried for the caller; the search panel is always shown
    bool utilizaMultiplasSelecao = false;  ///< rows can be ticked (marker column SEL first)
    bool EscondeCheckAtivoInativo = false; ///< hides the two state boxes though the flag is used
};

/// The multi-select lookup: wraps the caller's statement, narrows it by a word and by an
/// active/inactive flag column, lets the user tick rows (ticks stay in the query's cache) and
/// answers with the ticked rows' keys, or every field of the confirmed row.
class TF_PesquisaGlobal5Report : public lookup::WordSearchDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget *parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    /// Runs the dialog on parametrosPesquisa. After OK: in single mode (or when the result holds
    /// one row) every field of the confirmed row as text, else the field ResultField of every
    /// ticked row in result-set order. Nothing after a cancel; a failure of Open's own steps is
    /// absorbed (nothing, or the answer as far as it was filled). The parameters are reset.
    std::optional<QStringList> Open();

    QTableView *cxGrid1; ///< the grid (its one table view)
    lookup::SelectionGridModel *GridModel;
    QSortFilterProxyModel *GridOrder; ///< the user's sort, in the grid only
    QWidget *ToolBar2;
    QToolButton *B_Localiza;
    QWidget *Panel1;
    QWidget *Panel3;
    QWidget *Panel4;
    QWidget *Panel5;
    QWidget *pnlAtivo;
    QCheckBox *chkAtivos;
    QCheckBox *chkInativos;
    QWidget *pnlMultiplasSelecao;
    QToolButton *b_SelecionarTodos;
    QToolButton *b_DesmarcarTodos;
    QToolButton *b_InverterSelecao;

    void FormCreate();
    void FormShow();
    void B_LocalizaClick();
    void chkAtivosClick();
    void chkInativosClick();
    void cxGrid1DBTableView1DblClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    /// Colours of the cells of result row `row`.
    lookup::CellColours cxGrid1DBTableView1CustomDrawCell(int row) const;

    void done(int result) override; ///< a close other than OK resets the parameters

protected:
    void searchClick() override { B_LocalizaClick(); }
    void gridDoubleClick() override { cxGrid1DBTableView1DblClick(); }
    void showEvent(QShowEvent *event) override;

private:
    void MontarSQL();
    void LimparParametros();
    QStringList wrappedStatement() const;
    bool stateFilterShown() const;
    /// Sets the marker of every row, in the grid's order, to what `mark` makes of its value.
    void markRows(const std::function<int(int)> &mark);
    QStringList currentRowTexts();
    int m_flagColumn = -1;
    QString m_flagName; ///< the flag column as the result names it (PostgreSQL: lower case)
};

extern TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report;
