#pragma once

#include "reports/core/IncomeStatementColumns.h"
#include "reports/core/IncomeStatementParameters.h"
#include "reports/core/ResultReconciliation.h"

#include "platform/money/Money.h"
#include "platform/output/DocumentProperties.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

/// One line of the statement, as the report prints it. Amounts are signed (credit negative).
struct IncomeStatementLine
{
    QString classificacao;
    QString descricao; ///< without the indent of its level
    int nivel = 0;
    platform::money::Money atual;
    QString siglaAtual;
    platform::money::Money anterior;
    QString siglaAnterior;

    /// A top-level account: its row already holds the sums of the levels below.
    bool topLevel() const { return IncomeStatementColumns::contaDeTopo(classificacao); }
};

/// What the page header and the cover print: company, branches, cost objects, years and options.
struct IncomeStatementHeader
{
    QString empresa;      ///< "01 - Name"
    QString cnpj;         ///< "CNPJ: …      Insc. Estadual: …"
    QString filiais;      ///< the branch caption: "<Todas>", the one branch's name, or the codes
    QString objetosCusto; ///< "<Todos>", the one cost object, or the codes
    QString ano;          ///< as typed
    QString anoAnterior;

    bool listarSemSaldo = true;
    bool desconsiderarEncerramento = false;
    bool somenteResultado = false;
    bool objetosFilhos = true;
    bool objetosFilhosHabilitado = false; ///< "Incluir Objetos Filhos" prints only when it could be chosen
    bool imprimirCapa = false;

    // The cover
    QString razaoSocial;
    QString cnpjCapa; ///< "CNPJ: …"
    QString endereco;
    QString cidade;
    QString razaoSocialCnpj; ///< "Name - CNPJ: …"

    platform::output::DocumentProperties documento; ///< title, author, application of the files

    /// The options as the header lists them: caption, chosen.
    QList<QPair<QString, bool>> opcoes() const
    {
        return {{QStringLiteral("Listar Contas Sem Saldo"), listarSemSaldo},
                {QStringLiteral("Desconsiderar Encerramento Exercício"), desconsiderarEncerramento},
                {QStringLiteral("Listar Somente Grupo de Contas de Resultado"), somenteResultado},
                {QStringLiteral("Incluir Objetos Filhos"), objetosFilhos},
                {QStringLiteral("Imprimir Capa"), imprimirCapa}};
    }
};

/// What a run of the statement produced: its parameters, the header, the years, the lines in the
/// statement's order and the "Resultado" line of each year.
struct IncomeStatementResult
{
    /// What the run chose, as its statements received it: the drill-down and the
    /// reconciliation bind these.
    IncomeStatementParameters parametros;
    IncomeStatementHeader header;
    int ano = 0;
    int anoAnterior = 0;
    QList<IncomeStatementLine> lines;
    platform::money::Money totalAtual;    ///< the top-level lines of this year, summed
    platform::money::Money totalAnterior; ///< the same for the year before
    /// "Conciliação do resultado" of the run: what the choices left out, against the totals.
    std::optional<ResultReconciliation> conciliacao;
    /// The years of the run (the year before, then the chosen one) whose books are closed while
    /// the closing postings are counted: their result lines read zero.
    QList<int> anosEncerrados;

    /// The line under the header that says so; empty when no year of the run is closed.
    QString avisoEncerramento() const { return avisoEncerramento(anosEncerrados); }
    static QString avisoEncerramento(const QList<int> &anos)
    {
        if (anos.isEmpty())
            return {};
        QStringList textos;
        for (int ano : anos)
            textos << QString::number(ano);
        return (anos.size() == 1 ? QStringLiteral("Exercício %1 encerrado")
                                 : QStringLiteral("Exercícios %1 encerrados"))
                   .arg(textos.join(QStringLiteral(" e "))) +
               QStringLiteral(": os valores incluem o lançamento de encerramento. Marque «Desconsiderar "
                              "movimento de encerramento do exercício» para ver o resultado antes do "
                              "encerramento.");
    }

    /// The sum of the top-level lines of one year; nothing when it falls outside what an amount
    /// holds.
    static std::optional<platform::money::Money> resultado(const QList<IncomeStatementLine> &lines,
                                                           bool anoAnterior)
    {
        platform::money::MoneySum total;
        for (const IncomeStatementLine &line : lines)
            if (line.topLevel())
                total += anoAnterior ? line.anterior : line.atual;
        return total.total();
    }
};
