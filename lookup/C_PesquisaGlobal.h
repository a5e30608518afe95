#pragma once

#include "lookup/LookupDialog.h"
#include "lookup/OrdenarPorColuna.h"

#include <QVariant>
#include <QVector>

class QLabel;
class QLineEdit;
class QRadioButton;

/// The plain lookup: the caller puts a complete statement into Query (with the parameter
/// WordSearch when searching), the dialog feeds that parameter with a LIKE pattern of the typed
/// text, orders by a clicked title, and returns one column of the confirmed row, keeping every
/// column of it for GetResults.
class TF_PesquisaGlobal : public lookup::LookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr);

    /// Set by the caller before Open: the 1-based column Open returns, and whether the search
    /// panel is shown and the parameter WordSearch fed.
    int ResultField = 1;
    bool WordSearch = false;

    /// Shows the rows; after OK the value of column ResultField of the current row, else null.
    /// The query is closed afterwards.
    QVariant Open();
    /// Column `index` (1-based) of the row the last OK confirmed; a cancel keeps it.
    QVariant GetResults(int index) const;

    QWidget *ToolBar1;
    QWidget *Panel1;
    QLabel *Label1;
    QRadioButton *RadioButton1; ///< "Conteúdo"
    QRadioButton *RadioButton2; ///< "Iniciado por"
    QRadioButton *RadioButton3; ///< "Finalizado por"
    QLineEdit *Word_Search;
    QToolButton *B_Pesquisa;
    QAction *Pesquisar2; ///< Enter in the search panel

    void FormShow();
    void B_PesquisaClick();
    void Pesquisar2Click();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int column);

protected:
    void searchClick() override { B_PesquisaClick(); }
    void gridDoubleClick() override { DBGrid1DblClick(); }
    void titleClick(int column) override { DBGrid1TitleClick(column); }
    void showEvent(QShowEvent *event) override;

private:
    /// Sets the parameter WordSearch from the search box and the chosen mode.
    void setSearchParameter();

    QVector<QVariant> Results;
};

extern TF_PesquisaGlobal *F_PesquisaGlobal;
