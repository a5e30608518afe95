#include "reports/core/ResultReconciliation.h"

#include "reports/core/IncomeStatementChecks.h"
#include "reports/core/IncomeStatementRefusal.h"

#include "platform/db/FieldTypes.h"
#include "platform/db/Query.h"
#include "platform/format/Format.h"

using platform::db::Query;

std::int64_t ReconciliationAmounts::centavos(double valor)
{
    const std::optional<platform::money::Money> money = platform::money::Money::fromDouble(valor);
    return money ? money->cents() : 0;
}

QString ReconciliationAmounts::texto(std::int64_t centavos)
{
    const platform::format::FormatSettings &fs = platform::format::settings();
    return platform::money::Money::fromCents(centavos)
        .value_or(platform::money::Money())
        .magnitudeText(fs.decimalSeparator, fs.thousandSeparator);
}

QString ReconciliationAmounts::sigla(std::int64_t centavos)
{
    return platform::money::Money::fromCents(centavos)
        .value_or(platform::money::Money())
        .letter(platform::money::Money::Zero::Blank);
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
    // Signed, as the message has no D/C.
    const auto texto = [](std::int64_t centavos) {
        const platform::format::FormatSettings &fs = platform::format::settings();
        return platform::money::Money::fromCents(centavos)
            .value_or(platform::money::Money())
            .text(fs.decimalSeparator, fs.thousandSeparator);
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
    q.setObjectName(statement);
    q.setDatabaseName(databaseName);
    q.loadStatement(statement);
    // Each statement names only the choices it reads, and every one of them gets its value.
    p.bindTo(q);
    q.open();
    ReconciliationAmounts r;
    if (!q.isEmpty()) {
        const auto amount = [&](const QString &field, int ano) {
            const QVariant value = q.fieldByName(field).value();
            const std::optional<platform::money::Money> money = platform::money::Money::fromVariant(value);
            if (!money)
                throw IncomeStatementRefusal(
                    IncomeStatementChecks::mensagemValor(
                        QStringLiteral("da conciliação (%1)").arg(statement), ano,
                        platform::db::valueAsFloat(value)),
                    IncomeStatementRefusal::Icon::Error, IncomeStatementRefusal::Focus::None);
            return *money;
        };
        r.anterior = amount(QStringLiteral("MOV_ANT"), p.anoAnterior()).cents();
        r.atual = amount(QStringLiteral("MOV"), p.ano).cents();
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
