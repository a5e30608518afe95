#pragma once

#include "lookup/WordSearchDialog.h"
#include "lookup/pgStyle.h"

#include <QVariant>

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

    QWidget *ToolBar1;
    QWidget *Panel1;
    QToolButton *B_Pesquisa;

    void B_PesquisaClick();
    void DBGrid1KeyDown(QKeyEvent *key);
    void FormShow();

protected:
    void searchClick() override { B_PesquisaClick(); }
    void showEvent(QShowEvent *event) override;
};

extern TF_PesquisaGlobal2 *F_PesquisaGlobal2;
