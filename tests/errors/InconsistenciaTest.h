/*
 * Declares the test slots; QTest pairs each _data slot with the test whose name it extends.
 */
#pragma once

#include <QObject>

class InconsistenciaTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void gridListsTheRecordedRows();
    void footerCountsRows_data();
    void footerCountsRows();
    void headerTexts_data();
    void headerTexts();
    void longReasonCutInGridWholeInPrintout();
    void printButtonPrints();
};
