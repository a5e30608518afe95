#pragma once
// The statement's choices the benchmarks time.

#include "reports/core/IncomeStatementAction.h"
#include "reports/core/IncomeStatementChoices.h"

#include "platform/db/Query.h"

#include <QString>

namespace bench {

/// Company 1 of the open session with every branch it lists by default, every cost object, every
/// account, for `year`.
inline IncomeStatementChoices companyOneChoices(int year)
{
    IncomeStatementChoices choices;
    platform::db::Query companies;
    companies.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Empresa"));
    companies.open();
    for (companies.first(); !companies.eof(); companies.next())
        if (companies.fieldByName(QStringLiteral("Código")).asInteger() == 1)
            break;
    choices.empresa = EmpresaEscolhida::fromQuery(companies);
    platform::db::Query branches;
    choices.filiais = IncomeStatementAction::filiaisPadrao(branches, 1);
    choices.anoTexto = QString::number(year);
    choices.listarSemSaldo = true;
    return choices;
}

} // namespace bench
