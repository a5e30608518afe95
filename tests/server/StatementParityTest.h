#pragma once

#include <QObject>

/// The demo and a scale database loaded into PostgreSQL by the generator's bulk load give the
/// same rows as on SQLite: the report statement's and the drill-down's every column (amounts to
/// the last bit of their double), and each reconciliation figure to the cent.
class StatementParityTest : public QObject
{
    Q_OBJECT
private slots:
    void sameRows_data();
    void sameRows();
};
