#include "reports/core/IncomeStatement.h"

#include "reports/core/IncomeStatementAction.h"
#include "reports/core/IncomeStatementChoices.h"

#include "platform/report/Report.h"

IncomeStatement::IncomeStatement(IncomeStatementLayout::Logotipo logotipo, QObject *parent)
    : QObject(parent), m_action(new IncomeStatementAction(this)),
      m_layout(new IncomeStatementLayout(std::move(logotipo), this))
{
    m_layout->setQuery(m_action->Q_Relatorio);
}

IncomeStatement::~IncomeStatement() = default;

const IncomeStatementResult &IncomeStatement::run(const IncomeStatementChoices &choices)
{
    m_result.reset();
    IncomeStatementResult result = m_action->run(choices);
    // Read while the run's branches and cost objects are still staged in the session.
    result.conciliacao = ResultReconciliation::ler(
        {choices.empresa.codigoTexto, m_action->ano(), choices.desconsiderarEncerramento,
         choices.somenteResultado, choices.objetosFilhos, m_action->visualizaMatriz(), m_action->todosObjCusto()},
        {ReconciliationAmounts::centavos(result.totalAtual), ReconciliationAmounts::centavos(result.totalAnterior)});
    m_result = std::move(result);
    m_layout->show(*m_result);
    return *m_result;
}

platform::db::Query &IncomeStatement::query() const
{
    return *m_action->Q_Relatorio;
}

platform::report::Report &IncomeStatement::report() const
{
    return *m_layout->ppRelatorio;
}
