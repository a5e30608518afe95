#pragma once

#include "reports/core/IncomeStatementParameters.h"

#include <QString>
#include <QStringList>

/// The names of what "Filiais não escolhidas" and "Objetos de custo não escolhidos" took away,
/// from the run's choices and the catalogue's lists of the company's branches and of the cost
/// objects (the lookups' statements): the lines name what the run left out, not what moved.
namespace ResultReconciliationNames {

/// The head company's active branches the run did not choose, "5 – Alfa Filial Sul", in code
/// order; the head office too when no branch was chosen (its rows then go as well).
QStringList filiais(const IncomeStatementParameters &parametros,
                    const QString &databaseName = QStringLiteral("Data_Base"));
/// The cost objects the run did not choose, "30 – Fábrica", after the rows without one; with the
/// chosen ones' descendants included, the rule instead ("todos fora de 20 – Loja e seus
/// filhos"), as the lists do not give the tree. Nothing when every cost object was chosen.
QStringList objetosCusto(const IncomeStatementParameters &parametros,
                         const QString &databaseName = QStringLiteral("Data_Base"));

/// The lookup statement of a company's branches (0: every company's), its code put in the text.
QString statementPesquisaFilial(qint64 codigoEmpresa, const QString &databaseName = QStringLiteral("Data_Base"));

/// The first `limite` names joined, and "e mais N" for the rest: "a, b e mais 4".
QString resumo(const QStringList &nomes, int limite);

} // namespace ResultReconciliationNames
