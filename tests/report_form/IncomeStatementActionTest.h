#pragma once

#include <QObject>

/// The statement's action: what it stages in KORVA.CLAUSULA_IN for the choices, the captions it
/// gives, and the choices it refuses (with the message, the icon and the choice to fix).
class IncomeStatementActionTest : public QObject
{
    Q_OBJECT

private slots:
    void branchStaging_data();
    void branchStaging();
    void costObjectCaption_data();
    void costObjectCaption();
    void childCostObjects_data();
    void childCostObjects();
    void refusals_data();
    void refusals();
    void yearRangeBoundsAccepted_data();
    void yearRangeBoundsAccepted();
    void badYear();
    void notANumberLine();
    void nextActionEmptiesKeysFirst();
    void closingOfEitherYearAllowsDisregardingIt_data();
    void closingOfEitherYearAllowsDisregardingIt();
};
