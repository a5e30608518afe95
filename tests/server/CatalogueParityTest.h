#pragma once

#include <QObject>

/// Every statement and every fragment of the catalogue exists in each dialect with the same
/// parameter names; every fragment is used; markers expand, and a wrong one is refused.
class CatalogueParityTest : public QObject
{
    Q_OBJECT
private slots:
    void sameStatementsAndParameters_data();
    void sameStatementsAndParameters();
    void sameFragmentsAndParameters_data();
    void sameFragmentsAndParameters();
    void expandsMarkers_data();
    void expandsMarkers();
};
