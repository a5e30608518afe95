#pragma once

#include <QObject>

/// The generator's balance sums: equal to a plain per-key sum across the compactions that large
/// scales go through, in the order the rows are written, and refusing keys it cannot pack.
class BalanceBookTest : public QObject
{
    Q_OBJECT
private slots:
    void sumsPerKeyInKeyOrderAcrossCompactions();
    void keyOutOfRangeIsRefused_data();
    void keyOutOfRangeIsRefused();
};
