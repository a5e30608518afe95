#pragma once

#include "reports/core/ResultReconciliation.h"

#include <QRectF>
#include <QString>

#include <vector>

namespace platform::report {
class Band;
class Label;
class Line;
} // namespace platform::report

/// "Conciliação do resultado" as a report prints it under its "Resultado" line, on that line's
/// band: the title with both years over the amounts, then one row per printed line of the
/// reconciliation (ResultReconciliation::linhasImpressas) in the report's own amount columns.
/// The statement and the analysis each place one.
class ReconciliationSection
{
public:
    /// Where the section prints across its band (mm).
    struct Colunas
    {
        qreal bandWidth = 0;
        QRectF descricao;     ///< one row's caption (its top and height are the row's)
        QRectF valorAtual;    ///< this year's amount
        qreal siglaAtual = 0; ///< the left of its D/C
        QRectF valorAnterior;
        qreal siglaAnterior = 0;
        QRectF anoAtual; ///< the year over this year's amount and sign, from the section's top
        QRectF anoAnterior;
    };

    /// Builds the section's elements on `band`, hidden, from `top`; `nome` prefixes their names.
    void build(platform::report::Band &band, qreal top, const Colunas &colunas, const QString &nome);
    /// Shows `conciliacao` under the years (nothing: hides the section) and returns the height the
    /// band needs to hold it, or 0 when hidden.
    qreal show(const ResultReconciliation *conciliacao, const QString &ano, const QString &anoAnterior);

    /// How many names a line prints before "e mais N".
    static constexpr int nomesImpressos = 3;

private:
    struct Linha
    {
        platform::report::Label *descricao = nullptr;
        platform::report::Label *atual = nullptr;
        platform::report::Label *siglaAtual = nullptr;
        platform::report::Label *anterior = nullptr;
        platform::report::Label *siglaAnterior = nullptr;
    };
    std::vector<Linha> m_linhas;
    platform::report::Label *m_titulo = nullptr;
    platform::report::Label *m_anoAtual = nullptr;
    platform::report::Label *m_anoAnterior = nullptr;
    platform::report::Line *m_regra = nullptr;
    qreal m_top = 0;
};
