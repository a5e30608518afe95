#pragma once

#include <QObject>

#include <memory>

class LookupFixture;
class TF_PesquisaGlobal2;

/// The second word-search lookup: what differs from the first, and the search itself against the
/// real server (case modes, hostile words), since this dialog never confirms by itself.
class PesquisaGlobal2Test : public QObject
{
    Q_OBJECT
public:
    PesquisaGlobal2Test();
    ~PesquisaGlobal2Test() override;

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void caseModes_data();
    void caseModes();
    void backslashIsALetter_data();
    void backslashIsALetter();
    void hostileWordsChangeNothingButTheLiteral_data();
    void hostileWordsChangeNothingButTheLiteral();
    void oneRowDoesNotConfirm();
    void enterInSearchPanelSearchesAndFocusesGrid();
    void rowidIsAnOrdinaryColumn();

private:
    int searchCount(const QString &sql, int caseMode, const QString &operador, const QString &word,
                    QList<int> *codes = nullptr);

    std::unique_ptr<LookupFixture> m_fixture;
    TF_PesquisaGlobal2 *m_dialog = nullptr;
};
