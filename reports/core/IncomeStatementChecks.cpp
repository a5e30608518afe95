#include "reports/core/IncomeStatementChecks.h"

#include "reports/core/IncomeStatementRefusal.h"
#include "reports/core/IncomeStatementResult.h"

#include "platform/db/Query.h"

#include <cmath>

using platform::db::Query;

namespace IncomeStatementChecks {

namespace {

[[noreturn]] void recusa(const QString &message)
{
    throw IncomeStatementRefusal(message, IncomeStatementRefusal::Icon::Error,
                                 IncomeStatementRefusal::Focus::None);
}

bool imprimivel(double valor)
{
    return std::isfinite(valor) && std::abs(valor) < kLimiteValor;
}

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

QString mensagemValor(const QString &linha, int ano, double valor)
{
    return QStringLiteral("O relatório não pode ser emitido: o valor de %1 %2 (%3) não pode ser "
                          "impresso; os valores vão até 999.999.999.999.999,99.")
        .arg(QString::number(ano), linha, textoValor(valor));
}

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

void verificaValores(const IncomeStatementResult &result)
{
    // A figure too large rolls up into every level above its account: the deepest line that
    // cannot be printed names the account it comes from.
    const int ano = result.ano;
    const IncomeStatementLine *pior = nullptr;
    for (const IncomeStatementLine &line : result.lines)
        if ((!imprimivel(line.atual) || !imprimivel(line.anterior)) && (!pior || line.nivel > pior->nivel))
            pior = &line;
    if (pior) {
        const QString conta = QStringLiteral("da conta %1 - %2").arg(pior->classificacao, pior->descricao);
        if (!imprimivel(pior->atual))
            recusa(mensagemValor(conta, ano, pior->atual));
        recusa(mensagemValor(conta, ano - 1, pior->anterior));
    }
    if (!imprimivel(result.totalAtual))
        recusa(mensagemValor(QStringLiteral("do \"Resultado\""), ano, result.totalAtual));
    if (!imprimivel(result.totalAnterior))
        recusa(mensagemValor(QStringLiteral("do \"Resultado\""), ano - 1, result.totalAnterior));
}

} // namespace IncomeStatementChecks
