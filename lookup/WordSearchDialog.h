#pragma once

#include "lookup/SearchStatement.h"
#include "lookup/pgStyle.h"

#include <QDialog>
#include <QVariant>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;

namespace platform::db {
class DataSource;
class Query;
} // namespace platform::db

namespace lookup {

class MenuKeyDispatcher;

/// What the word-search lookups share: the query over the caller's statement, the grid, the
/// search controls and menus, and the search and sort steps. Each dialog lays the components out
/// and binds its own handlers.
class WordSearchDialog : public QDialog
{
    Q_OBJECT
public:
    explicit WordSearchDialog(QWidget *parent = nullptr);
    ~WordSearchDialog() override;

    platform::db::Query *Query;
    platform::db::DataSource *DataSource1;
    QComboBox *ComboBox1; ///< search column
    QComboBox *ComboBox2; ///< operator
    QLineEdit *Word_Search;
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;
    QTableView *DBGrid1;
    QMenu *PopupMenu1;
    QAction *Pesquisar1;
    QAction *N1;
    QAction *OK1;
    QAction *Cancela1;
    QMenu *PopupMenu2;
    QAction *Localizar1;

    /// The case mode the radio buttons choose.
    CaseMode caseMode() const;

protected:
    /// Closes the query and rebuilds the statement around `sql`, then opens it (a server error
    /// propagates).
    void openStatement(const QString &sql, const QString &orderField);
    /// Fills ComboBox1 with the result's field names.
    QStringList fillColumns();
    /// Replaces the search condition from the controls and reopens the query, under the hourglass.
    void search();
    /// Orders by the field of grid column `column` (always ascending) and reopens the query.
    void sortBy(int column);
    /// Value of field `resultField` (1-based) of the current row; null when there is no row.
    QVariant currentValue(int resultField);
    void setOperators(const QStringList &operators);
    MenuKeyDispatcher *Keys;
};

} // namespace lookup
