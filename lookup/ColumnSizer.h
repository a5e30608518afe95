#pragma once

#include <QHash>
#include <QObject>

class QTableView;

namespace lookup {

/// Sizes a lookup grid's columns to their content every time its model is reset (titles
/// included, at most `widest` pixels each); the last column stretches to the grid's width. Widths the user
/// drags are kept, by column title, across refills of the same statement (a sort or a search) until forget().
class ColumnSizer : public QObject
{
    Q_OBJECT
public:
    /// `grid` has its model already.
    explicit ColumnSizer(QTableView *grid);

    /// Sizes the columns now.
    void fit();
    /// Drops the widths the user chose (a new statement).
    void forget() { m_userWidths.clear(); }

    static constexpr int widest = 400;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableView *m_grid;
    QHash<QString, int> m_userWidths;
    bool m_fitting = false;
    bool m_dragging = false; ///< a mouse button is down on the titles
};

} // namespace lookup
