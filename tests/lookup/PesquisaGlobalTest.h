#pragma once

#include <QObject>

#include <memory>

class LookupFixture;
class TF_PesquisaGlobal;

/// The plain lookup on the demo database: the caller's statement with the bound search pattern,
/// the title-click ordering against the server, the keys and the kept results.
class PesquisaGlobalTest : public QObject
{
    Q_OBJECT
public:
    PesquisaGlobalTest();
    ~PesquisaGlobalTest() override;

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void patternModes_data();
    void patternModes();
    void searchBoxEmptyAtEveryShowing();
    void threeClicksOnOneTitle();
    void literalWithWhereCutAtFirstOccurrence_data();
    void literalWithWhereCutAtFirstOccurrence();
    void cancelKeepsResults();
    void keys();
    void plainPickListFeedsNothing();
    void wordTooLongRefusedWithMessage();
    void rejectedStatementReportedAndDialogUsable();

private:
    std::unique_ptr<LookupFixture> m_fixture;
    TF_PesquisaGlobal *m_dialog = nullptr;
};
