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
/// (999.999.999.999.999,99): a magnitude must stay below this bound. In double precision the
/// largest such amount is 999.999.999.999.999,875; 999.999.999.999.999,99 itself rounds to it.
inline constexpr double kLimiteValor = 1e15;

/// Before the report statement: runs Q_VerificaDados (the stored rows the statement will read)
/// for the company and the closing option, and refuses the first table that has rows the
/// statement cannot read, naming it, the number of bad rows and the first of them.
void verificaDados(platform::db::Query &Q_VerificaDados, const QString &codigoEmpresa,
                   bool desconsideraEncerramento);

/// After the report statement: refuses an amount of a line, or a total of the result line, that
/// cannot be printed (not finite, or not below kLimiteValor), naming the account and the year.
void verificaValores(const IncomeStatementResult &result);

QString mensagemDados(const QString &tabela, qint64 linhas, const QString &motivo, const QString &primeira);
/// `linha` names the line: "da conta 3.1 - Receita bruta", "do \"Resultado\"".
QString mensagemValor(const QString &linha, int ano, double valor);

} // namespace IncomeStatementChecks
