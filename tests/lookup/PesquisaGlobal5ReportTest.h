#pragma once

#include <QObject>

#include <memory>

class LookupFixture;
class TF_PesquisaGlobal5Report;

/// The multi-select lookup on the demo's branches (one inactive) and cost objects: the state
/// filter, the ticks kept in the query's cache, the answers and the reset of its parameters.
class PesquisaGlobal5ReportTest : public QObject
{
    Q_OBJECT
public:
    PesquisaGlobal5ReportTest();
    ~PesquisaGlobal5ReportTest() override;

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void ativoRule_data();
    void ativoRule();
    void stateBoxesBothAndNeither();
    void inactiveOnlyConfirmsItsOneRow();
    void ticksAndMarkingButtons();
    void answers_data();
    void answers();
    void answerInResultSetOrderAfterResort();
    void cellColours();
    void parametersResetOnEveryWayOut_data();
    void parametersResetOnEveryWayOut();

private:
    std::unique_ptr<LookupFixture> m_fixture;
    TF_PesquisaGlobal5Report *m_dialog = nullptr;
};
