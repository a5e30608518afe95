#pragma once

#include "lookup/WordSearchDialog.h"
#include "lookup/pgStyle.h"

#include <QVariant>

/// The shared word-search pick list: runs a caller's select statement, lets the user narrow it by
/// a word compared with one column and order it by a column title, and returns one column of
/// the confirmed row. A search that leaves exactly one row confirms it at once.
class TF_PesquisaGlobal5 : public lookup::WordSearchDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);

    /// Shows the rows of `SQL` and returns field `ResultField` (1-based) of the confirmed row;
    /// null when cancelled or when nothing was current. `DefaultField` (1-based, a ROWID column
    /// counted) preselects the search column, `DefaultOperator` (1-based) the operator;
    /// `OrderField`, when not empty, names the column of the initial order.
    /// A statement the server rejects raises before the dialog shows.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField = QString());

    QWidget *ToolBar2;
    QToolButton *B_Localiza;
    QWidget *Panel1;
    /// 1 after an Open in word-search style, 0 after one in single style.
    int Tag = 0;

    void B_LocalizaClick();
    void QueryAfterOpen();
    void FormShow();

protected:
    void searchClick() override { B_LocalizaClick(); }
    void showEvent(QShowEvent *event) override;
};

extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;
