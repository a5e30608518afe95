#pragma once

#include "forms/base/C_Form5.h"

#include <QStringList>

class QAbstractItemView;
class QPrintDialog;

/// A consultation window: search button, detail/print/chart buttons for derived forms, and
/// ordering of a data grid by a click on a column title.
class TF_Consult_Form5 : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget *parent = nullptr);

    QFrame *ToolButton1;
    QToolButton *b_detalhe;
    QToolButton *b_grafico;
    QToolButton *b_imprime;
    QToolButton *B_Localiza;

    /// The print dialog, made on first use.
    QPrintDialog *PrintDialog1();

    /// Takes the focus from every control, so the one being edited finishes its edit first.
    virtual void B_LocalizaClick();
    /// Orders the query behind `grid` by the field of `column` and opens it again.
    /// Throws platform::Error when the grid does not show a query.
    void CliqueTitulo(QAbstractItemView *grid, int column);

private:
    QPrintDialog *m_printDialog = nullptr;
};

inline constexpr char clausulaWhere[] = "/* Clausula WHERE */";
inline constexpr char clausulaOrderBy[] = "/* Clausula ORDER BY */";

/// The title-click rewrite of a statement: drops the last order marker (not on the first line)
/// and what follows it, or adds the search marker when there is none; then appends the order
/// marker and ORDER BY the quoted field.
void replaceOrderBy(QStringList &sql, const QString &fieldName);
