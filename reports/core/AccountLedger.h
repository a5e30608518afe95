#pragma once

#include "reports/core/IncomeStatementResult.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

class IncomeStatement;
namespace platform::db {
class Query;
}

/// One posting item summed into a statement line.
struct AccountLedgerItem
{
    int ano = 0;
    QDate data;
    QString lancamento;    ///< the posting's number
    QString historico;     ///< the posting's history text
    QString classificacao; ///< the item's account
    QString descricao;
    QString filial;      ///< the branch's code ("0": the head office)
    QString objetoCusto; ///< empty when the item has none
    platform::money::Money valor; ///< signed: debit positive, credit negative

    /// "D", "C", or "0" for nothing.
    QString sigla() const { return valor.letter(platform::money::Money::Zero::Digit); }
};

/// The tie-out of one year: the line's figure in the statement against the items listed.
struct AccountLedgerTieOut
{
    int ano = 0;
    platform::money::Money demonstrativo; ///< the line's amount as the statement printed it
    platform::money::Money lancamentos;   ///< the sum of the year's items
    int itens = 0;

    /// The statement's figure less the items' sum.
    platform::money::Money diferenca() const;
    bool confere() const { return diferenca().isZero(); }
};

/// The items of one account of the line in one year, and their sum.
struct AccountLedgerSubtotal
{
    int ano = 0;
    QString classificacao;
    QString descricao;
    platform::money::Money total;
    int itens = 0;

    /// "3.1.01 - Vendas"
    QString conta() const { return classificacao + QStringLiteral(" - ") + descricao; }
};

/// What a drill-down produced: the statement's header and choices, the line, its items (the
/// chosen year first, then the year before; each by account, then in date and posting order),
/// each account's subtotal per year and each year's tie-out.
struct AccountLedgerResult
{
    IncomeStatementHeader header;
    int ano = 0;
    int anoAnterior = 0;
    QString classificacao;
    QString descricao;
    /// The statement read balances ("Desconsiderar Encerramento Exercício" clear): a difference
    /// is one between the balances and the postings.
    bool saldos = true;
    QList<AccountLedgerItem> itens;
    /// Per year (the chosen one first) and account, in the items' order.
    QList<AccountLedgerSubtotal> contas;
    AccountLedgerTieOut atual;
    AccountLedgerTieOut anterior;

    /// The words of a difference: a finding about the data, not a fault of the report.
    static QString mensagemDiferenca();
    /// "3.1 - Receitas"
    QString conta() const { return classificacao + QStringLiteral(" - ") + descricao; }
    /// Items of accounts under the line's own: the ledger groups them by account.
    bool porConta() const;
    /// The subtotal of account `classificacao` in year `ano`, or nullptr.
    const AccountLedgerSubtotal *subtotal(int ano, const QString &classificacao) const;
};

/// "Razão da Conta": the posting items summed into one line of a statement run, with the run's
/// own choices (its report statement's parameters and what the run staged in the session's key
/// table), so that it runs right after the statement's run in the same session.
class AccountLedger : public QObject
{
    Q_OBJECT
public:
    static const QString title;

    explicit AccountLedger(QObject *parent = nullptr);
    ~AccountLedger() override;

    /// The items of the line classified `classificacao` in the last run of `statement`. Throws
    /// IncomeStatementRefusal when the statement has no such line (or has not run), and server
    /// errors as platform::db::DatabaseError.
    AccountLedgerResult run(const IncomeStatement &statement, const QString &classificacao);

    /// The refusal of a classification that is no line of the statement.
    static QString mensagemLinha(const QString &classificacao);

    /// Q_Razao, the drill-down's statement.
    platform::db::Query *Q_Razao = nullptr;
};
