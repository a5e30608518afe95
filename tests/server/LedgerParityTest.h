#pragma once

#include <QObject>

/// The demo and a scale database loaded into PostgreSQL by the generator's bulk load give the
/// same drill-down rows ("Razão da Conta") as on SQLite: every posting item, in the same order,
/// every amount to the last bit of its double.
class LedgerParityTest : public QObject
{
    Q_OBJECT
private slots:
    void sameLedgerRows_data();
    void sameLedgerRows();
};
