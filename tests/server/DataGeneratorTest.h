#pragma once

#include <QObject>
#include <QTemporaryDir>

/// The demo data generator: reproducible output, the facts the report's options rely on, and
/// no half-written output when the folder cannot be written.
class DataGeneratorTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sameSeedGivesSameData();
    void demoCompaniesAndBranches();
    void demoChartAndMetrics();
    void demoMovement();
    void demoClosingOnlyForTheEarlierYear();
    void demoEndsWithTheLastMonth();
    void lastFullMonthBeforeToday_data();
    void lastFullMonthBeforeToday();
    void demoPermissionsAndMessages();
    void demoInconsistencies();
    void scaleMultipliesRows();
    void unwritableFolderLeavesNothing_data();
    void unwritableFolderLeavesNothing();
    void rerunReplacesFiles();

private:
    QTemporaryDir m_dir;
    QString m_demo;
};
