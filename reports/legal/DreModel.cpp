/*
 * Loads statement models from the database, copies and edits them, and answers questions about
 * their tree of lines. ler builds a complete model, header first and then lines, while disponiveis
 * returns headers alone. The lines stay in one flat list in which each names its parent by code,
 * and raiz, nivel, filhos and linha search that list on each call. Changes go to the database
 * first and then to the object in memory; a built-in model refuses them and has to be copied to a
 * company first.
 */
#include "reports/legal/DreModel.h"

#include "platform/Error.h"
#include "platform/db/Query.h"

#include <QSqlDatabase>
#include <QSqlError>

using platform::db::Query;

namespace {

void bind(Query &q, const char *name, const QVariant &value)
{
    q.paramByName(QString::fromLatin1(name)).setValue(value);
}

// Fills the header fields alone: `linhas` stays empty, and a caller that needs the tree must go
// through ler.
QList<DreModel> modelos(Query &q)
{
    QList<DreModel> list;
    for (q.first(); !q.eof(); q.next()) {
        DreModel m;
        m.codigo = q.fieldByName(QStringLiteral("CODIGO_MODELO")).asInteger();
        m.nome = q.fieldByName(QStringLiteral("NOME")).asString();
        m.sigla = q.fieldByName(QStringLiteral("SIGLA")).asString();
        // A null company is kept as an unset `empresa` instead of 0, so a model with no owner can
        // be told from a company's own.
        if (!q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).isNull())
            m.empresa = q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
        list << m;
    }
    return list;
}

} // namespace

QList<DreModel> DreModel::disponiveis(double empresa, const QString &databaseName)
{
    Query q;
    q.setDatabaseName(databaseName);
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_DreModelos"));
    bind(q, "P_CODIGO_EMPRESA", empresa);
    q.open();
    QList<DreModel> list = modelos(q);
    q.close();
    return list;
}

DreModel DreModel::ler(int codigo, const QString &databaseName)
{
    Query m;
    m.setDatabaseName(databaseName);
    m.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_DreModelo"));
    bind(m, "CODIGO_MODELO", codigo);
    m.open();
    const QList<DreModel> list = modelos(m);
    m.close();
    // An unknown code throws, so the caller never gets a model without a header.
    if (list.isEmpty())
        throw platform::Error(QStringLiteral("O modelo de DRE %1 não existe.").arg(codigo));
    DreModel found = list.first();

    Query l;
    l.setDatabaseName(databaseName);
    l.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_DreModeloLinhas"));
    bind(l, "CODIGO_MODELO", codigo);
    l.open();
    for (l.first(); !l.eof(); l.next()) {
        DreModelLine line;
        line.codAgl = l.fieldByName(QStringLiteral("COD_AGL")).asString();
        line.descricao = l.fieldByName(QStringLiteral("DESCRICAO")).asString();
        const QString grupo = l.fieldByName(QStringLiteral("IND_GRP_DRE")).asString();
        // A line with no group is taken as 'R'; at(0) on an empty string would be out of range.
        line.grupo = grupo.isEmpty() ? QChar('R') : grupo.at(0);
        // "T" marks a total and any other value a detail line, the kind that accounts can be
        // mapped to.
        line.total = l.fieldByName(QStringLiteral("TIPO")).asString() == QLatin1String("T");
        line.codAglSup = l.fieldByName(QStringLiteral("COD_AGL_SUP")).asString();
        line.ordem = l.fieldByName(QStringLiteral("NU_ORDEM")).asInteger();
        // Lines are kept in the order the statement returns them. adicionaLinha counts on that
        // being ascending NU_ORDEM.
        found.linhas << line;
    }
    l.close();
    return found;
}

DreModel DreModel::embutido(const QString &sigla, const QString &databaseName)
{
    // 0 stands for an unknown name and is refused below. The names are compared exactly, so "Lei"
    // is not accepted for "lei".
    const int codigo = sigla == QLatin1String("pratica") ? 1 : sigla == QLatin1String("lei") ? 2 : 0;
    if (codigo == 0)
        throw platform::Error(
            QStringLiteral("Modelo de DRE desconhecido (%1): use pratica ou lei.").arg(sigla));
    return ler(codigo, databaseName);
}

