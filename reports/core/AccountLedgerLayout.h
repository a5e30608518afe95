#pragma once

#include "reports/core/IncomeStatementLayout.h"
#include "reports/core/LandscapeFrame.h"

#include "platform/money/Money.h"

#include <QList>
#include <QObject>

namespace platform::report {
class Band;
class CheckBox;
class DataText;
class Element;
class Image;
class Label;
class Memo;
class Report;
} // namespace platform::report
struct AccountLedgerResult;
struct AccountLedgerSubtotal;

/// "Razão da Conta" on A4 landscape: the statement's header, options and footer, the line's
/// account, then for the chosen year and the year before each posting item (date, posting, history,
/// account, branch, cost object, amount with its D/C) with a subtotal per year, under a heading and
/// with a subtotal per account where the line has sub-accounts, and at the end the
/// tie-out of each year against the statement, a difference in red. The rows come from the
/// drill-down's result; nothing here reads the database.
class AccountLedgerLayout : public QObject
{
    Q_OBJECT
public:
    explicit AccountLedgerLayout(IncomeStatementLayout::Logotipo logotipo = {}, QObject *parent = nullptr);
    ~AccountLedgerLayout() override;

    void fill(const AccountLedgerResult &result);

    /// An amount as the statement prints it, without its sign: thousands separators, two decimals.
    static QString valor(platform::money::Money amount);
    /// "D" above zero, "C" below, "0" at zero.
    static QString sigla(platform::money::Money amount);
    /// The text beside a year's difference: empty when the year ties out.
    static QString aviso(const AccountLedgerResult &result, bool anoAnterior);

    platform::report::Report *report = nullptr;

private:
    void buildPageHeader();
    void buildGroups();
    void buildDetail();
    void buildPageFooter();
    void detailBeforePrint();
    void yearFooterBeforePrint();
    /// The account group the pipeline stands in, when the ledger groups by account.
    const AccountLedgerSubtotal *contaAtual() const;

    IncomeStatementLayout::Logotipo m_logotipo;
    const AccountLedgerResult *m_result = nullptr;
    LandscapeFrame frame;
    platform::report::Label *conta = nullptr;

    platform::report::Band *detail = nullptr;
    QList<platform::report::Element *> detailItems; ///< what a posting item prints
    platform::report::Label *semLancamentos = nullptr;

    platform::report::Label *anoTitulo = nullptr;
    platform::report::Label *subtotalTexto = nullptr;
    platform::report::Label *subtotalValor = nullptr;
    platform::report::Label *subtotalSigla = nullptr;

    platform::report::Label *contaTitulo = nullptr;
    platform::report::Label *contaTotalTexto = nullptr;
    platform::report::Label *contaTotalValor = nullptr;
    platform::report::Label *contaTotalSigla = nullptr;

    /// The tie-out, per year: year, statement, its sign, items, their sign, difference, its sign, words.
    QList<QList<platform::report::Label *>> conferencia;
};
