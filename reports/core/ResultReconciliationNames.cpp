/*
 * Works out which branches and cost objects a run left out, as text for the captions of the
 * reconciliation. filiais() and objetosCusto() each run a lookup statement and set its rows
 * against the codes in the run's parameters. resumo() is applied afterwards to shorten such a
 * list, and shares the joining of names with objetosCusto().
 */
#include "reports/core/ResultReconciliationNames.h"

#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QPair>
#include <QSet>

#include <algorithm>
#include <cmath>

using platform::db::Query;

namespace ResultReconciliationNames {

namespace {

/// A list's row, "code – name".
QString nome(Query &q, const QString &codigo, const QString &texto)
{
    return q.fieldByName(codigo).asString() + QStringLiteral(" – ") + q.fieldByName(texto).asString().trimmed();
}

QString junta(const QStringList &nomes)
{
    // One name comes back as it is and an empty list gives an empty text; three give "a, b e c".
    if (nomes.size() < 2)
        return nomes.join(QString());
    return nomes.mid(0, nomes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + nomes.last();
}

} // namespace

QString statementPesquisaFilial(qint64 codigoEmpresa, const QString &databaseName)
{
    // This query is never opened: it only gives access to the database's dialect, by which the
    // statement text is picked.
    Query probe;
    probe.setDatabaseName(databaseName);
    const QString text = platform::db::statementText(QStringLiteral("RelDemonstrativoResultadoAnual_PesquisaFilial"),
                                                     probe.database().dialect());
    // Only an integer formatted here goes into the text, never what a user typed.
    return QString(text).replace(QLatin1String("{CODIGO_EMPRESA}"), QString::number(codigoEmpresa));
}

QStringList filiais(const IncomeStatementParameters &parametros, const QString &databaseName)
{
    // Codes are compared as floating-point values, which is exact for whole numbers of ordinary
    // size.
    const QSet<double> escolhidas(parametros.filiais.cbegin(), parametros.filiais.cend());
    Query q;
    q.setDatabaseName(databaseName);
    q.setSqlText(statementPesquisaFilial(std::llround(parametros.empresaMatriz), databaseName));
    q.open();
    QStringList nomes;
    for (q.first(); !q.eof(); q.next()) {
        const double codigo = q.fieldByName(QStringLiteral("Código")).asFloat();
        // Every chosen line stages the head office (id 0) too: its rows go only when none was chosen.
        if (escolhidas.contains(codigo) || (codigo == 0 && !escolhidas.isEmpty()))
            continue;
        QString n = nome(q, QStringLiteral("Código"), QStringLiteral("Filial"));
        n.remove(u'<').remove(u'>'); // the list's "<Matriz>"
        nomes << n;
    }
    return nomes;
}

QStringList objetosCusto(const IncomeStatementParameters &parametros, const QString &databaseName)
{
    // An empty choice counts as all cost objects, so there is nothing to name.
    if (parametros.todosObjCusto == 1 || parametros.objetosCusto.isEmpty())
        return {};
    const QSet<double> escolhidos(parametros.objetosCusto.cbegin(), parametros.objetosCusto.cend());
    Query q;
    q.setDatabaseName(databaseName);
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_PesquisaObjetoCusto"));
    q.open();
    // The list comes in no order of its own: by code.
    QList<QPair<double, QString>> lista;
    for (q.first(); !q.eof(); q.next())
        lista.append({q.fieldByName(QStringLiteral("Código")).asFloat(),
                      nome(q, QStringLiteral("Código"), QStringLiteral("Descrição"))});
    // Pairs compare by code first and by text only between equal codes, so 5 comes before 30,
    // which sorting the texts would reverse.
    std::sort(lista.begin(), lista.end());
    QStringList outros;
    QStringList deles;
    for (const auto &[codigo, n] : std::as_const(lista))
        (escolhidos.contains(codigo) ? deles : outros) << n;
    // This entry comes first even when no other follows, and it takes one of the places resumo()
    // allows.
    QStringList nomes{QStringLiteral("sem objeto de custo")};
    // The chosen objects are named here instead of the others, because a descendant of a chosen
    // one would otherwise be listed as left out.
    if (parametros.objetosFilhos)
        nomes << QStringLiteral("todos fora de %1 e seus filhos").arg(junta(deles));
    else
        nomes << outros;
    return nomes;
}

QString resumo(const QStringList &nomes, int limite)
{
    // Seven names with a limit of 3 give "a, b, c e mais 4"; exactly three give "a, b e c".
    if (nomes.size() <= limite)
        return junta(nomes);
    return nomes.mid(0, limite).join(QStringLiteral(", ")) +
           QStringLiteral(" e mais %1").arg(nomes.size() - limite);
}

} // namespace ResultReconciliationNames
