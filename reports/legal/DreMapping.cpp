/*
 * Reads a chart's result accounts with the code each one is mapped to, and pre-fills, imports,
 * exports and saves that mapping. contas and plano return the accounts as a list; preenche and
 * leCsv compare such a list with rules or a file and return Alteracao entries, which change
 * nothing until aplica puts them in the list or grava in the database. recusa is the test that
 * grava and leCsv share, and it hands the code on to DreModel::recusaCodigo, so a change needs
 * both the account list and a model. The trimmed classification is the key that joins accounts,
 * changes and file rows.
 */
#include "reports/legal/DreMapping.h"

#include "platform/Error.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QSqlDatabase>

using platform::db::Query;

namespace DreMapping {

namespace {

void bind(Query &q, const char *name, const QVariant &value)
{
    q.paramByName(QString::fromLatin1(name)).setValue(value);
}

/// A figure of the statement as money; one outside the amounts' range is refused.
platform::money::Money valor(platform::db::Query &q, const QString &campo)
{
    const std::optional<platform::money::Money> m =
        platform::money::Money::fromVariant(q.fieldByName(campo).value());
    // fromVariant gives no value for a figure it cannot hold, and the run stops here rather than
    // add up a wrong amount. The message reads CLASSIFICACAO from the same row, so the open
    // statement must return that column too.
    if (!m)
        throw platform::Error(
            QStringLiteral("Valor fora do intervalo dos valores do relatório (%1 da conta %2).")
                .arg(campo, q.fieldByName(QStringLiteral("CLASSIFICACAO")).asString()));
    return *m;
}

// Returns a pointer into `contas`, valid while that list lives and is not changed. The argument is
// trimmed but the accounts' own classification is compared as it stands.
const DreAccount *porClassificacao(const QList<DreAccount> &contas, const QString &classificacao)
{
    const QString c = classificacao.trimmed();
    for (const DreAccount &conta : contas)
        if (conta.classificacao == c)
            return &conta;
    return nullptr;
}

/// A CSV field, quoted when it holds the separator, a quote or a line break.
QByteArray campo(const QString &texto)
{
    QByteArray bytes = texto.toUtf8();
    // Quotes are doubled inside a quoted field, the form campos reads back: a"b is written as
    // "a""b". Other text goes out bare.
    if (bytes.contains(';') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r'))
        return '"' + bytes.replace("\"", "\"\"") + '"';
    return bytes;
}

/// The fields of one CSV line; quoted fields may hold ';' and doubled quotes.
QStringList campos(const QString &linha)
{
    // One pass with a single state, inside or outside quotes. For 3.1;"a;b";X it yields 3.1, then
    // a;b, then X, since a separator inside quotes is plain text.
    QStringList list;
    QString atual;
    bool aspas = false;
    for (int i = 0; i < linha.size(); ++i) {
        const QChar c = linha.at(i);
        if (aspas) {
            // A doubled quote must be tested before a single one, or the first of the pair would
            // close the field. The extra ++i steps over the second quote.
            if (c == QLatin1Char('"') && i + 1 < linha.size() && linha.at(i + 1) == QLatin1Char('"')) {
                atual += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                aspas = false;
            } else {
                atual += c;
            }
        } else if (c == QLatin1Char('"')) {
            aspas = true;
        } else if (c == QLatin1Char(';')) {
            list << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    // The last field has no separator after it, so it is added here. An empty line therefore gives
    // one empty field, and a line ending in ';' gives an empty last field.
    list << atual;
    return list;
}

/// The accounts of an open statement of the catalogue's DreContas or DreMapeamentoPlano.
QList<DreAccount> leContas(Query &q, bool movimento)
{
    // Shared by contas and plano, so both statements must return the same account columns. The
    // query must already be open, and the caller closes it.
    QList<DreAccount> list;
    list.reserve(q.recordCount());
    for (q.first(); !q.eof(); q.next()) {
        DreAccount a;
        a.codigo = q.fieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).asFloat();
        a.empresaPlano = q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
        a.classificacao = q.fieldByName(QStringLiteral("CLASSIFICACAO")).asString();
        a.descricao = q.fieldByName(QStringLiteral("DESCRICAO")).asString();
        a.analitica = q.fieldByName(QStringLiteral("ANALITICA")).asString() == QLatin1String("S");
        a.codAgl = q.fieldByName(QStringLiteral("COD_AGL")).asString();
        a.origem = q.fieldByName(QStringLiteral("ORIGEM")).asString();
        a.confirmado = q.fieldByName(QStringLiteral("CONFIRMADO")).asString() == QLatin1String("S");
        // MOV_ANT and MOV are read just for contas; accounts from plano keep the default Money in
        // both movement fields and must not be taken for accounts without movement.
        if (movimento) {
            a.movAnterior = valor(q, QStringLiteral("MOV_ANT"));
            a.movAtual = valor(q, QStringLiteral("MOV"));
        }
        list << a;
    }
    return list;
}

} // namespace

// The year before is always ano - 1, bound beside the chosen year so that one statement returns
// both movements. The flags go in as doubles or as "S"/"N", according to the parameter.
QList<DreAccount> contas(const Parametros &p, const QString &databaseName)
{
    Query q;
    q.setDatabaseName(databaseName);
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_DreContas"));
    bind(q, "P_CODIGO_EMPRESA", p.empresa);
    bind(q, "ano", p.ano);
    bind(q, "ano_ant", p.ano - 1);
    bind(q, "TODAS_FILIAIS", double(p.todasFiliais ? 1 : 0));
    bind(q, "VISUALIZA_MATRIZ", double(p.visualizaMatriz));
    bind(q, "TODOS_OBJ_CUSTO", double(p.todosObjCusto));
    bind(q, "INCLUIR_FILHOS", p.objetosFilhos ? QStringLiteral("S") : QStringLiteral("N"));
    bind(q, "CONTA_RESULTADO", p.somenteResultado ? QStringLiteral("S") : QStringLiteral("N"));
    q.open();
    QList<DreAccount> list = leContas(q, true);
    q.close();
    return list;
}

QList<DreAccount> plano(const QString &empresa, const QString &databaseName)
{
    Query q;
    q.setDatabaseName(databaseName);
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_DreMapeamentoPlano"));
    bind(q, "P_CODIGO_EMPRESA", empresa);
    q.open();
    QList<DreAccount> list = leContas(q, false);
    q.close();
    return list;
}

double empresaPlano(double empresa, const QString &databaseName)
{
    Query q;
    q.setDatabaseName(databaseName);
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_DreEmpresaPlano"));
    bind(q, "P_CODIGO_EMPRESA", empresa);
    q.open();
    // No row means the company has no other chart company to report on, so its own code comes back
    // and callers need no special case.
    const double codigo = q.isEmpty() ? empresa : q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
    q.close();
    return codigo;
}

// The order of the tests matters: the account is checked for null before its fields are read, and
// the empty code is accepted before the model is asked, because recusaCodigo looks for a line with
// that code. Unmapping is thus allowed on analytic accounts alone, like mapping.
QString recusa(const DreAccount *conta, const QString &classificacao, const QString &codAgl,
               const DreModel &modelo)
{
    if (!conta)
        return QStringLiteral("A conta %1 não é uma conta de resultado do plano: o demonstrativo não a soma, "
                              "e só contas de resultado recebem um código da DRE.")
            .arg(classificacao.trimmed());
    if (!conta->analitica)
        return QStringLiteral(
                   "A conta %1 (%2) é sintética: só as contas analíticas recebem um código da DRE.")
            .arg(conta->classificacao, conta->descricao);
    if (codAgl.trimmed().isEmpty())
        return {};
    return modelo.recusaCodigo(codAgl);
}

void aplica(QList<DreAccount> &contas, const QList<Alteracao> &alteracoes)
{
    // Positions are indexed once so that each change is found without a scan of the list. If two
    // accounts had the same classification, the later one would take the change.
    QHash<QString, int> indice;
    for (int i = 0; i < contas.size(); ++i)
        indice.insert(contas.at(i).classificacao, i);
    for (const Alteracao &a : alteracoes) {
        const auto found = indice.constFind(a.classificacao.trimmed());
        // A change for an account outside the list is passed over without an error; refusing it is
        // the work of recusa.
        if (found == indice.constEnd())
            continue;
        DreAccount &conta = contas[*found];
        conta.codAgl = a.codAgl.trimmed();
        // Keeps an unmapped account consistent: with no code it has neither an origin nor a
        // confirmation, whatever the change carried.
        conta.origem = conta.codAgl.isEmpty() ? QString() : a.origem;
        conta.confirmado = !conta.codAgl.isEmpty() && a.confirmado;
    }
}

void grava(const QList<Alteracao> &alteracoes, const QList<DreAccount> &contas, const DreModel &modelo,
           const QString &usuario, const QString &databaseName)
{
    // All changes are checked before the transaction opens. This pass also guarantees that
    // porClassificacao finds an account for each change in the writing loop below, where its
    // result is used without a null test.
    for (const Alteracao &a : alteracoes) {
        const QString motivo =
            recusa(porClassificacao(contas, a.classificacao), a.classificacao, a.codAgl, modelo);
        if (!motivo.isEmpty())
            throw platform::Error(motivo);
    }
    QSqlDatabase db = platform::db::Database::find(databaseName)->connection();
    if (!db.transaction())
        throw platform::Error(QStringLiteral("Não foi possível iniciar a gravação do mapeamento."));
    try {
        Query apaga;
        apaga.setDatabaseName(databaseName);
        apaga.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_DreMapeamentoApaga"));
        Query insere;
        insere.setDatabaseName(databaseName);
        insere.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_DreMapeamentoGrava"));
        for (const Alteracao &a : alteracoes) {
            const DreAccount *conta = porClassificacao(contas, a.classificacao);
            // The old mapping is deleted before the new one is inserted, so the same path serves a
            // new code, a changed code and an unmapping, which stops after the delete. If an
            // account appears twice in `alteracoes`, the last entry is the one that stays.
            bind(apaga, "CODIGO_CONTA_CONTABIL", conta->codigo);
            apaga.execSql();
            if (a.codAgl.trimmed().isEmpty())
                continue;
            bind(insere, "CODIGO_CONTA_CONTABIL", conta->codigo);
            // The row is stored under the account's chart company, which can differ from the
            // company the user is reporting on.
            bind(insere, "CODIGO_EMPRESA", conta->empresaPlano);
            bind(insere, "COD_AGL", a.codAgl.trimmed());
            bind(insere, "ORIGEM", a.origem);
            bind(insere, "CONFIRMADO", a.confirmado ? QStringLiteral("S") : QStringLiteral("N"));
            bind(insere, "USUARIO", usuario);
            insere.execSql();
        }
        // A failed commit throws inside the try, so it takes the same rollback as a failed
        // statement, and the caller sees the first error.
        if (!db.commit())
            throw platform::Error(QStringLiteral("Não foi possível gravar o mapeamento."));
    } catch (...) {
        db.rollback();
        throw;
    }
}

QList<Regra> regras(double plano, const QString &databaseName)
{
    Query q;
    q.setDatabaseName(databaseName);
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_DreRegras"));
    bind(q, "CODIGO_EMPRESA", plano);
    q.open();
    QList<Regra> list;
    for (q.first(); !q.eof(); q.next())
        list << Regra{q.fieldByName(QStringLiteral("PREFIXO")).asString(),
                      q.fieldByName(QStringLiteral("COD_AGL")).asString()};
    q.close();
    return list;
}

void gravaRegra(double plano, const Regra &regra, const DreModel &modelo, const QString &databaseName)
{
    // An empty prefix is refused because a rule needs a start to match on; the code must be a
    // detail line of the model given.
    if (regra.prefixo.trimmed().isEmpty())
        throw platform::Error(QStringLiteral("Informe o início da classificação da regra."));
    const QString motivo = modelo.recusaCodigo(regra.codAgl);
    if (!motivo.isEmpty())
        throw platform::Error(motivo);
    // Deleting the rule of the same prefix first is what makes this a replacement. Both calls trim
    // the prefix, so " 3.1" and "3.1" are the same rule.
    apagaRegra(plano, regra.prefixo, databaseName);
    Query q;
    q.setDatabaseName(databaseName);
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_DreRegraGrava"));
    bind(q, "CODIGO_EMPRESA", plano);
    bind(q, "PREFIXO", regra.prefixo.trimmed());
    bind(q, "COD_AGL", regra.codAgl.trimmed());
    q.execSql();
}

void apagaRegra(double plano, const QString &prefixo, const QString &databaseName)
{
    Query q;
    q.setDatabaseName(databaseName);
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_DreRegraApaga"));
    bind(q, "CODIGO_EMPRESA", plano);
    bind(q, "PREFIXO", prefixo.trimmed());
    q.execSql();
}

// The longest prefix wins, so a rule for a branch overrides the one above it: with rules for "3"
// and "3.1", account 3.1.01 takes the code of "3.1" and account 3.2 that of "3". The order of
// `regras` does not matter unless a prefix is repeated, when the first one is kept.
QString proposta(const QString &classificacao, const QList<Regra> &regras)
{
    // Whole segments only: "3.1" covers "3.1" and "3.1.01", never "3.10".
    const QString c = classificacao.trimmed();
    const Regra *melhor = nullptr;
    for (const Regra &r : regras) {
        const QString p = r.prefixo.trimmed();
        if ((c == p || c.startsWith(p + QLatin1Char('.'))) &&
            (!melhor || p.size() > melhor->prefixo.trimmed().size()))
            melhor = &r;
    }
    return melhor ? melhor->codAgl.trimmed() : QString();
}

QList<Alteracao> preenche(const QList<DreAccount> &contas, const QList<Regra> &regras, const DreModel &modelo)
{
    QList<Alteracao> list;
    for (const DreAccount &conta : contas) {
        // An account that already has a code is left alone, confirmed or not, so running the
        // pre-fill again does not overwrite anyone's choice.
        if (!conta.analitica || !conta.codAgl.isEmpty())
            continue;
        const QString codigo = proposta(conta.classificacao, regras);
        // Rules belong to a chart and not to a model, so a proposed code may be missing from this
        // model or be a total in it. Such an account stays unmapped and no error is raised.
        if (!codigo.isEmpty() && modelo.recusaCodigo(codigo).isEmpty())
            list << Alteracao{conta.classificacao, codigo, Preenchido, false};
    }
    return list;
}

QByteArray csv(const QList<DreAccount> &contas)
{
    QByteArray out = CabecalhoCsv + '\n';
    for (const DreAccount &c : contas) {
        if (!c.analitica)
            continue;
        // The confirmation is left empty for an unmapped account. An unmapped account 3.1.01 named
        // Fretes comes out as 3.1.01;Fretes;;; which still has the five fields leCsv asks for.
        out += campo(c.classificacao) + ';' + campo(c.descricao) + ';' + campo(c.codAgl) + ';' +
               campo(c.origem) + ';' +
               (c.codAgl.isEmpty() ? QByteArray() : QByteArray(c.confirmado ? "S" : "N")) + '\n';
    }
    return out;
}

Importacao leCsv(const QByteArray &texto, const QList<DreAccount> &contas, const DreModel &modelo)
{
    Importacao r;
    QByteArray bytes = texto;
    // A leading UTF-8 byte order mark would otherwise become part of the header and make the
    // comparison below fail.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QList<QByteArray> linhas = bytes.split('\n');
    // A file that ends in a line break splits into one extra empty piece, dropped here. An empty
    // file is left with no lines and is refused for its header.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    const auto recusa_ = [&r](int n, const QString &motivo) {
        // The reason is inserted last, so a "%1" inside text quoted from the file is not taken for
        // a placeholder.
        r.recusas << QStringLiteral("linha %1: %2").arg(n).arg(motivo);
    };
    if (linhas.isEmpty() || linhas.first().trimmed() != CabecalhoCsv) {
        recusa_(1, QStringLiteral("o cabeçalho deve ser \"%1\".").arg(QString::fromLatin1(CabecalhoCsv)));
        return r;
    }
    QHash<QString, int> vistas; // classification -> line
    for (int i = 1; i < linhas.size(); ++i) {
        const int n = i + 1;
        QByteArray raw = linhas.at(i);
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (raw.trimmed().isEmpty())
            continue;
        const QString linha = QString::fromUtf8(raw);
        // Invalid bytes decode to replacement characters, so encoding the text again gives
        // different bytes. Comparing the two catches a file saved in another encoding before its
        // text is used.
        if (linha.toUtf8() != raw) {
            recusa_(n, QStringLiteral("o texto não está em UTF-8."));
            continue;
        }
        const QStringList f = campos(linha);
        if (f.size() != 5) {
            recusa_(n,
                    QStringLiteral("esperados 5 campos separados por \";\", encontrados %1.").arg(f.size()));
            continue;
        }
        // Fields 1 and 3, the description and the origin, are not read: changing them in the file
        // has no effect.
        const QString classificacao = f.at(0).trimmed();
        const QString codigo = f.at(2).trimmed();
        const QString confirmado = f.at(4).trimmed().toUpper();
        if (classificacao.isEmpty()) {
            recusa_(n, QStringLiteral("a classificação está vazia."));
            continue;
        }
        if (vistas.contains(classificacao)) {
            recusa_(n, QStringLiteral("a conta %1 já foi informada na linha %2.")
                           .arg(classificacao)
                           .arg(vistas.value(classificacao)));
            continue;
        }
        // Recorded before the remaining checks, so a repeated account is reported even when its
        // first row is refused further on.
        vistas.insert(classificacao, n);
        if (!confirmado.isEmpty() && confirmado != QLatin1String("S") && confirmado != QLatin1String("N")) {
            recusa_(n, QStringLiteral("confirmado deve ser S, N ou vazio (\"%1\").").arg(f.at(4).trimmed()));
            continue;
        }
        const DreAccount *conta = porClassificacao(contas, classificacao);
        const QString motivo = recusa(conta, classificacao, codigo, modelo);
        if (!motivo.isEmpty()) {
            QString m = motivo;
            // The reason now follows "linha N: ", so its capital is lowered.
            m[0] = m.at(0).toLower();
            recusa_(n, m);
            continue;
        }
        const bool confirma = confirmado == QLatin1String("S");
        // A row equal to the current mapping makes no change. For an unmapped account that stays
        // unmapped the confirmation is ignored; for a mapped one, a different confirmation alone
        // is a change. An empty confirmation counts as N.
        if (codigo == conta->codAgl && (codigo.isEmpty() || confirma == conta->confirmado))
            continue;
        // The same code keeps its origin; a new one was imported.
        r.alteracoes << Alteracao{classificacao, codigo, codigo == conta->codAgl ? conta->origem : Importado,
                                  confirma};
    }
    // The import is all or nothing: one refused row drops the changes of the good ones, while
    // `recusas` still lists the problem of each refused row so that they can be corrected
    // together.
    if (!r.recusas.isEmpty())
        r.alteracoes.clear();
    return r;
}

} // namespace DreMapping
