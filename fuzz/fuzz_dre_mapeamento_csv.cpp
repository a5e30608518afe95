// The mapping's CSV reader: any file content is taken whole or refused whole; never a crash. A
// file taken changes only accounts of the chart, each to a detail line of the model or to none;
// a file refused changes nothing and names each refused row by a line of the file.
#include "reports/legal/DreMapping.h"

#include <cstdint>
#include <cstdlib>

namespace {

DreModel modelo()
{
    DreModel m;
    m.codigo = 1;
    m.nome = QStringLiteral("Prática (CPC 26)");
    m.linhas = {{QStringLiteral("3.T01"), QStringLiteral("RECEITA BRUTA"), QLatin1Char('R'), true,
                 QStringLiteral("3"), 10},
                {QStringLiteral("3.01.01"), QStringLiteral("Vendas"), QLatin1Char('R'), false,
                 QStringLiteral("3.T01"), 20},
                {QStringLiteral("3.04.02"), QStringLiteral("Despesas"), QLatin1Char('D'), false,
                 QStringLiteral("3"), 30},
                {QStringLiteral("3"), QStringLiteral("RESULTADO"), QLatin1Char('R'), true, QString(), 40}};
    return m;
}

QList<DreAccount> contas()
{
    DreAccount vendas;
    vendas.classificacao = QStringLiteral("3.1.01");
    vendas.descricao = QStringLiteral("Vendas");
    vendas.codAgl = QStringLiteral("3.01.01");
    vendas.origem = DreMapping::Preenchido;
    vendas.confirmado = true;
    DreAccount despesas;
    despesas.classificacao = QStringLiteral("4.1.01");
    despesas.descricao = QStringLiteral("Despesas; gerais");
    DreAccount grupo;
    grupo.classificacao = QStringLiteral("4.1");
    grupo.analitica = false;
    return {vendas, despesas, grupo};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const DreModel m = modelo();
    static const QList<DreAccount> c = contas();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const DreMapping::Importacao r = DreMapping::leCsv(bytes, c, m);
    if (!r.aceita()) {
        if (!r.alteracoes.isEmpty())
            std::abort();
        for (const QString &recusa : r.recusas)
            if (!recusa.startsWith(QStringLiteral("linha ")))
                std::abort();
        return 0;
    }
    for (const DreMapping::Alteracao &a : r.alteracoes) {
        if (a.classificacao != QStringLiteral("3.1.01") && a.classificacao != QStringLiteral("4.1.01"))
            std::abort();
        if (!a.codAgl.isEmpty() && !m.recusaCodigo(a.codAgl).isEmpty())
            std::abort();
    }
    // What the reader takes, written again, reads back as no change.
    QList<DreAccount> depois = c;
    DreMapping::aplica(depois, r.alteracoes);
    if (!DreMapping::leCsv(DreMapping::csv(depois), depois, m).alteracoes.isEmpty())
        std::abort();
    return 0;
}
