#include "reports/core/ResultReconciliation.h"

#include "platform/db/Query.h"
#include "platform/format/Format.h"

#include <cmath>

using platform::db::Query;

std::int64_t ReconciliationAmounts::centavos(double valor)
{
    return std::llround(valor * 100.0);
}

ReconciliationAmounts ResultReconciliation::restante() const
{
    ReconciliationAmounts r = movimento;
    for (const Retirada &retirada : retiradas)
        r = r - retirada.valor;
    return r;
}

QString ResultReconciliation::descricaoMovimento() const
{
    return lancamentos ? QStringLiteral("Movimento das contas de resultado (lançamentos)")
                       : QStringLiteral("Movimento das contas de resultado (saldos)");
}

QString ResultReconciliation::descricao(Linha linha)
{
    switch (linha) {
    case Linha::Encerramento:
        return QStringLiteral("(−) Lançamentos de encerramento");
    case Linha::Filiais:
        return QStringLiteral("(−) Filiais não escolhidas");
    case Linha::Matriz:
        return QStringLiteral("(−) Sem filial, zerado pela regra da matriz");
    case Linha::ObjetosCusto:
        return QStringLiteral("(−) Objetos de custo não escolhidos");
    case Linha::GrupoContas:
        return QStringLiteral("(−) Contas fora do grupo de resultado");
    }
    return {};
}

QString ResultReconciliation::situacao() const
{
    return confere() ? QStringLiteral("Confere com o Resultado")
                     : QStringLiteral("Não confere com o Resultado");
}

QString ResultReconciliation::mensagemDivergencia(int ano) const
{
    const ReconciliationAmounts d = diferenca();
    const auto texto = [](std::int64_t centavos) {
        return platform::format::formatFloat(QStringLiteral(",0.00"), ReconciliationAmounts::valor(centavos));
    };
    QStringList anos;
    if (d.atual != 0)
        anos << QStringLiteral("%1: restante %2, Resultado %3, diferença %4")
                    .arg(QString::number(ano), texto(restante().atual), texto(resultado.atual), texto(d.atual));
    if (d.anterior != 0)
        anos << QStringLiteral("%1: restante %2, Resultado %3, diferença %4")
                    .arg(QString::number(ano - 1), texto(restante().anterior), texto(resultado.anterior),
                         texto(d.anterior));
    return QStringLiteral("A conciliação do resultado não confere (") + anos.join(QStringLiteral("; ")) +
           QStringLiteral(").");
}

QString ResultReconciliation::statement(Linha linha)
{
    switch (linha) {
    case Linha::Encerramento:
        return QStringLiteral("RelDemonstrativoResultadoAnual_ConciliacaoEncerramento");
    case Linha::Filiais:
        return QStringLiteral("RelDemonstrativoResultadoAnual_ConciliacaoFiliais");
    case Linha::Matriz:
        return QStringLiteral("RelDemonstrativoResultadoAnual_ConciliacaoMatriz");
    case Linha::ObjetosCusto:
        return QStringLiteral("RelDemonstrativoResultadoAnual_ConciliacaoObjetosCusto");
    case Linha::GrupoContas:
        return QStringLiteral("RelDemonstrativoResultadoAnual_ConciliacaoGrupoContas");
    }
    return {};
}

QStringList ResultReconciliation::statements()
{
    QStringList names{QStringLiteral("RelDemonstrativoResultadoAnual_ConciliacaoMovimento")};
    for (const Linha linha :
         {Linha::Encerramento, Linha::Filiais, Linha::Matriz, Linha::ObjetosCusto, Linha::GrupoContas})
        names << statement(linha);
    names << QStringLiteral("RelDemonstrativoResultadoAnual_ConciliacaoSaldoLancamento");
    return names;
}

namespace {

/// One figure of both years: the statement's single row, MOV_ANT and MOV, to the cent.
ReconciliationAmounts le(const QString &statement, const ResultReconciliation::Parametros &p,
                         const QString &databaseName)
{
    Query q;
    q.setDatabaseName(databaseName);
    q.loadStatement(statement);
    // Each statement names only the choices it reads.
    const auto bind = [&q](const char *name, const QVariant &value) {
        if (platform::db::Param *param = q.findParam(QString::fromLatin1(name)))
            param->setValue(value);
    };
    bind("P_CODIGO_EMPRESA", p.empresa);
    bind("ano", p.ano);
    bind("ano_ant", p.ano - 1);
    bind("DESCONSIDERA_ENCERRAMENTO", double(p.desconsiderarEncerramento ? 1 : 0));
    bind("VISUALIZA_MATRIZ", double(p.visualizaMatriz));
    bind("TODOS_OBJ_CUSTO", double(p.todosObjCusto));
    bind("INCLUIR_FILHOS", p.objetosFilhos ? QStringLiteral("S") : QStringLiteral("N"));
    q.open();
    ReconciliationAmounts r;
    if (!q.isEmpty()) {
        r.anterior = ReconciliationAmounts::centavos(q.fieldByName(QStringLiteral("MOV_ANT")).asFloat());
        r.atual = ReconciliationAmounts::centavos(q.fieldByName(QStringLiteral("MOV")).asFloat());
    }
    q.close();
    return r;
}

} // namespace

ReconciliationAmounts ResultReconciliation::lerFigura(const QString &statement, const Parametros &parametros,
                                                     const QString &databaseName)
{
    return le(statement, parametros, databaseName);
}

ResultReconciliation ResultReconciliation::ler(const Parametros &parametros, ReconciliationAmounts resultado,
                                               const QString &databaseName)
{
    ResultReconciliation r;
    r.lancamentos = parametros.desconsiderarEncerramento;
    r.resultado = resultado;
    r.movimento = le(QStringLiteral("RelDemonstrativoResultadoAnual_ConciliacaoMovimento"), parametros, databaseName);
    QList<Linha> linhas;
    if (parametros.desconsiderarEncerramento)
        linhas << Linha::Encerramento;
    linhas << Linha::Filiais << Linha::Matriz << Linha::ObjetosCusto;
    if (parametros.somenteResultado)
        linhas << Linha::GrupoContas;
    for (const Linha linha : linhas)
        r.retiradas.append({linha, le(statement(linha), parametros, databaseName)});
    r.saldosMenosLancamentos =
        le(QStringLiteral("RelDemonstrativoResultadoAnual_ConciliacaoSaldoLancamento"), parametros, databaseName);
    return r;
}