// Copies by code inside the database: of `origem` only `codigo` is used, so changes made to its
// lines in memory alone would not reach the copy.
int DreModel::copia(const DreModel &origem, double empresa, const QString &nome, const QString &databaseName)
{
    if (nome.trimmed().isEmpty())
        throw platform::Error(QStringLiteral("Informe o nome do novo modelo."));
    Query novo;
    novo.setDatabaseName(databaseName);
    novo.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_DreModeloNovo"));
    novo.open();
    // The new code is fetched, and its query closed, before the transaction starts. Header and
    // lines are then both written under that code.
    const int codigo = novo.fieldByName(QStringLiteral("CODIGO_MODELO")).asInteger();
    novo.close();

    QSqlDatabase db = platform::db::Database::find(databaseName)->connection();
    if (!db.transaction())
        throw platform::Error(QStringLiteral("Não foi possível copiar o modelo: %1").arg(db.lastError().text()));
    try {
        Query m;
        m.setDatabaseName(databaseName);
        m.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_DreModeloInsere"));
        bind(m, "CODIGO_MODELO", codigo);
        bind(m, "P_CODIGO_EMPRESA", empresa);
        bind(m, "NOME", nome.trimmed());
        bind(m, "CODIGO_MODELO_ORIGEM", origem.codigo);
        // Header and lines share one transaction, so a failure between the two does not leave a
        // model without lines.
        m.execSql();
        Query l;
        l.setDatabaseName(databaseName);
        l.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_DreModeloCopiaLinhas"));
        bind(l, "CODIGO_MODELO", codigo);
        bind(l, "CODIGO_MODELO_ORIGEM", origem.codigo);
        l.execSql();
        if (!db.commit())
            throw platform::Error(QStringLiteral("Não foi possível gravar a cópia do modelo: %1").arg(db.lastError().text()));
    } catch (...) {
        db.rollback();
        throw;
    }
    return codigo;
}

void DreModel::renomeia(const QString &novoNome, const QString &databaseName)
{
    // Tested first because `empresa` is dereferenced further down, and a model without a company
    // has no value there.
    if (builtIn())
        throw platform::Error(
            QStringLiteral(
                "O modelo \"%1\" é embutido e não pode ser alterado: copie-o para um modelo da empresa.")
                .arg(nome));
    if (novoNome.trimmed().isEmpty())
        throw platform::Error(QStringLiteral("Informe o nome do modelo."));
    Query q;
    q.setDatabaseName(databaseName);
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_DreModeloRenomeia"));
    bind(q, "NOME", novoNome.trimmed());
    bind(q, "CODIGO_MODELO", codigo);
    bind(q, "P_CODIGO_EMPRESA", *empresa);
    q.execSql();
    // The name in memory changes last, so an exception from execSql leaves the object as it was.
    nome = novoNome.trimmed();
}

// Returns the first reason found, or an empty string when the line can be added. Nothing is
// changed, so a caller can test a line before trying to save it.
QString DreModel::recusaNovaLinha(const DreModelLine &nova) const
{
    if (builtIn())
        return QStringLiteral(
                   "O modelo \"%1\" é embutido e não pode ser alterado: copie-o para um modelo da empresa.")
            .arg(nome);
    if (nova.codAgl.trimmed().isEmpty() || nova.descricao.trimmed().isEmpty())
        return QStringLiteral("Informe o código e a descrição da linha.");
    // Codes must stay unique in a model, since linha returns the first match and mappings refer to
    // a line by its code alone.
    if (linha(nova.codAgl))
        return QStringLiteral(
                   "O código %1 já existe no modelo \"%2\": um código guarda o seu significado de um ano "
                   "para outro.")
            .arg(nova.codAgl, nome);
    // The parent is looked up among the lines already in the model, so a new total has to be added
    // before the lines under it.
    const DreModelLine *pai = linha(nova.codAglSup);
    if (!pai || !pai->total)
        return QStringLiteral("A linha superior (%1) deve ser um total do modelo \"%2\".")
            .arg(nova.codAglSup, nome);
    if (nova.grupo != QLatin1Char('D') && nova.grupo != QLatin1Char('R'))
        return QStringLiteral("A natureza da linha deve ser D ou R.");
    return {};
}

