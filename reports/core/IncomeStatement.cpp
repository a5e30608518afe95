#include "reports/core/IncomeStatement.h"

#include "reports/core/IncomeStatementAction.h"
#include "reports/core/IncomeStatementChoices.h"

#include "platform/report/Report.h"

#include <QSet>

IncomeStatement::IncomeStatement(IncomeStatementLayout::Logotipo logotipo, QObject *parent)
    : QObject(parent), m_action(new IncomeStatementAction(this)),
      m_layout(new IncomeStatementLayout(std::move(logotipo), this))
{
    // The statement's PDF carries bookmarks of its top-level lines and the lines right under them.
    m_layout->ppRelatorio->setOutline(
        [this](const QString &classificacao) -> std::optional<platform::report::OutlineHeading> {
            const auto found = m_marcadores.constFind(classificacao);
            if (found == m_marcadores.cend())
                return std::nullopt;
            return *found;
        });
}

IncomeStatement::~IncomeStatement() = default;

namespace {

/// The bookmarks of a run's lines: each top-level line, and under it the lines one segment deeper.
QHash<QString, platform::report::OutlineHeading> marcadores(const IncomeStatementResult &result)
{
    QHash<QString, platform::report::OutlineHeading> marks;
    QSet<QString> topo;
    for (const IncomeStatementLine &line : result.lines)
        if (line.topLevel())
            topo.insert(line.classificacao);
    for (const IncomeStatementLine &line : result.lines) {
        const QString titulo = line.classificacao + QStringLiteral(" - ") + line.descricao.trimmed();
        if (line.topLevel()) {
            marks.insert(line.classificacao, {titulo, 0});
            continue;
        }
        const qsizetype ponto = line.classificacao.lastIndexOf(u'.');
        if (ponto > 0 && topo.contains(line.classificacao.left(ponto)))
            marks.insert(line.classificacao, {titulo, 1});
    }
    return marks;
}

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
        result.conciliacao =
            ResultReconciliation::ler(result.parametros, resultado(result), m_imprimirConciliacao);
    m_result = std::move(result);
    m_marcadores = marcadores(*m_result);
    m_layout->show(*m_result);
    return *m_result;
}

const IncomeStatementResult &IncomeStatement::comConciliacao(bool informativo)
{
    // The informative line only for the printed section: it costs more than the rest together.
    if (!m_result->conciliacao) {
        m_result->conciliacao = ResultReconciliation::ler(m_result->parametros, resultado(*m_result), informativo);
        m_layout->show(*m_result);
    } else if (informativo && !m_result->conciliacao->saldosMenosLancamentos) {
        m_result->conciliacao->lerSaldosLancamentos(m_result->parametros);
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
