#pragma once

#include <QObject>

/// The title-click ordering as text in, text out: the cutting rule, the alternating direction
/// and the quoting of the column, with a randomized check of the quoting.
class OrdenarPorColunaTest : public QObject
{
    Q_OBJECT

private slots:
    void cutting_data();
    void cutting();
    void directionAlternates();
    void randomStatementsNeverHoldTheColumnUnquoted();
};
