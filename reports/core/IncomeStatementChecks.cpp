/*
 * Stops the report, by throwing, when its data cannot be read or an amount cannot be printed.
 * verificaDados belongs before the report statement and totaliza after it, once the lines are
 * loaded. Together with recusaValor they put their message into words first and end in recusa, the
 * one place that throws.
 */
#include "reports/core/IncomeStatementChecks.h"

#include "reports/core/IncomeStatementRefusal.h"
#include "reports/core/IncomeStatementResult.h"

#include "platform/db/Query.h"

#include <cmath>
#include <optional>

using platform::db::Query;

namespace IncomeStatementChecks {

namespace {

[[noreturn]] void recusa(const QString &message)
{
    throw IncomeStatementRefusal(message, IncomeStatementRefusal::Icon::Error,
                                 IncomeStatementRefusal::Focus::None);
}

// Not-a-number and the infinities get words of their own; other values show up to 15 significant
// digits, so 1e15 appears as "1e+15".
QString textoValor(double valor)
{
    if (std::isnan(valor))
        return QStringLiteral("NaN");
    if (std::isinf(valor))
        return valor > 0 ? QStringLiteral("+infinito") : QStringLiteral("-infinito");
    return QString::number(valor, 'g', 15);
}

} // namespace

QString mensagemDados(const QString &tabela, qint64 linhas, const QString &motivo, const QString &primeira)
{
    return QStringLiteral("O relatório não pode ser emitido: a tabela %1 tem %2 que o relatório não "
                          "consegue ler (%3). Primeira: %4.")
        .arg(tabela, linhas == 1 ? QStringLiteral("1 linha") : QStringLiteral("%1 linhas").arg(linhas),
             motivo, primeira);
}

// The year comes first in the sentence although it is the second parameter: "o valor de 2025 da
// conta 3.1 - Receita bruta (...)".
QString mensagemValor(const QString &linha, int ano, double valor)
{
    return QStringLiteral("O relatório não pode ser emitido: o valor de %1 %2 (%3) não pode ser "
                          "impresso; os valores vão até 999.999.999.999.999,99.")
        .arg(QString::number(ano), linha, textoValor(valor));
}

// Both parameters are bound before the query opens. No row means nothing to refuse; otherwise the
// first row alone makes the message. Its fields are copied out before the query closes, and the
// refusal is thrown last so that the query is not left open.
void verificaDados(Query &Q_VerificaDados, const QString &codigoEmpresa, bool desconsideraEncerramento)
{
    Q_VerificaDados.paramByName(QStringLiteral("P_CODIGO_EMPRESA")).setAsString(codigoEmpresa);
    Q_VerificaDados.paramByName(QStringLiteral("DESCONSIDERA_ENCERRAMENTO"))
        .setAsFloat(desconsideraEncerramento ? 1 : 0);
    Q_VerificaDados.open();
    if (Q_VerificaDados.isEmpty())
        return;
    Q_VerificaDados.first();
    const QString tabela = Q_VerificaDados.fieldByName(QStringLiteral("tabela")).asString();
    const qint64 linhas = Q_VerificaDados.fieldByName(QStringLiteral("linhas")).asLargeInt();
    const QString motivo = Q_VerificaDados.fieldByName(QStringLiteral("motivo")).asString();
    const QString primeira = Q_VerificaDados.fieldByName(QStringLiteral("primeira")).asString();
    Q_VerificaDados.close();
    recusa(mensagemDados(tabela, linhas, motivo, primeira));
}

void recusaValor(const QString &linha, int ano, double valor)
{
    recusa(mensagemValor(linha, ano, valor));
}

QString linhaConta(const QString &classificacao, const QString &descricao)
{
    return QStringLiteral("da conta %1 - %2").arg(classificacao, descricao);
}

// The current year goes first, so it is the one named when neither total can be held. Top-level
// lines alone enter the sum shown, since they already include the levels below. A refusal for the
// year before leaves totalAtual already set.
void totaliza(IncomeStatementResult &result)
{
    for (const bool anterior : {false, true}) {
        const std::optional<platform::money::Money> total =
            IncomeStatementResult::resultado(result.lines, anterior);
        if (!total) {
            // The message shows the sum as a double would hold it.
            double soma = 0;
            for (const IncomeStatementLine &line : result.lines)
                if (line.topLevel())
                    soma += (anterior ? line.anterior : line.atual).toDouble();
            recusa(mensagemValor(QStringLiteral("do \"Resultado\""),
                                 anterior ? result.anoAnterior : result.ano, soma));
        }
        (anterior ? result.totalAnterior : result.totalAtual) = *total;
    }
}

} // namespace IncomeStatementChecks
