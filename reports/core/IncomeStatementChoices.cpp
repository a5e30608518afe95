/*
 * Gathers the choices for a report run: the company from its query row, the lines of a memo, and
 * the child-object option that depends on the listed objects.
 */
#include "reports/core/IncomeStatementChoices.h"

#include "platform/db/Query.h"

EmpresaEscolhida EmpresaEscolhida::fromQuery(platform::db::Query &Q_Empresa)
{
    EmpresaEscolhida e;
    // A closed query or a negative record number gives the default company, with code 0 and empty
    // texts.
    if (!Q_Empresa.isActive() || Q_Empresa.recNo() < 0)
        return e;
    const auto text = [&](const char *field) {
        return Q_Empresa.fieldByName(QString::fromUtf8(field)).asString();
    };
    e.codigo = Q_Empresa.fieldByName(QStringLiteral("Código")).asFloat();
    e.codigoTexto = text("Código");
    e.empresa = text("EMPRESA");
    e.razaoSocial = text("RAZAO SOCIAL");
    e.cgc = text("CGC");
    e.inscricaoEstadual = text("INSCRICAO_ESTADUAL");
    e.endereco = text("ENDERECO");
    e.cidade = text("CIDADE");
    return e;
}

QStringList IncomeStatementChoices::linhas(const QString &memoText)
{
    if (memoText.isEmpty())
        return {};
    QString text = memoText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Drops one empty piece at most: "a\r\nb\r\n" gives two lines, while "a\n\n" keeps its empty
    // second line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool IncomeStatementChoices::objetosFilhosHabilitados(const QString &objetosTexto)
{
    return !objetosTexto.trimmed().isEmpty();
}

// Reads objetosTexto, so that must be set first.
void IncomeStatementChoices::escolheObjetosFilhos(bool incluir)
{
    objetosFilhosHabilitado = objetosFilhosHabilitados(objetosTexto);
    objetosFilhos = incluir || !objetosFilhosHabilitado;
}
