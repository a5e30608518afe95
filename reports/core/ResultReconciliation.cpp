/*
 * Checks the statement's result by an independent route: one query row gives the total movement
 * and what each choice took away, and the remainder is compared with the given "Resultado". ler()
 * is the entry; it fills an object whose remainder, difference and verdict are computed again on
 * each call from the stored figures. Amounts stay in whole cents, so agreement is an exact
 * comparison with no tolerance. The text methods then turn the same object into printed rows or
 * into one divergence message.
 */
#include "reports/core/ResultReconciliation.h"

#include "reports/core/IncomeStatementChecks.h"
#include "reports/core/IncomeStatementRefusal.h"
#include "reports/core/ResultReconciliationNames.h"

#include "platform/db/FieldTypes.h"
#include "platform/db/Query.h"
#include "platform/format/Format.h"

using platform::db::Query;

std::int64_t ReconciliationAmounts::centavos(double valor)
{
    // A value Money cannot hold becomes 0 here and looks like a true zero to the caller; figura()
    // refuses such a value instead.
    const std::optional<platform::money::Money> money = platform::money::Money::fromDouble(valor);
    return money ? money->cents() : 0;
}

QString ReconciliationAmounts::texto(std::int64_t centavos)
{
    const platform::format::FormatSettings &fs = platform::format::settings();
    // Cents outside Money's range fall back to a zero Money. The magnitude has no sign, so a
    // caller must print sigla() beside it to tell debit from credit.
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
    // Signs are kept throughout: a movement of -100000 cents with -20000 and -5000 taken away
    // leaves -75000. With no lines the remainder is the movement itself.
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
    // There is no default label, so a compiler with switch warnings on can point out a new Linha
    // that lacks a caption; codigo() needs the same addition.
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

QString ResultReconciliation::Retirada::descricaoComNomes(int limite) const
{
    // Without names the caption stands alone, with no trailing colon.
    if (nomes.isEmpty())
        return descricao();
    return descricao() + QStringLiteral(": ") + ResultReconciliationNames::resumo(nomes, limite);
}

QList<ResultReconciliation::LinhaImpressa> ResultReconciliation::linhasImpressas(int limite) const
{
    QList<LinhaImpressa> linhas{{descricaoMovimento(), movimento}};
    for (const Retirada &retirada : retiradas)
        linhas.append({retirada.descricaoComNomes(limite), retirada.valor});
    // The two flags are negrito and regraAcima, in the order LinhaImpressa declares them; the
    // other rows leave out what they don't need and take false.
    linhas.append({descricaoRestante(), restante(), true, true});
    linhas.append({descricaoResultado(), resultado});
    // Bold only when the years do not agree. The verdict follows a colon, hence the lower case:
    // "...: confere com o resultado".
    linhas.append({descricaoDiferenca() + QStringLiteral(": ") + situacao().toLower(), diferenca(), !confere()});
    // Tests whether the figure was read, not whether it is zero, so a difference of 0 still gets
    // its row.
    if (saldosMenosLancamentos)
        linhas.append({descricaoSaldosLancamentos(), *saldosMenosLancamentos});
    return linhas;
}

QString ResultReconciliation::situacaoAno(std::int64_t diferenca)
{
    return diferenca == 0 ? QStringLiteral("Confere") : QStringLiteral("Não confere");
}

QString ResultReconciliation::situacao() const
{
    return confere() ? QStringLiteral("Confere com o Resultado")
                     : QStringLiteral("Não confere com o Resultado");
}

QString ResultReconciliation::mensagemDivergencia(int ano) const
{
    // Meant for a reconciliation where confere() is false: if both differences were zero, the
    // parentheses would come out empty.
    const ReconciliationAmounts d = diferenca();
    // Signed, as the message has no D/C.
    const auto texto = [](std::int64_t centavos) {
        const platform::format::FormatSettings &fs = platform::format::settings();
        return platform::money::Money::fromCents(centavos)
            .value_or(platform::money::Money())
            .text(fs.decimalSeparator, fs.thousandSeparator);
    };
    QStringList anos;
    // A year enters the message only when it differs. Remainder -75000, Resultado -74000 gives a
    // difference of -1000 cents for that year, and the other year is left out if it agrees.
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

QString ResultReconciliation::codigo(Linha linha)
{
    // These strings are column names in the row of statementLinhas(), and figura() adds "_ANT" for
    // the year before. Changing one here without the statement breaks the read.
    switch (linha) {
    case Linha::Encerramento:
        return QStringLiteral("ENCERRAMENTO");
    case Linha::Filiais:
        return QStringLiteral("FILIAIS");
    case Linha::Matriz:
        return QStringLiteral("MATRIZ");
    case Linha::ObjetosCusto:
        return QStringLiteral("OBJETOS_CUSTO");
    case Linha::GrupoContas:
        return QStringLiteral("GRUPO_CONTAS");
    }
    return {};
}

namespace {

/// Opens `statement` with every choice it names bound to its value.
void abre(Query &q, const QString &statement, const ResultReconciliation::Parametros &p, const QString &databaseName)
{
    // Both readers below, le() and lerLinhas(), open their statements here, so each one gets the
    // same parameters bound in the same way.
    q.setObjectName(statement);
    q.setDatabaseName(databaseName);
    q.loadStatement(statement);
    p.bindTo(q);
    q.open();
}

/// Both years of the current row's figure `coluna` (its year before in `coluna`_ANT), to the cent.
ReconciliationAmounts figura(Query &q, const QString &statement, const ResultReconciliation::Parametros &p,
                             const QString &coluna = QStringLiteral("MOV"))
{
    // A value that does not convert to Money stops the whole run with a refusal naming the
    // statement and the year, since a silent zero would show up as a false difference.
    const auto amount = [&](const QString &field, int ano) {
        const QVariant value = q.fieldByName(field).value();
        const std::optional<platform::money::Money> money = platform::money::Money::fromVariant(value);
        if (!money)
            throw IncomeStatementRefusal(
                IncomeStatementChecks::mensagemValor(QStringLiteral("da conciliação (%1)").arg(statement), ano,
                                                     platform::db::valueAsFloat(value)),
                IncomeStatementRefusal::Icon::Error, IncomeStatementRefusal::Focus::None);
        return *money;
    };
    // With coluna "FILIAIS" this reads FILIAIS for the run's year and FILIAIS_ANT for the year
    // before.
    return {amount(coluna, p.ano).cents(), amount(coluna + QStringLiteral("_ANT"), p.anoAnterior()).cents()};
}

/// One figure of both years: the statement's single row.
ReconciliationAmounts le(const QString &statement, const ResultReconciliation::Parametros &p,
                         const QString &databaseName)
{
    Query q;
    abre(q, statement, p, databaseName);
    ReconciliationAmounts r;
    // A result without rows leaves both years at 0.
    if (!q.isEmpty())
        r = figura(q, statement, p);
    q.close();
    return r;
}

} // namespace

QMap<ResultReconciliation::Linha, ReconciliationAmounts>
ResultReconciliation::lerLinhas(const Parametros &parametros, ReconciliationAmounts &movimento,
                                const QString &databaseName)
{
    Query q;
    abre(q, statementLinhas(), parametros, databaseName);
    QMap<Linha, ReconciliationAmounts> linhas;
    // Cleared first, so that an empty result does not leave the caller's earlier movement in
    // place.
    movimento = {};
    if (!q.isEmpty()) {
        movimento = figura(q, statementLinhas(), parametros);
        // All five lines are read whatever the run chose; ler() decides which of them count. On an
        // empty result the map stays empty.
        for (const Linha linha :
             {Linha::Encerramento, Linha::Filiais, Linha::Matriz, Linha::ObjetosCusto, Linha::GrupoContas})
            linhas.insert(linha, figura(q, statementLinhas(), parametros, codigo(linha)));
    }
    q.close();
    return linhas;
}

ReconciliationAmounts ResultReconciliation::lerFigura(const QString &statement, const Parametros &parametros,
                                                     const QString &databaseName)
{
    return le(statement, parametros, databaseName);
}

void ResultReconciliation::lerSaldosLancamentos(const Parametros &parametros, const QString &databaseName)
{
    // Set even when the statement returns no row, as le() then gives zeros; from here on the
    // informative row is printed.
    saldosMenosLancamentos = le(statementSaldosLancamentos(), parametros, databaseName);
}

ResultReconciliation ResultReconciliation::ler(const Parametros &parametros, ReconciliationAmounts resultado,
                                               bool informativo, const QString &databaseName)
{
    ResultReconciliation r;
    // The same parameter sets the caption of the movement and, below, whether the closing line is
    // listed.
    r.lancamentos = parametros.desconsiderarEncerramento;
    r.resultado = resultado;
    // A figure read for a choice that was not made is not subtracted, so if it is not zero it does
    // not reduce the remainder.
    const QMap<Linha, ReconciliationAmounts> figuras = lerLinhas(parametros, r.movimento, databaseName);
    // The order built here is the order in which the rows are printed. The sums do not depend on
    // it.
    QList<Linha> linhas;
    if (parametros.desconsiderarEncerramento)
        linhas << Linha::Encerramento;
    linhas << Linha::Filiais << Linha::Matriz << Linha::ObjetosCusto;
    if (parametros.somenteResultado)
        linhas << Linha::GrupoContas;
    for (const Linha linha : linhas) {
        // value() gives zeros for a line missing from the map, which is the case for each line
        // after an empty result.
        Retirada retirada{linha, figuras.value(linha), {}};
        // Named only where the line took something: the lists are read then.
        if (retirada.valor != ReconciliationAmounts{}) {
            // Only these two lines have a list to name; the others keep an empty one and print the
            // plain caption.
            if (linha == Linha::Filiais)
                retirada.nomes = ResultReconciliationNames::filiais(parametros, databaseName);
            else if (linha == Linha::ObjetosCusto)
                retirada.nomes = ResultReconciliationNames::objetosCusto(parametros, databaseName);
        }
        r.retiradas.append(retirada);
    }
    if (informativo)
        r.lerSaldosLancamentos(parametros, databaseName);
    return r;
}
