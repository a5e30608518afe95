#pragma once

#include <QString>

struct AccountLedgerResult;
struct IncomeStatementResult;

/// The names the save dialogs propose for a report's files, without folder or suffix: the
/// report, the company's code and the year, as the batch names its files ("DRE-1-2024").
namespace ReportFileNames {

/// "<relatorio>-<empresa>-<ano>", each part fit for a file name.
QString name(const QString &relatorio, const QString &empresa, const QString &ano);
/// "DRE-<empresa>-<ano>"; with the reconciliation section, "Conciliacao-<empresa>-<ano>".
QString demonstrativo(const IncomeStatementResult &result, bool conciliacao);
/// "Analise-<empresa>-<ano>"
QString analise(const IncomeStatementResult &result);
/// "Razao-<classificação>-<ano>"
QString razao(const AccountLedgerResult &result);

} // namespace ReportFileNames
