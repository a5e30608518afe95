/*
 * Runs the annual income statement: it checks the user's choices, stores the chosen branches and
 * cost objects under numbered keys for the report statement, opens that statement and writes the
 * captions into the layout. run() drives the steps in a fixed order, because the later ones read
 * members the earlier ones set: the legends, the year and the flags for head office and all cost
 * objects. A choice that fails a check throws IncomeStatementRefusal, which carries the message,
 * its icon and the control to focus, and the report query is then not opened.
 */
#include "reports/IncomeStatementAction.h"

#include "reports/IncomeStatementLayout.h"
#include "reports/IncomeStatementRefusal.h"

#include "data/U_FuncoesBanco.h"
#include "platform/db/Query.h"
#include "platform/format/Format.h"
#include "platform/report/CheckBox.h"
#include "platform/report/Label.h"

using platform::db::Query;

namespace {

// Keys of KORVA.CLAUSULA_IN: 1 branch ids, 2 zero and branch ids (read by the report statement),
// 3 cost objects, 4 to 14 the same as key 2 for the server side.
constexpr int kChaveIds = 1;
constexpr int kChaveFiliais = 2;
constexpr int kChaveObjetos = 3;
constexpr int kPrimeiraCopia = 4;
// Inclusive: the loops over the copies use <=, so keys 4 to 14 make 11 copies.
constexpr int kUltimaCopia = 14;

// The text form of a flag for the report statement. Some of its parameters take 1 or 0 instead, so
// see abreRelatorio() before adding one.
QString sn(bool value)
{
    return value ? QStringLiteral("S") : QStringLiteral("N");
}

} // namespace

IncomeStatementAction::IncomeStatementAction(QObject *parent) : QObject(parent)
{
    // Each query only notes its statement's name in a property here; prepare() reads it back and
    // loads the text later. The queries are children of this object and are deleted with it.
    const auto query = [this](const char *name, const char *statement) {
        auto *q = new Query(this);
        q->setObjectName(QString::fromLatin1(name));
        q->setDatabaseName(QStringLiteral("Data_Base"));
        q->setProperty("statement", QString::fromLatin1(statement));
        return q;
    };
    Q_Id = query("Q_Id", "RelDemonstrativoResultadoAnual_Id");
    Q_ValidaObjetoCusto = query("Q_ValidaObjetoCusto", "RelDemonstrativoResultadoAnual_ValidaObjetoCusto");
    Q_EncerramentoExercicio =
        query("Q_EncerramentoExercicio", "RelDemonstrativoResultadoAnual_EncerramentoExercicio");
    Q_Relatorio = query("Q_Relatorio", "RelDemonstrativoResultadoAnual");
}

IncomeStatementAction::~IncomeStatementAction() = default;

// Returns the branch codes of a company, leaving out negative ones. It works on the caller's
// query, loads the statement only if that query has no text yet, and leaves it open on return.
QStringList IncomeStatementAction::filiaisPadrao(Query &Q_Filial, double codigoEmpresa)
{
    // Closed first so that the new company takes effect when the query is opened again.
    Q_Filial.close();
    if (Q_Filial.sql().isEmpty())
        Q_Filial.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Filial"));
    Q_Filial.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa);
    Q_Filial.open();
    QStringList codes;
    for (Q_Filial.first(); !Q_Filial.eof(); Q_Filial.next()) {
        const platform::db::Field filial = Q_Filial.fieldByName(QStringLiteral("codigo_filial"));
        if (filial.asFloat() >= 0)
            codes << filial.asString();
    }
    return codes;
}

QString IncomeStatementAction::mensagemEncerramento()
{
    return QStringLiteral(
        "Para utilizar a opção \"Desconsiderar Encerramento Exercício\" é necessário existir "
        "Encerramento do Exercício Contábil para o período informado! Por favor, verifique!");
}

QString IncomeStatementAction::mensagemFilial(const QString &linha)
{
    return QStringLiteral("Filial (") + linha + QStringLiteral(") não cadastrada para empresa informada!");
}

QString IncomeStatementAction::mensagemObjetoCusto(const QString &linha)
{
    return QStringLiteral("Objeto Custo (") + linha + QStringLiteral(") não cadastrado!");
}

namespace {

/// The statement text is loaded when the query is first used, once the connection is there.
void prepare(Query &q)
{
    // Closing drops the rows of the previous use, so the parameters set next apply to a fresh
    // open. This matters in the loops below, which reuse one query for line after line.
    q.close();
    // A single empty line counts as no text, just like an empty list.
    if (q.sql().isEmpty() || (q.sql().size() == 1 && q.sql().first().isEmpty()))
        q.loadStatement(q.property("statement").toString());
}

} // namespace

