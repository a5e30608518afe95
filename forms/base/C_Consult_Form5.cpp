/*
 * Extends the single-record window with consultation buttons and sorting by column title. A title
 * click finds the query behind the grid, closes it, has replaceOrderBy() rewrite the tail of its
 * SQL in place and opens it again. The statement carries marker comments, which let the next click
 * find and replace the ordering written by the previous one.
 */
#include "forms/base/C_Consult_Form5.h"

#include "platform/app/Seams.h"
#include "platform/db/QueryModel.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QPrintDialog>
#include <QToolButton>

using platform::app::guarded;

TF_Consult_Form5::TF_Consult_Form5(QWidget *parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowTitle(QStringLiteral("F_Consult_Form5"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

    ToolButton1 = newDivider(QStringLiteral("ToolButton1"));
    B_Localiza = newSpeedButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                QStringLiteral("Localiza um registro"));
    b_detalhe = newSpeedButton(QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                               QStringLiteral("Exibir detalhes do item selecionado"));
    b_imprime = newSpeedButton(QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                               QStringLiteral("Imprimir os dados da consulta"));
    b_grafico = newSpeedButton(QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                               QStringLiteral("Exibir o gráfico da consulta"));
    // Hidden explicitly, so showing the window does not bring it up; a form with a chart has to
    // show it itself.
    b_grafico->hide();
    // The order of this list is the order on the toolbar, to the right of B_Sair, which the base
    // constructor has already added.
    for (QWidget *w : {static_cast<QWidget *>(ToolButton1), static_cast<QWidget *>(B_Localiza),
                       static_cast<QWidget *>(b_detalhe), static_cast<QWidget *>(b_imprime),
                       static_cast<QWidget *>(b_grafico)})
        addToToolBar(w);
    connect(B_Localiza, &QToolButton::clicked, this, guarded([this](bool) { B_LocalizaClick(); }));
}

QPrintDialog *TF_Consult_Form5::PrintDialog1()
{
    if (!m_printDialog) {
        // Owned by the form; later calls return the same dialog.
        m_printDialog = new QPrintDialog(this);
        m_printDialog->setObjectName(QStringLiteral("PrintDialog1"));
    }
    return m_printDialog;
}

void TF_Consult_Form5::B_LocalizaClick()
{
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
}

void TF_Consult_Form5::CliqueTitulo(QAbstractItemView *grid, int column)
{
    platform::app::WaitCursor wait;
    const QAbstractItemModel *model = grid->model();
    // The view may sit on a chain of proxies, so they are unwrapped down to the query model. The
    // column number is not mapped on the way: it has to equal the field's index in the query.
    while (auto *proxy = qobject_cast<const QAbstractProxyModel *>(model))
        model = proxy->sourceModel();
    auto *queryModel = qobject_cast<const platform::db::QueryModel *>(model);
    // Checked before close(), so a grid without a query fails with nothing changed.
    if (!queryModel || !queryModel->query())
        throw platform::Error(QStringLiteral("A grade não mostra uma consulta."));
    platform::db::Query *query = queryModel->query();
    const QString fieldName = query->field(column).name();
    query->close();
    replaceOrderBy(query->sql(), fieldName);
    query->open();
}

// For the single line "SELECT * FROM T" and field DATA the result has four lines: the statement,
// the WHERE marker, the ORDER BY marker and ORDER BY "DATA". A second call with NOME finds the
// marker at index 2, cuts from there and appends again, so the list does not grow.
void replaceOrderBy(QStringList &sql, const QString &fieldName)
{
    const QString orderMarker = QString::fromLatin1(clausulaOrderBy);
    int marker = -1;
    // Index 0 is left out, because cutting at the first line would erase the entire statement.
    for (int i = int(sql.size()) - 1; i >= 1; --i)
        if (sql[i].contains(orderMarker)) {
            marker = i;
            break;
        }
    if (marker >= 0)
        sql.erase(sql.begin() + marker, sql.end());
    else
        sql << QString::fromLatin1(clausulaWhere);
    QString quoted = fieldName;
    // A quote inside a quoted SQL name is written twice: A"B becomes "A""B".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    sql << orderMarker << QStringLiteral("ORDER BY \"%1\"").arg(quoted);
}
