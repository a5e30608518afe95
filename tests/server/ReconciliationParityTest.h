#pragma once

#include <QObject>

/// Every statement of "Conciliação do resultado" gives the same figures, to the cent, on the
/// demo and on a scale database loaded into PostgreSQL by the generator's bulk load as on SQLite.
class ReconciliationParityTest : public QObject
{
    Q_OBJECT
private slots:
    void sameFigures_data();
    void sameFigures();
};