// Fills the layout and leaves Q_Relatorio open for the report. Everything a previous run may have
// left is reset first, so the same object can run again.
void IncomeStatementAction::run(const IncomeStatementChoices &choices, IncomeStatementLayout &layout)
{
    const QString anoTexto = choices.anoTexto;
    TotalAnoAtual = 0;
    TotalAnoAnterior = 0;
    m_visualizaMatriz = 0;
    m_ano = 0;

    // Checked before the stored keys are touched, so this refusal leaves them as they were.
    if (choices.desconsiderarEncerramento)
        verificaEncerramento(anoTexto);

    // The branches are looked up under the company this returns, while the report statement itself
    // gets the code text of the chosen company.
    const double empresaMatriz = EmpresaMatriz(choices.empresa.codigo);
    preparaFiliais(choices.filiais, empresaMatriz);
    preparaObjetosCusto(choices.objetosTexto, choices.objetos());

    layout.ppLabel10->setText(choices.objetosTexto.isEmpty() ? QStringLiteral("<Todos>")
                                                             : m_legendaObjetoCusto);
    layout.myCheckBox2->setChecked(choices.objetosFilhos);
    // The check box and ppLabel11 are shown or hidden together.
    layout.myCheckBox2->setVisible(choices.objetosFilhosHabilitado);
    layout.ppLabel11->setVisible(choices.objetosFilhosHabilitado);

    // Comes after both preparations, since it binds the flags they set, and before
    // escreveTextos(), which prints the year kept here.
    abreRelatorio(choices, anoTexto);
    escreveTextos(choices, anoTexto, layout);
}

// Refuses the run when the year has no closing entry to disregard. No control gets the focus, as
// the year and the option are both involved.
void IncomeStatementAction::verificaEncerramento(const QString &anoTexto)
{
    prepare(*Q_EncerramentoExercicio);
    Q_EncerramentoExercicio->paramByName(QStringLiteral("ano"))
        .setAsInteger(platform::format::strToInt(anoTexto));
    Q_EncerramentoExercicio->open();
    if (Q_EncerramentoExercicio->isEmpty())
        throw IncomeStatementRefusal(mensagemEncerramento(), IncomeStatementRefusal::Icon::Warning,
                                     IncomeStatementRefusal::Focus::None);
}

// Stores the ids of the chosen branches and builds the branch legend. A line that isn't found
// throws at once, with the lines before it already stored; the clearing at the top of the next run
// removes them.
void IncomeStatementAction::preparaFiliais(const QStringList &linhas, double empresaMatriz)
{
    LimpaClausulaIn(kChaveIds);
    LimpaClausulaIn(kChaveFiliais);
    for (int chave = kPrimeiraCopia; chave <= kUltimaCopia; ++chave)
        LimpaClausulaIn(chave);

    m_legendaFilial.clear();
    int quantidade = 0;
    QString razaoFilial;
    for (const QString &linha : linhas) {
        // Blank lines neither count as a branch nor reach the lookup.
        if (linha.trimmed().isEmpty())
            continue;
        // This reaches the report statement as VISUALIZA_MATRIZ. The line is still looked up and
        // stored like the others.
        if (linha == QLatin1String("0"))
            m_visualizaMatriz = 1;

        prepare(*Q_Id);
        Q_Id->paramByName(QStringLiteral("codigo_filial")).setAsString(linha);
        Q_Id->paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresaMatriz);
        Q_Id->open();

        GravaClausulaIn(kChaveFiliais, 0);
        for (int chave = kPrimeiraCopia; chave <= kUltimaCopia; ++chave)
            GravaClausulaIn(chave, 0);

        if (Q_Id->isEmpty())
            throw IncomeStatementRefusal(mensagemFilial(linha), IncomeStatementRefusal::Icon::Error,
                                         IncomeStatementRefusal::Focus::MemoFilial);

        // The user types a branch code; what is stored is the id found for it.
        const double idFilial = Q_Id->fieldByName(QStringLiteral("Id_Filial")).asFloat();
        GravaClausulaIn(kChaveIds, idFilial);
        GravaClausulaIn(kChaveFiliais, idFilial);
        for (int chave = kPrimeiraCopia; chave <= kUltimaCopia; ++chave)
            GravaClausulaIn(chave, idFilial);

        if (m_legendaFilial.isEmpty())
            m_legendaFilial = linha.trimmed();
        else
            m_legendaFilial += QStringLiteral(" / ") + linha.trimmed();
        razaoFilial = Q_Id->fieldByName(QStringLiteral("razao_filial")).asString();
        ++quantidade;
    }
    // With no branch the legend is "<Todas>". With one it is that branch's company name, and with
    // more it is the codes, as in "1 / 2".
    if (quantidade == 0)
        m_legendaFilial = QStringLiteral("<Todas>");
    else if (quantidade == 1)
        m_legendaFilial = razaoFilial;
}

