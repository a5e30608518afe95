#include "reports/core/IncomeStatement.h"

#include "reports/core/IncomeStatementAction.h"
#include "reports/core/IncomeStatementChoices.h"

#include "platform/report/Report.h"

IncomeStatement::IncomeStatement(IncomeStatementLayout::Logotipo logotipo, QObject *parent)
    : QObject(parent), m_action(new IncomeStatementAction(this)),
      m_layout(new IncomeStatementLayout(std::move(logotipo), this))
{
}

IncomeStatement::~IncomeStatement() = default;

namespace {

/// The statement's "Resultado" of both years, to the cent.
ReconciliationAmounts resultado(const IncomeStatementResult &result)
{
    return ReconciliationAmounts::of(result.totalAtual, result.totalAnterior);
}

} // namespace

const IncomeStatementResult &IncomeStatement::run(const IncomeStatementChoices &choices)
{
    m_result.reset();
    IncomeStatementResult result = m_action->run(choices);
    // Read while the run's branches and cost objects are still staged in the session.
    if (m_lerConciliacao || m_imprimirConciliacao)
        result.conciliacao = ResultReconciliation::ler(result.parametros, resultado(result));
    m_result = std::move(result);
    m_layout->show(*m_result);
    return *m_result;
}

const IncomeStatementResult &IncomeStatement::comConciliacao()
{
    if (!m_result->conciliacao) {
        m_result->conciliacao = ResultReconciliation::ler(m_result->parametros, resultado(*m_result));
        m_layout->show(*m_result);
    }
    return *m_result;
}

void IncomeStatement::setImprimirConciliacao(bool imprimir)
{
    m_imprimirConciliacao = imprimir;
    m_layout->setConciliacao(imprimir);
    if (imprimir && hasResult())
        comConciliacao();
}

platform::db::Query &IncomeStatement::query() const
{
    return *m_action->Q_Relatorio;
}

platform::report::Report &IncomeStatement::report() const
{
    return *m_layout->ppRelatorio;
}
