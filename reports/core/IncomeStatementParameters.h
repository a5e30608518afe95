#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

namespace platform::db {
class Query;
}

/// A statement's parameter name and the value it takes.
using StatementValue = QPair<QString, QVariant>;
using StatementValues = QList<StatementValue>;

/// What a run of the statement chose, as its statements receive it: read once from the choices
/// and what the run derived (the year, the head office among the branches, every cost object),
/// and then bound to the report statement, the drill-down and the reconciliation alike.
struct IncomeStatementParameters
{
    QString empresa; ///< the company code as the report statement receives it
    int ano = 0;
    /// "The year before": the statements' second column.
    int anoAnterior() const { return ano - 1; }
    bool listarSemSaldo = true;
    bool desconsiderarEncerramento = false;
    bool somenteResultado = false;
    bool objetosFilhos = true;
    int visualizaMatriz = 0; ///< 1 when the head office is among the branches
    int todosObjCusto = 1;   ///< 1 when no cost object was listed

    // What the run staged in the key table (bound to no statement): the reconciliation names what
    // they leave out.
    double empresaMatriz = 0;  ///< the head company, whose branches the lines name
    QList<double> filiais;     ///< the branch codes of the accepted lines, in their order
    QList<double> objetosCusto; ///< the cost-object codes of the accepted lines

    /// The year a choice's text names, a whole number as the form reads it; nothing when the
    /// text is no whole number.
    static std::optional<int> anoDe(const QString &anoTexto);

    /// Every value of the run under the name the catalogue's statements give it.
    StatementValues values() const;

    /// Binds the run to `q`, a statement of the catalogue that reads some of the run's choices,
    /// and `extra` (a value of the statement's own, such as the drill-down's account): the run's
    /// values that `q` names, and every one of `extra`. Throws as bind() does.
    void bindTo(platform::db::Query &q, const StatementValues &extra = {}) const;

    /// The one strict binding: every parameter of `q` takes its value from `values`, and every
    /// value names a parameter of `q` (names without regard to case, as the statements spell
    /// them). Throws platform::db::DatabaseError, naming the parameter or the value, when a
    /// parameter has no value or a value has no parameter; `q` is then left as it was.
    static void bind(platform::db::Query &q, const StatementValues &values);

    bool operator==(const IncomeStatementParameters &) const = default;
};
