#pragma once

#include <QObject>

/// Every statement of the catalogue exists in each dialect with the same parameter names.
class CatalogueParityTest : public QObject
{
    Q_OBJECT
private slots:
    void sameStatementsAndParameters_data();
    void sameStatementsAndParameters();
};
