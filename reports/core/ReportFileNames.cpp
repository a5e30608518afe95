/*
 * Builds file names by joining three parts with hyphens: the report functions pick a fixed prefix,
 * a middle part and the year, and name() does the joining.
 */
#include "reports/core/ReportFileNames.h"

#include "reports/core/AccountLedger.h"
#include "reports/core/IncomeStatementResult.h"

#include "platform/output/FileNames.h"

namespace ReportFileNames {

QString name(const QString &relatorio, const QString &empresa, const QString &ano)
{
    using platform::output::fileNamePart;
    // Each part is converted by itself, so the two joining hyphens are added untouched.
    return fileNamePart(relatorio) + QLatin1Char('-') + fileNamePart(empresa) + QLatin1Char('-') +
           fileNamePart(ano);
}

QString demonstrativo(const IncomeStatementResult &result, bool conciliacao)
{
    return name(conciliacao ? QStringLiteral("Conciliacao") : QStringLiteral("DRE"),
                result.parametros.empresa, QString::number(result.ano));
}

QString analise(const IncomeStatementResult &result)
{
    return name(QStringLiteral("Analise"), result.parametros.empresa, QString::number(result.ano));
}

QString razao(const AccountLedgerResult &result)
{
    // The account's classification takes the place that the company has in the other names.
    return name(QStringLiteral("Razao"), result.classificacao, QString::number(result.ano));
}

} // namespace ReportFileNames
