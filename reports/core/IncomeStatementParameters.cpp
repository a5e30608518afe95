/*
 * Turns the choices of a run into named values and binds them to the statements that use them.
 * values() lists them all, bindTo() keeps those a statement names and adds the statement's own,
 * and bind() checks names in both directions. The checks come before the first value is set, so a
 * mismatch changes nothing in the query.
 */
#include "reports/core/IncomeStatementParameters.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/format/Format.h"

namespace {

QString sn(bool value)
{
    return value ? QStringLiteral("S") : QStringLiteral("N");
}

} // namespace

// "2025" gives 2025 and "20x5" gives nothing; errors other than a failed conversion pass through.
std::optional<int> IncomeStatementParameters::anoDe(const QString &anoTexto)
{
    try {
        return platform::format::strToInt(anoTexto);
    } catch (const platform::ConvertError &) {
        return std::nullopt;
    }
}

// Flags go out in two forms, as "S"/"N" or as 1/0, and the form belongs to the parameter.
StatementValues IncomeStatementParameters::values() const
{
    return {{QStringLiteral("P_CODIGO_EMPRESA"), empresa},
            {QStringLiteral("ano"), qint64(ano)},
            {QStringLiteral("ano_ant"), qint64(anoAnterior())},
            {QStringLiteral("TODOS_OBJ_CUSTO"), double(todosObjCusto)},
            {QStringLiteral("DESCONSIDERA_ENCERRAMENTO"), double(desconsiderarEncerramento ? 1 : 0)},
            {QStringLiteral("ZERO"), sn(listarSemSaldo)},
            {QStringLiteral("INCLUIR_FILHOS"), sn(objetosFilhos)},
            {QStringLiteral("VISUALIZA_MATRIZ"), double(visualizaMatriz)},
            {QStringLiteral("CONTA_RESULTADO"), sn(somenteResultado)}};
}

void IncomeStatementParameters::bindTo(platform::db::Query &q, const StatementValues &extra) const
{
    StatementValues chosen;
    // Only the run's own values are filtered; an unknown name in `extra` reaches bind() and
    // throws.
    for (const StatementValue &value : values())
        if (q.findParam(value.first))
            chosen << value;
    bind(q, chosen + extra);
}

void IncomeStatementParameters::bind(platform::db::Query &q, const StatementValues &values)
{
    const QStringList names = q.paramNames();
    const auto named = [](const StatementValues &list, const QString &name) {
        for (const StatementValue &value : list)
            if (value.first.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (const StatementValue &value : values)
        if (!q.findParam(value.first))
            throw platform::db::DatabaseError(
                QStringLiteral("O comando %1 não tem o parâmetro '%2'.").arg(q.objectName(), value.first));
    for (const QString &name : names)
        if (!named(values, name))
            throw platform::db::DatabaseError(
                QStringLiteral("O parâmetro '%1' do comando %2 não tem valor.").arg(name, q.objectName()));
    // A name given twice passes the checks, and the later value, from `extra`, stays.
    for (const StatementValue &value : values)
        q.paramByName(value.first).setValue(value.second);
}
