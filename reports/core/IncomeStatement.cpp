#include "reports/core/IncomeStatement.h"

#include "reports/core/IncomeStatementAction.h"

#include "reports/core/IncomeStatementColumns.h"

#include "platform/report/Report.h"

IncomeStatement::IncomeStatement(IncomeStatementLayout::Logotipo logotipo, QObject *parent)
    : QObject(parent), m_action(new IncomeStatementAction(this)),
      m_layout(new IncomeStatementLayout(std::move(logotipo), this))
{
    m_layout->setQuery(m_action->Q_Relatorio);
    // Each printed line records its classification: a point on a page names the line there.
    m_layout->ppRelatorio->detail().setKeyField(IncomeStatementColumns::Classificacao);
}

IncomeStatement::~IncomeStatement() = default;

const IncomeStatementResult &IncomeStatement::run(const IncomeStatementChoices &choices)
{
    m_result.reset();
    m_result = m_action->run(choices);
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
