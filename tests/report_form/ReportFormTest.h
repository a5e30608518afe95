#pragma once

#include <QObject>

/// The report form driven as a user does: its widgets, the lookups, the preview, printing, and
/// what it refuses.
class ReportFormTest : public QObject
{
    Q_OBJECT

private slots:
    void formOpens();
    void leavingTheCompanyFillsBranches();
    void costObjectListEnablesChildren();
    void branchLookupAppendsTheChoice();
    void costObjectLookupByF3();
    void lookupStatementTakesTheCompanyAsInteger();
    void printButtonPrints();
    void previewShowsAndReleasesTheWindow();
    void refusedBranchMessageAndFocus();
    void badYearReachesTheErrorHandler();
    void outOfRangeYearTypedThenClickedRunsNothing();
    void failingPrinterIsSilent();
    void generationErrorOnPrintingIsReported();
    void userAllowedNoCompanyIsTold();
    void noCompanyChosenRunsNothing();
};
