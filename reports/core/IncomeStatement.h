#pragma once

#include "reports/core/IncomeStatementLayout.h"
#include "reports/core/IncomeStatementResult.h"

#include "platform/report/PdfOutline.h"

#include <QHash>
#include <QObject>

#include <optional>

namespace platform::db {
class Query;
}
namespace platform::report {
class Report;
}
struct IncomeStatementChoices;
class IncomeStatementAction;

/// One annual income statement: the report action, its report statement and the layout that
/// prints it, wired once. Each run checks and stages the choices, opens the statement, fills the
/// layout and keeps what it produced; the parameter form, the batch front end and the exports all
/// read that result.
class IncomeStatement : public QObject
{
    Q_OBJECT
public:
    explicit IncomeStatement(IncomeStatementLayout::Logotipo logotipo = {}, QObject *parent = nullptr);
    ~IncomeStatement() override;

    /// Runs the statement for `choices`. Throws as IncomeStatementAction::run does (a refusal, a
    /// year that is no number, a server error); the result of an earlier run is then dropped.
    const IncomeStatementResult &run(const IncomeStatementChoices &choices);

    /// Whether each run also reads "Conciliação do resultado" (off: the statement costs what it
    /// always did; printing the section reads it all the same).
    void setConciliacao(bool ler) { m_lerConciliacao = ler; }
    /// Prints "Conciliação do resultado" after the "Resultado" line from the next generation on;
    /// each run then reads it, and a run already made reads it now (as comConciliacao()).
    void setImprimirConciliacao(bool imprimir);
    bool imprimirConciliacao() const { return m_imprimirConciliacao; }
    /// The last run's result with its reconciliation, read now when the run did not (its branches
    /// and cost objects must still be staged in the session) and handed to the layout; its
    /// informative line only while the section is printed. Only while
    /// hasResult(); throws as run() does on a server error.
    const IncomeStatementResult &comConciliacao() { return comConciliacao(m_imprimirConciliacao); }
    /// The same, with its informative line when `informativo` (the section another report prints).
    const IncomeStatementResult &comConciliacao(bool informativo);

    /// Whether a run has succeeded since the last one that failed.
    bool hasResult() const { return m_result.has_value(); }
    /// The last successful run's result; only while hasResult().
    const IncomeStatementResult &result() const { return *m_result; }

    IncomeStatementAction &action() const { return *m_action; }
    IncomeStatementLayout &layout() const { return *m_layout; }
    /// Q_Relatorio, the report statement each run reads (closed once read).
    platform::db::Query &query() const;
    /// ppRelatorio.
    platform::report::Report &report() const;

private:
    IncomeStatementAction *m_action = nullptr;
    IncomeStatementLayout *m_layout = nullptr;
    std::optional<IncomeStatementResult> m_result;
    /// The PDF's bookmarks of the last run: its top-level lines and the lines right under them.
    QHash<QString, platform::report::OutlineHeading> m_marcadores;
    bool m_lerConciliacao = false;
    bool m_imprimirConciliacao = false;
};
