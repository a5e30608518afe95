#pragma once

#include <QObject>

/// The demo and a scale database loaded into PostgreSQL by the generator's bulk load give the
/// same report rows as on SQLite, every amount to the last bit of its double.
class ServerParityTest : public QObject
{
    Q_OBJECT
private slots:
    void sameReportRows_data();
    void sameReportRows();
};
