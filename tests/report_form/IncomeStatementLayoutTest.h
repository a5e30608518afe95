#pragma once

#include <QObject>

/// The statement's layout: the pages it prints from the fixture's figures (header, cover, lines,
/// the "Resultado" line), its totals and spacing, and the logo loads.
class IncomeStatementLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void footerTotal_data();
    void footerTotal();
    void reportPages();
    void coverPage();
    void totalsRestartEveryGeneration();
    void lineSpacingByLevel();
    void logoTriedOnceEach();
};
