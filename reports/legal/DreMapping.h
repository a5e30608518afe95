#pragma once

#include "reports/legal/DreModel.h"

#include "platform/money/Money.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

/// A result account of the chart the statement reads (the chart company's: the group head's),
/// with its mapping and its movement of both years before the closing.
struct DreAccount
{
    double codigo = 0; ///< CODIGO_CONTA_CONTABIL
    double empresaPlano = 0;
    QString classificacao;
    QString descricao;
    bool analitica = true;
    QString codAgl; ///< empty: unmapped
    QString origem; ///< "preenchido", "digitado", "importado"; empty when unmapped
    bool confirmado = false;
    platform::money::Money movAnterior; ///< debit positive, credit negative
    platform::money::Money movAtual;
};

/// The mapping of a chart's result accounts to the detail lines of a model: reading the accounts,
/// the rules that refuse a code, the pre-fill, saving in one transaction and the CSV file.
namespace DreMapping {

inline const QString Preenchido = QStringLiteral("preenchido");
inline const QString Digitado = QStringLiteral("digitado");
inline const QString Importado = QStringLiteral("importado");

/// What the accounts' movement is read with: the report statement's own choices (its branches
/// and cost objects staged in the session), or every branch and cost object.
struct Parametros
{
    QString empresa; ///< the company code as the report statement receives it
    int ano = 0;
    bool todasFiliais = true;
    int visualizaMatriz = 1;
    int todosObjCusto = 1;
    bool objetosFilhos = true;
    bool somenteResultado = false;
};

/// Every result account of the company's chart, in classification order.
QList<DreAccount> contas(const Parametros &parametros,
                         const QString &databaseName = QStringLiteral("Data_Base"));
/// Every result account of the company's chart with its mapping and no movement, in
/// classification order (the DRE run takes the movement from the report statement's lines).
QList<DreAccount> plano(const QString &empresa, const QString &databaseName = QStringLiteral("Data_Base"));
/// The company whose chart `empresa` reports on: its group head, else itself.
double empresaPlano(double empresa, const QString &databaseName = QStringLiteral("Data_Base"));

/// Why `classificacao` cannot take `codAgl` (empty: unmap); empty when it can. `conta` is the
/// account of that classification among the chart's result accounts, or null when it is none.
QString recusa(const DreAccount *conta, const QString &classificacao, const QString &codAgl,
               const DreModel &modelo);

/// One account's new mapping.
struct Alteracao
{
    QString classificacao;
    QString codAgl; ///< empty: unmap
    QString origem;
    bool confirmado = false;
};
/// Applies `alteracoes` to `contas` in memory (the accounts found by classification).
void aplica(QList<DreAccount> &contas, const QList<Alteracao> &alteracoes);
/// Checks every change against `contas` and `modelo` and writes them all in one transaction, or
/// none: the first refusal throws platform::Error before anything is written.
void grava(const QList<Alteracao> &alteracoes, const QList<DreAccount> &contas, const DreModel &modelo,
           const QString &usuario, const QString &databaseName = QStringLiteral("Data_Base"));

/// A pre-fill rule: accounts whose classification is `prefixo` or lies under it take `codAgl`.
struct Regra
{
    QString prefixo;
    QString codAgl;
};
QList<Regra> regras(double empresaPlano, const QString &databaseName = QStringLiteral("Data_Base"));
/// Adds or replaces one rule of a chart; `codAgl` must be a detail line of `modelo`.
void gravaRegra(double empresaPlano, const Regra &regra, const DreModel &modelo,
                const QString &databaseName = QStringLiteral("Data_Base"));
void apagaRegra(double empresaPlano, const QString &prefixo,
                const QString &databaseName = QStringLiteral("Data_Base"));
/// The code the longest matching rule proposes for `classificacao`; empty when none matches.
QString proposta(const QString &classificacao, const QList<Regra> &regras);
/// Pre-filled codes (unconfirmed) for the unmapped analytic accounts a rule matches with a
/// detail line of `modelo`.
QList<Alteracao> preenche(const QList<DreAccount> &contas, const QList<Regra> &regras,
                          const DreModel &modelo);

/// The CSV header line.
inline const QByteArray CabecalhoCsv = QByteArrayLiteral("classificacao;descricao;cod_agl;origem;confirmado");
/// The mapping as CSV (UTF-8, ';'), one line per analytic result account; an unmapped one has an
/// empty cod_agl.
QByteArray csv(const QList<DreAccount> &contas);
/// A CSV file read back and checked row by row against `contas` and `modelo`.
struct Importacao
{
    QList<Alteracao> alteracoes; ///< the rows that change something
    QStringList recusas;         ///< "linha N: …", N the file's own line (the header is line 1)
    bool aceita() const { return recusas.isEmpty(); }
};
Importacao leCsv(const QByteArray &texto, const QList<DreAccount> &contas, const DreModel &modelo);

} // namespace DreMapping