void DreModel::adicionaLinha(const DreModelLine &nova, const QString &databaseName)
{
    const QString recusa = recusaNovaLinha(nova);
    if (!recusa.isEmpty())
        throw platform::Error(recusa);
    Query q;
    q.setDatabaseName(databaseName);
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_DreModeloLinhaInsere"));
    bind(q, "CODIGO_MODELO", codigo);
    bind(q, "COD_AGL", nova.codAgl.trimmed());
    bind(q, "DESCRICAO", nova.descricao.trimmed());
    bind(q, "IND_GRP_DRE", QString(nova.grupo));
    bind(q, "TIPO", nova.total ? QStringLiteral("T") : QStringLiteral("D"));
    bind(q, "COD_AGL_SUP", nova.codAglSup);
    bind(q, "NU_ORDEM", nova.ordem);
    q.execSql();
    DreModelLine kept = nova;
    kept.codAgl = kept.codAgl.trimmed();
    // Display order: by NU_ORDEM, as the statement reads the lines.
    int at = 0;
    // Goes past lines of equal order, so a new line lands after them: with orders 10, 20, 20, 30 a
    // new 20 is inserted at index 3. Inserting can move the list's elements, so pointers obtained
    // from linha before this call must not be used after it.
    while (at < linhas.size() && linhas.at(at).ordem <= kept.ordem)
        ++at;
    linhas.insert(at, kept);
}

// The pointer leads into `linhas` and belongs to the model. Null means the code is not there,
// which callers use as a test of existence.
const DreModelLine *DreModel::linha(const QString &codAgl) const
{
    const QString code = codAgl.trimmed();
    for (const DreModelLine &l : linhas)
        if (l.codAgl == code)
            return &l;
    return nullptr;
}

QString DreModel::raiz() const
{
    // The first line without a parent is the root; the result is empty when the model has no such
    // line, as with one whose lines were not loaded.
    for (const DreModelLine &l : linhas)
        if (l.codAglSup.isEmpty())
            return l.codAgl;
    return {};
}

int DreModel::nivel(const QString &codAgl) const
{
    // Counts the line itself and its ancestors: the root is 1, its children 2, and an unknown code
    // 0.
    int n = 0;
    const DreModelLine *l = linha(codAgl);
    // A parent that is missing ends the walk; a cycle cannot be longer than the model.
    while (l && n <= linhas.size()) {
        ++n;
        l = l->codAglSup.isEmpty() ? nullptr : linha(l->codAglSup);
    }
    return n;
}

QStringList DreModel::filhos(const QString &codAgl) const
{
    QStringList list;
    // Direct children only, in the order of `linhas`. The code is compared without trimming, so
    // pass it as the model holds it.
    for (const DreModelLine &l : linhas)
        if (l.codAglSup == codAgl)
            list << l.codAgl;
    return list;
}

QList<DreModelLine> DreModel::detalhes() const
{
    QList<DreModelLine> list;
    for (const DreModelLine &l : linhas)
        if (!l.total)
            list << l;
    return list;
}

QString DreModel::recusaCodigo(const QString &codAgl) const
{
    // An empty code is normally no line of the model and is refused here, which is why
    // DreMapping::recusa handles unmapping before it calls this.
    const DreModelLine *l = linha(codAgl);
    if (!l)
        return QStringLiteral("O código %1 não é uma linha do modelo \"%2\".").arg(codAgl.trimmed(), nome);
    if (l->total)
        return QStringLiteral(
                   "O código %1 (%2) é um total do modelo: só as linhas de detalhe recebem contas.")
            .arg(l->codAgl, l->descricao);
    return {};
}
