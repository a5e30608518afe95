#pragma once

#include "lookup/WordSearchDialog.h"
#include "lookup/pgStyle.h"

#include <QVariant>

class QFrame;
class QKeyEvent;
class QToolButton;

/// The second word-search pick list: as TF_PesquisaGlobal5 without an initial order, without
/// single-match confirmation and without ROWID treatment; its search button sits in the panel.
class TF_PesquisaGlobal2 : public lookup::WordSearchDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);

    /// Shows the rows of `SQL` and returns field `ResultField` (1-based) of the confirmed row;
    /// null when cancelled or when nothing was current. A statement the server rejects raises
    /// before the dialog shows.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    QFrame *Panel_ToolBar;
    QWidget *Panel_TopToolBar;
    QWidget *ToolBar1;
    QFrame *Bevel_Panel;
    QToolButton *B_OK;
    QToolButton *B_Cancela;
    QWidget *Panel1;
    QToolButton *B_Pesquisa;

    void B_OKClick();
    void B_CancelaClick();
    void B_PesquisaClick();
    void Pesquisar1Click();
    void OK1Click();
    void Cancela1Click();
    void Localizar1Click();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int column);
    void DBGrid1KeyDown(QKeyEvent *key);
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TF_PesquisaGlobal2 *F_PesquisaGlobal2;
