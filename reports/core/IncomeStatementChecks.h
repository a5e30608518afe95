#pragma once

#include <QString>

namespace platform::db {
class Query;
}
struct IncomeStatementResult;

/// Checks of the report action around the report statement; each refusal throws
/// IncomeStatementRefusal with its message.
namespace IncomeStatementChecks {

/// The amount columns print up to fifteen digits before the decimal comma
/// (999.999.999.999.999,99, platform::money::Money::kMaxCents): what lies beyond is refused.

/// Before the report statement: runs Q_VerificaDados (the stored rows the statement will read)
/// for the company and the closing option, and refuses the first table that has rows the
/// statement cannot read, naming it, the number of bad rows and the first of them.
void verificaDados(platform::db::Query &Q_VerificaDados, const QString &codigoEmpresa,
                   bool desconsideraEncerramento);

/// Refuses an amount that cannot be printed (not finite, or beyond the largest amount), naming
/// the line and the year: `valor` as the server gave it.
[[noreturn]] void recusaValor(const QString &linha, int ano, double valor);
/// The refusal's words for the line of an account: "da conta 3.1 - Receita bruta".
QString linhaConta(const QString &classificacao, const QString &descricao);

/// After the report statement: sums each year's "Resultado" into the result, refusing a total
/// that cannot be printed.
void totaliza(IncomeStatementResult &result);

QString mensagemDados(const QString &tabela, qint64 linhas, const QString &motivo, const QString &primeira);
/// `linha` names the line: "da conta 3.1 - Receita bruta", "do \"Resultado\"".
QString mensagemValor(const QString &linha, int ano, double valor);

} // namespace IncomeStatementChecks
