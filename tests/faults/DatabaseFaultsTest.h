#pragma once

#include "support/TestServer.h"

#include <QObject>

#include <memory>

/// Database files that go bad: damaged, truncated or emptied before a front end opens them, and
/// locked by another process or made unreadable between staging the keys and the report.
class DatabaseFaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void damagedFileGivenToAFrontEnd_data();
    void damagedFileGivenToAFrontEnd();
    void fileFailsBetweenStagingAndReport_data();
    void fileFailsBetweenStagingAndReport();
    void batchNamesWhatIsWrongWithTheFiles_data();
    void batchNamesWhatIsWrongWithTheFiles();
    void batchNamesTheServerThatRefuses();
    void readOnlyCopyIsRead();

private:
    std::unique_ptr<testserver::TestServer> m_demo; ///< the demo database, for its error translations
};
