#pragma once

#include "EmptyServerFixture.h"

#include <QObject>

#include <memory>

/// The statements that PKG_CONTA_CONTABIL_POSSUI_FILHOS and _QUANTIDADE_METRICA_DRE keep per
/// session: the connection still closes (Qt's driver and the bare library), rows written after a
/// first call are seen, and a statement that failed is prepared again. Called once per row of
/// a statement, the quantity is still each account's own, and a second run of the same
/// statement sees rows written between the runs.
class KeptStatementsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void qtConnectionClosesAfterUse();
    void bareConnectionClosesAndReleasesTheSession_data();
    void bareConnectionClosesAndReleasesTheSession();
    void laterRowsAreSeen();
    void failedStatementIsPreparedAgain();
    void quantitiesPerRowFollowTheRows();

private:
    std::unique_ptr<EmptyServerFixture> m_fixture;
};