// Stores the chosen cost objects and builds their legend, clearing the old ones first. As with
// branches, an unknown code throws in the middle of the loop.
void IncomeStatementAction::preparaObjetosCusto(const QString &texto, const QStringList &linhas)
{
    m_todosObjCusto = 0;
    m_legendaObjetoCusto.clear();
    LimpaClausulaIn(kChaveObjetos);

    if (texto.trimmed().isEmpty()) {
        m_todosObjCusto = 1;
        return;
    }
    int quantidade = 0;
    QString codigo;
    QString descricao;
    for (const QString &linha : linhas) {
        prepare(*Q_ValidaObjetoCusto);
        Q_ValidaObjetoCusto->paramByName(QStringLiteral("codigo_objeto_custo")).setAsString(linha);
        Q_ValidaObjetoCusto->open();
        if (Q_ValidaObjetoCusto->isEmpty())
            throw IncomeStatementRefusal(mensagemObjetoCusto(linha), IncomeStatementRefusal::Icon::Error,
                                         IncomeStatementRefusal::Focus::Memo);
        const platform::db::Field field =
            Q_ValidaObjetoCusto->fieldByName(QStringLiteral("codigo_objeto_custo"));
        // The code is taken from the row found, not from the typed line, for the stored value as
        // well as for the legend.
        GravaClausulaIn(kChaveObjetos, field.asFloat());
        codigo = field.asString();
        descricao = Q_ValidaObjetoCusto->fieldByName(QStringLiteral("descricao")).asString();
        if (m_legendaObjetoCusto.isEmpty())
            m_legendaObjetoCusto = codigo;
        else
            m_legendaObjetoCusto += QStringLiteral(" - ") + codigo;
        ++quantidade;
    }
    // A single object shows its description too: code 10 gives "10 - " and the description, while
    // 10 and 20 give "10 - 20".
    if (quantidade == 1)
        m_legendaObjetoCusto = codigo + QStringLiteral(" - ") + descricao;
}

// Binds every parameter again on each run, because the query object is kept between runs.
void IncomeStatementAction::abreRelatorio(const IncomeStatementChoices &choices, const QString &anoTexto)
{
    prepare(*Q_Relatorio);
    m_ano = platform::format::strToInt(anoTexto);
    Query &q = *Q_Relatorio;
    q.paramByName(QStringLiteral("P_CODIGO_EMPRESA")).setAsString(choices.empresa.codigoTexto);
    q.paramByName(QStringLiteral("ano")).setAsInteger(m_ano);
    // The statement compares two years: 2024 is bound together with 2023.
    q.paramByName(QStringLiteral("ano_ant")).setAsInteger(m_ano - 1);
    q.paramByName(QStringLiteral("TODOS_OBJ_CUSTO")).setAsFloat(m_todosObjCusto);
    q.paramByName(QStringLiteral("DESCONSIDERA_ENCERRAMENTO"))
        .setAsFloat(choices.desconsiderarEncerramento ? 1 : 0);
    q.paramByName(QStringLiteral("ZERO")).setAsString(sn(choices.listarSemSaldo));
    q.paramByName(QStringLiteral("INCLUIR_FILHOS")).setAsString(sn(choices.objetosFilhos));
    q.paramByName(QStringLiteral("VISUALIZA_MATRIZ")).setAsFloat(m_visualizaMatriz);
    q.paramByName(QStringLiteral("CONTA_RESULTADO")).setAsString(sn(choices.somenteResultado));
    q.open();
}

// Writes the heading, the options and the year captions. It relies on m_legendaFilial and m_ano,
// so it runs last.
void IncomeStatementAction::escreveTextos(const IncomeStatementChoices &choices, const QString &anoTexto,
                                          IncomeStatementLayout &layout)
{
    const EmpresaEscolhida &e = choices.empresa;
    layout.ppLBEmpresa->setText(e.empresa);
    layout.ppLbCNPJ->setText(QStringLiteral("CNPJ: ") + e.cgc + QStringLiteral("      Insc. Estadual: ") +
                             e.inscricaoEstadual);
    layout.ppLbFilial->setText(m_legendaFilial);

    layout.myCheckBox1->setChecked(choices.listarSemSaldo);
    layout.myCheckBoxPendente->setChecked(choices.desconsiderarEncerramento);
    layout.myCheckBoxResultado->setChecked(choices.somenteResultado);

    // Without a cover these labels are not touched and keep the text they had.
    if (choices.imprimirCapa) {
        layout.LabelEmpresaCapa->setText(e.razaoSocial);
        layout.LabelCNPJCapa->setText(QStringLiteral("CNPJ: ") + e.cgc);
        layout.LabelEnderecoCapa->setText(e.endereco);
        layout.LabelCidadeCapa->setText(e.cidade);
        layout.LabelEmpresaCNPJCapa->setText(e.razaoSocial + QStringLiteral(" - CNPJ: ") + e.cgc);
    }

    // The earlier year is computed from the parsed number, while the chosen year is shown as it
    // was typed.
    layout.lblAnoAnterior->setText(QString::number(m_ano - 1));
    layout.lblAnoAtual->setText(anoTexto);
}
