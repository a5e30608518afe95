/*
 * Qt Test runs initTestCase() once, init() before each test function and data row, and
 * cleanupTestCase() at the end. One fixture and one dialog are held for the whole run, so what a
 * test leaves in the dialog reaches the next one unless init() puts it back.
 */
#pragma once

#include <QObject>

#include <memory>

class LookupFixture;
class TF_PesquisaGlobal5;

/// The shared word-search lookup on the demo database, driven by real keys and clicks.
class PesquisaGlobal5Test : public QObject
{
    Q_OBJECT
public:
    PesquisaGlobal5Test();
    // Defined out of line because LookupFixture is only forward-declared here, and the unique_ptr
    // needs the complete type to delete it.
    ~PesquisaGlobal5Test() override;

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void singleMatchConfirmsAtOnce();
    void severalMatchesLeaveFirstCurrentAndFocusInSearchBox();
    void noMatchMovesFocusToEmptyGridAndConfirmsNull();
    void emptyWordMatchesEveryNonNullRow();
    void wordWithQuoteMatchedLiterally();
    void titleClickKeepsSearchAndSearchKeepsOrder();
    void initialOrderField();
    void rowidHiddenUnlistedButCounted();
    void hostileColumnNames();
    void singleStyleAfterWordSearch();
    void cancelReturnsNullEvenWithCurrentRow();
    void stateCarriesOverBetweenUses();
    void searchButtonFollowsSearchBox();
    void rejectedStatementRaisesBeforeShowing();
    void rejectedSearchReportedAndDialogStaysUsable();
    void resultFieldBeyondColumnsRaises();
    void markerTextInColumnNames();
    void columnsFitContentAndKeepDraggedWidths();
    void wordTooLongRefusedWithMessage_data();
    void wordTooLongRefusedWithMessage();

private:
    std::unique_ptr<LookupFixture> m_fixture;
    TF_PesquisaGlobal5 *m_dialog = nullptr;
};
