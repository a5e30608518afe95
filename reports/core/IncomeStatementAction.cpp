/*
 * Runs the annual income statement for a set of choices and returns its lines, header and
 * parameters as one result. run() checks the year, then the branches, then the cost objects; the
 * accepted numbers are staged with GravaClausulaIn under fixed keys, which has to happen before
 * the report statement opens, since it reads them there. The list checks also leave captions and
 * codes in members that the parameters and the header pick up afterwards. filiaisRecusadas() and
 * objetosRecusados() put the same questions without a run, stage nothing and return the lines that
 * fail.
 */
#include "reports/core/IncomeStatementAction.h"

#include "reports/core/IncomeStatementChecks.h"
#include "reports/core/IncomeStatementDocument.h"
#include "reports/core/IncomeStatementLineError.h"
#include "reports/core/IncomeStatementRefusal.h"

#include "data/U_FuncoesBanco.h"
#include "platform/db/Query.h"
#include "platform/format/Format.h"
#include "platform/db/FieldTypes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <functional>
#include <optional>
#include <vector>

using platform::db::Query;

namespace {

// Keys of KORVA.CLAUSULA_IN: 1 branch ids, 2 zero and branch ids (read by the report statement),
// 3 cost objects, 4 to 14 the same as key 2 for the server side.
constexpr int kChaveIds = 1;
constexpr int kChaveFiliais = 2;
constexpr int kChaveObjetos = 3;
constexpr int kPrimeiraCopia = 4;
constexpr int kUltimaCopia = 14;

} // namespace

IncomeStatementAction::IncomeStatementAction(QObject *parent) : QObject(parent)
{
    const auto query = [this](const char *name, const char *statement) {
        auto *q = new Query(this);
        q->setObjectName(QString::fromLatin1(name));
        q->setDatabaseName(QStringLiteral("Data_Base"));
        // Only the statement's name is kept here; prepare() reads this property to know which text
        // to load.
        q->setProperty("statement", QString::fromLatin1(statement));
        return q;
    };
    Q_Id = query("Q_Id", "RelDemonstrativoResultadoAnual_Id");
    Q_ValidaObjetoCusto = query("Q_ValidaObjetoCusto", "RelDemonstrativoResultadoAnual_ValidaObjetoCusto");
    Q_EncerramentoExercicio =
        query("Q_EncerramentoExercicio", "RelDemonstrativoResultadoAnual_EncerramentoExercicio");
    Q_Relatorio = query("Q_Relatorio", "RelDemonstrativoResultadoAnual");
    Q_VerificaDados = query("Q_VerificaDados", "RelDemonstrativoResultadoAnual_VerificaDados");
    Q_FilialPadrao = query("Q_FilialPadrao", "RelDemonstrativoResultadoAnual_Filial");
}

IncomeStatementAction::~IncomeStatementAction() = default;

QStringList IncomeStatementAction::filiaisPadrao(Query &Q_Filial, double codigoEmpresa)
{
    Q_Filial.close();
    // The caller's query is loaded on first use and reused afterwards with just the company bound
    // anew.
    if (Q_Filial.sql().isEmpty())
        Q_Filial.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Filial"));
    Q_Filial.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa);
    Q_Filial.open();
    QStringList codes;
    for (Q_Filial.first(); !Q_Filial.eof(); Q_Filial.next()) {
        const platform::db::Field filial = Q_Filial.fieldByName(QStringLiteral("codigo_filial"));
        // Rows with a negative code are left out, as in filialPadrao(), so both offer the same
        // branches.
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

QString IncomeStatementAction::mensagemAno(const QString &anoTexto)
{
    return QStringLiteral("Ano (%1) inválido! Informe um ano entre %2 e %3.")
        .arg(anoTexto)
        .arg(kAnoMinimo)
        .arg(kAnoMaximo);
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
    // Closed first, so that the caller can bind new parameters and open it again. A text list
    // holding a single empty line counts as not loaded yet.
    q.close();
    if (q.sql().isEmpty() || (q.sql().size() == 1 && q.sql().first().isEmpty()))
        q.loadStatement(q.property("statement").toString());
}

/// A line a check accepted: its number (and that number's text) and its caption.
struct LinhaVerificada
{
    // numeroTexto is filled for cost objects, whose caption shows it; a branch checked line by
    // line leaves it empty, as branch captions are built from the typed line or the name.
    double numero = 0;
    QString numeroTexto;
    QString texto;
};
using LinhasVerificadas = std::vector<std::optional<LinhaVerificada>>;

/// Checks a whole list in one statement (the JSON array :linhas; rows in line order, one or more
/// per line, the number field NULL where the line names nothing): for each line its first row, or
/// nothing. No answer when the server refuses the list (a line that is no number).
std::optional<LinhasVerificadas> verificaLista(const QString &statement, const QStringList &linhas,
                                               const QString &campoNumero, const QString &campoTexto,
                                               const std::function<void(Query &)> &parametros)
{
    // An empty list is answered without asking the server. This is a real answer with no entries,
    // unlike nullopt, which sends the caller to its line-by-line check.
    if (linhas.isEmpty())
        return LinhasVerificadas{};
    Query q;
    q.loadStatement(statement);
    q.paramByName(QStringLiteral("linhas"))
        .setAsString(QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(linhas)).toJson(QJsonDocument::Compact)));
    // Lets the caller bind what its own statement needs beyond the lines: the company for
    // branches, nothing for cost objects.
    parametros(q);
    try {
        q.open();
    } catch (const platform::db::DatabaseError &) {
        // The error is dropped on purpose of the retry: the callers then ask line by line, where a
        // failing line can be told from the others.
        return std::nullopt;
    }
    LinhasVerificadas verificadas;
    QString ordemAnterior;
    for (q.first(); !q.eof(); q.next()) {
        const QString ordem = q.fieldByName(QStringLiteral("ordem")).asString();
        // Rows with ordem 1, 1, 2 give two entries, the first row of each line. This relies on a
        // line's rows coming together; the empty() test keeps the very first row from being
        // compared with the blank starting value.
        if (!verificadas.empty() && ordem == ordemAnterior)
            continue;
        ordemAnterior = ordem;
        const platform::db::Field numero = q.fieldByName(campoNumero);
        if (numero.isNull())
            verificadas.emplace_back();
        else
            verificadas.emplace_back(
                LinhaVerificada{numero.asFloat(), numero.asString(), q.fieldByName(campoTexto).asString()});
    }
    // Callers look up an answer by the line's position. With three lines and two answers the
    // positions would no longer match, so the whole answer is discarded.
    if (verificadas.size() != std::size_t(linhas.size()))
        return std::nullopt;
    return verificadas;
}

} // namespace

IncomeStatementResult IncomeStatementAction::run(const IncomeStatementChoices &choices)
{
    // State of the previous run goes first. preparaFiliais() only ever sets m_visualizaMatriz to
    // 1, and the cached default branches belong to one company, so neither may carry over to
    // another run.
    m_visualizaMatriz = 0;
    m_ano = 0;
    m_filiaisPadraoLidas = false;
    m_filiaisPadrao.clear();

    // The year is read once; a text that is no whole number fails where the year is first
    // needed (the closing check, else the report statement), after the lists' own refusals.
    std::optional<int> ano;
    std::optional<platform::ConvertError> erroAno;
    try {
        ano = platform::format::strToInt(choices.anoTexto);
    } catch (const platform::ConvertError &error) {
        erroAno = error;
    }
    // Either ano or erroAno is set by the block above, so the kept error can be thrown whenever
    // the year is absent. For "abc" with the closing option off, that happens at p.ano, after the
    // lists have been checked and staged.
    const auto anoLido = [&] {
        if (!ano)
            throw *erroAno;
        return *ano;
    };

    if (ano)
        verificaAno(choices.anoTexto, *ano);
    if (choices.desconsiderarEncerramento)
        verificaEncerramento(anoLido());

    // Typed branches are checked against the head company, while the default list that
    // filialPadrao() falls back on is read for the chosen company; hence both codes are passed on.
    const double empresaMatriz = EmpresaMatriz(choices.empresa.codigo);
    preparaFiliais(choices.filiais, empresaMatriz, choices.empresa.codigo);
    preparaObjetosCusto(choices.objetosTexto, choices.objetos());

    prepare(*Q_VerificaDados);
    IncomeStatementChecks::verificaDados(*Q_VerificaDados, choices.empresa.codigoTexto,
                                         choices.desconsiderarEncerramento);

    IncomeStatementResult result;
    IncomeStatementParameters &p = result.parametros;
    p.empresa = choices.empresa.codigoTexto;
    p.ano = anoLido();
    p.listarSemSaldo = choices.listarSemSaldo;
    p.desconsiderarEncerramento = choices.desconsiderarEncerramento;
    p.somenteResultado = choices.somenteResultado;
    p.objetosFilhos = choices.objetosFilhos;
    // This and the fields below come from members filled by preparaFiliais() and
    // preparaObjetosCusto(), so the parameters can be collected only after both have run.
    p.visualizaMatriz = m_visualizaMatriz;
    p.todosObjCusto = m_todosObjCusto;
    p.empresaMatriz = empresaMatriz;
    p.filiais = m_codigosFiliais;
    p.objetosCusto = m_codigosObjetos;
    m_ano = p.ano;
    // Counted with the closing postings, a closed year's result lines read zero: the run says so.
    if (!p.desconsiderarEncerramento)
        result.anosEncerrados = anosEncerrados(p.ano);
    abreRelatorio(p);

    result.ano = p.ano;
    result.anoAnterior = p.anoAnterior();

    // Uses the captions left by the two list checks.
    result.header = cabecalho(choices, p);
    result.lines = lines(*Q_Relatorio, p);
    // What the run needs is in the result: the statement's rows go.
    Q_Relatorio->close();
    IncomeStatementChecks::totaliza(result);
    return result;
}

// Reads the open report statement row by row into lines. A row whose amount does not fit does not
// stop the loop; the refusal is held back until all rows are read, because only then is the
// deepest such line known.
QList<IncomeStatementLine> IncomeStatementAction::lines(Query &Q_Relatorio,
                                                        const IncomeStatementParameters &p)
{
    namespace col = IncomeStatementColumns;
    using platform::money::Money;
    // Positions are looked up once, before the loop, and the cells are then read by row and index.
    auto column = [&](const QString &name) {
        const int index = Q_Relatorio.fieldIndex(name);
        if (index < 0)
            Q_Relatorio.fieldByName(name); // throws, naming the field
        return index;
    };
    const int classificacao = column(col::Classificacao);
    const int descricao = column(col::Descricao);
    const int nivel = column(col::Nivel);
    const int atual = column(col::SaldoAtual);
    const int siglaAtual = column(col::SiglaAtual);
    const int anterior = column(col::SaldoAnterior);
    const int siglaAnterior = column(col::SiglaAnterior);

    // An amount too large rolls up into every level above its account: the deepest line with
    // an amount that cannot be printed names the account it comes from.
    struct Recusa
    {
        QString linha;
        int nivel = 0;
        int ano = 0;
        double valor = 0;
    };
    std::optional<Recusa> pior;

    QList<IncomeStatementLine> result;
    result.reserve(Q_Relatorio.recordCount());
    for (int row = 0; row < Q_Relatorio.recordCount(); ++row) {
        auto value = [&](int c) { return Q_Relatorio.valueAt(row, c); };
        IncomeStatementLine line;
        line.classificacao = value(classificacao).toString().trimmed();
        line.descricao = value(descricao).toString().trimmed();
        line.nivel = int(platform::db::valueAsLargeInt(value(nivel)));
        line.siglaAtual = value(siglaAtual).toString();
        line.siglaAnterior = value(siglaAnterior).toString();
        std::optional<Recusa> recusa;
        // Reads one year's amount. When it cannot be held as Money, the line's refusal is noted
        // and zero is returned as a filler. Only the first refusal of a line is kept, so the
        // current year, read first, goes before the previous one.
        const auto amount = [&](int c, int ano) {
            const QVariant v = value(c);
            const double lido = platform::db::valueAsFloat(v); // a text that is no number fails here
            if (const std::optional<Money> money = Money::fromVariant(v))
                return *money;
            if (!recusa)
                recusa = Recusa{IncomeStatementChecks::linhaConta(line.classificacao, line.descricao),
                                line.nivel, ano, lido};
            return Money();
        };
        line.atual = amount(atual, p.ano);
        line.anterior = amount(anterior, p.anoAnterior());
        if (recusa && (!pior || recusa->nivel > pior->nivel))
            pior = recusa;
        result.append(line);
    }
    if (pior)
        IncomeStatementChecks::recusaValor(pior->linha, pior->ano, pior->valor);
    return result;
}

// Both limits are valid years themselves. The message quotes the year as it was typed.
void IncomeStatementAction::verificaAno(const QString &anoTexto, int ano)
{
    // A whole number outside the year box's range runs no report.
    if (ano < kAnoMinimo || ano > kAnoMaximo)
        throw IncomeStatementRefusal(mensagemAno(anoTexto), IncomeStatementRefusal::Icon::Warning,
                                     IncomeStatementRefusal::Focus::Ano);
}

QList<int> IncomeStatementAction::anosEncerrados(int ano)
{
    QList<int> anos;
    // The previous year is asked first, so the list comes out ascending: for 2023 with both years
    // closed it is 2022, 2023.
    for (int y : {ano - 1, ano})
        if (temEncerramento(y))
            anos << y;
    return anos;
}

// A year counts as closed as soon as the statement returns a row for it. The query stays open
// until the next prepare() closes it.
bool IncomeStatementAction::temEncerramento(int ano)
{
    prepare(*Q_EncerramentoExercicio);
    Q_EncerramentoExercicio->paramByName(QStringLiteral("ano")).setAsInteger(ano);
    Q_EncerramentoExercicio->open();
    return !Q_EncerramentoExercicio->isEmpty();
}

// For 2024 the option is refused only when neither 2024 nor 2023 is closed; the second query is
// skipped when the first finds a row.
void IncomeStatementAction::verificaEncerramento(int ano)
{
    // The closing postings are left out of both years: the option makes sense when either of
    // them is closed (this year against last year's closed books while this one is still open).
    if (!temEncerramento(ano) && !temEncerramento(ano - 1))
        throw IncomeStatementRefusal(mensagemEncerramento(), IncomeStatementRefusal::Icon::Warning,
                                     IncomeStatementRefusal::Focus::None);
}

// Looks a typed line up in the company's default branches, or gives nothing. The list is read on
// the first call and kept whatever company is passed later, so a caller must clear
// m_filiaisPadraoLidas and m_filiaisPadrao before turning to another company, as run() and
// filiaisRecusadas() do.
std::optional<IncomeStatementAction::FilialAceita> IncomeStatementAction::filialPadrao(const QString &linha,
                                                                                       double empresa)
{
    if (!m_filiaisPadraoLidas) {
        m_filiaisPadraoLidas = true;
        prepare(*Q_FilialPadrao);
        Q_FilialPadrao->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa);
        Q_FilialPadrao->open();
        for (Q_FilialPadrao->first(); !Q_FilialPadrao->eof(); Q_FilialPadrao->next()) {
            const platform::db::Field codigo = Q_FilialPadrao->fieldByName(QStringLiteral("codigo_filial"));
            if (codigo.asFloat() < 0)
                continue;
            // The list's id is the branch's id plus 1; its name reads "(NN) Company".
            QString nome = Q_FilialPadrao->fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString();
            // In "(01) Nome" the mark is found at 3, so the name starts at 5. With code 1 the
            // caption becomes "1-Nome", and a list id of 8 is kept as branch id 7; a list id of 1
            // gives 0, the head office.
            nome = nome.mid(nome.indexOf(QLatin1String(") ")) + 2);
            m_filiaisPadrao.push_back(
                {codigo.asFloat(),
                 {Q_FilialPadrao->fieldByName(QStringLiteral("id_filial")).asFloat() - 1,
                  codigo.asString() + QLatin1Char('-') + nome}});
        }
    }
    bool numero = false;
    // Compared as numbers, so "1", "01" and " 1" all find branch 1. A line that is no number
    // matches nothing.
    const double codigo = QLocale::c().toDouble(linha.trimmed(), &numero);
    if (!numero)
        return std::nullopt;
    for (const auto &[codigoFilial, filial] : m_filiaisPadrao)
        if (codigoFilial == codigo)
            return filial;
    return std::nullopt;
}

// Checks the typed branches in order, stages the accepted ids and sets the caption, the codes and
// the head office flag. The first line that fails ends the run with an exception, after what was
// gathered up to then has been staged.
void IncomeStatementAction::preparaFiliais(const QStringList &linhas, double empresaMatriz, double empresa)
{
    QList<int> chavesFiliais{kChaveFiliais};
    for (int chave = kPrimeiraCopia; chave <= kUltimaCopia; ++chave)
        chavesFiliais << chave;
    // Cleared before any check, so that a refused list cannot leave an earlier run's branches
    // behind.
    LimpaClausulaIn(QList<int>{kChaveIds} + chavesFiliais);

    QStringList preenchidas;
    // Blank lines are dropped here, so positions in the server's answer refer to preenchidas and
    // not to linhas.
    for (const QString &linha : linhas)
        if (!linha.trimmed().isEmpty())
            preenchidas << linha;
    // One question for the whole list; where the server refuses it, line by line, so that the
    // line that fails is the one named.
    const std::optional<LinhasVerificadas> lista =
        verificaLista(QStringLiteral("RelDemonstrativoResultadoAnual_Id_Lista"), preenchidas,
                      QStringLiteral("Id_Filial"), QStringLiteral("razao_filial"), [&](Query &q) {
                          q.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresaMatriz);
                      });

    // What the checks accept is staged at the end in two statements, the same rows in the same
    // order as row by row: key 1 the ids; key 2 and its copies a zero per line checked, then its id.
    QVariantList ids;
    QVariantList filiais;
    // Called on the failing paths as well as at the end. With ids 5 and 0 accepted, ids holds 5, 0
    // and filiais holds 0, 5, 0, 0.
    const auto grava = [&] {
        GravaClausulaIn(QList<int>{kChaveIds}, ids);
        GravaClausulaIn(chavesFiliais, filiais);
    };

    m_legendaFilial.clear();
    m_codigosFiliais.clear();
    int quantidade = 0;
    QString razaoFilial;
    for (qsizetype i = 0; i < preenchidas.size(); ++i) {
        const QString &linha = preenchidas[i];
        std::optional<LinhaVerificada> verificada;
        if (lista) {
            // An empty entry means that the head company has no such branch; the default list is
            // tried below before the line is refused.
            verificada = (*lista)[std::size_t(i)];
        } else {
            prepare(*Q_Id);
            Q_Id->paramByName(QStringLiteral("codigo_filial")).setAsString(linha);
            Q_Id->paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresaMatriz);
            try {
                Q_Id->open();
            } catch (const platform::db::DatabaseError &error) {
                grava();
                // The server could not even evaluate this line, for instance because it is no
                // number. The error is passed on with the list and the line it belongs to.
                throw IncomeStatementLineError(error, IncomeStatementLineError::List::Filial, linha);
            }
            if (!Q_Id->isEmpty())
                verificada =
                    LinhaVerificada{Q_Id->fieldByName(QStringLiteral("Id_Filial")).asFloat(), QString(),
                                    Q_Id->fieldByName(QStringLiteral("razao_filial")).asString()};
        }
        // Added before the line is accepted, so a refused second line after id 5 stages 0, 5, 0. A
        // server error leaves earlier, without this zero.
        filiais << 0.0;

        // The company's own default list offers its affiliated branch record (and branches it
        // owns itself) though they are not the head company's branches: a line the form put
        // there is accepted, so that its movement is reported.
        FilialAceita filial;
        if (verificada) {
            filial = {verificada->numero, verificada->texto};
        } else if (const std::optional<FilialAceita> padrao = filialPadrao(linha, empresa)) {
            filial = *padrao;
        } else {
            grava();
            throw IncomeStatementRefusal(mensagemFilial(linha), IncomeStatementRefusal::Icon::Error,
                                         IncomeStatementRefusal::Focus::Filiais);
        }

        // The head office is the accepted row with id 0, however the line spells it ("00", " 0").
        const double idFilial = filial.idFilial;
        if (idFilial == 0)
            m_visualizaMatriz = 1;
        ids << idFilial;
        filiais << idFilial;
        bool numero = false;
        // The parameters carry the codes as typed, while the staged rows carry the branch ids.
        if (const double codigo = QLocale::c().toDouble(linha.trimmed(), &numero); numero)
            m_codigosFiliais << codigo;

        if (m_legendaFilial.isEmpty())
            m_legendaFilial = linha.trimmed();
        else
            m_legendaFilial += QStringLiteral(" / ") + linha.trimmed();
        razaoFilial = filial.razaoFilial;
        ++quantidade;
    }
    grava();
    // The header shows "<Todas>" for no branch, the name for exactly one, and the typed codes for
    // several, such as "1 / 2 / 5".
    if (quantidade == 0)
        m_legendaFilial = QStringLiteral("<Todas>");
    else if (quantidade == 1)
        m_legendaFilial = razaoFilial;
}

// Returns the lines that are no branch of the head company nor in the company's default list, as
// typed and in their order. Blank lines are not filtered out first, unlike in preparaFiliais().
QStringList IncomeStatementAction::filiaisRecusadas(const QStringList &linhas, double empresa)
{
    m_filiaisPadraoLidas = false;
    m_filiaisPadrao.clear();
    const double empresaMatriz = EmpresaMatriz(empresa);
    const std::optional<LinhasVerificadas> lista =
        verificaLista(QStringLiteral("RelDemonstrativoResultadoAnual_Id_Lista"), linhas, QStringLiteral("Id_Filial"),
                      QStringLiteral("razao_filial"), [&](Query &q) {
                          q.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresaMatriz);
                      });
    QStringList recusadas;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        bool aceita = lista && (*lista)[std::size_t(i)].has_value();
        if (!lista) {
            prepare(*Q_Id);
            Q_Id->paramByName(QStringLiteral("codigo_filial")).setAsString(linhas[i]);
            Q_Id->paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresaMatriz);
            // A server error here counts as a refusal of this one line: aceita stays false and the
            // loop goes on, where preparaFiliais() would throw.
            try {
                Q_Id->open();
                aceita = !Q_Id->isEmpty();
            } catch (const platform::db::DatabaseError &) {
            }
        }
        if (!aceita && !filialPadrao(linhas[i], empresa))
            recusadas << linhas[i];
    }
    return recusadas;
}

// Works as filiaisRecusadas() does, but cost objects have no default list to fall back on, so the
// server's answer alone decides.
QStringList IncomeStatementAction::objetosRecusados(const QStringList &linhas)
{
    const std::optional<LinhasVerificadas> lista =
        verificaLista(QStringLiteral("RelDemonstrativoResultadoAnual_ValidaObjetoCusto_Lista"), linhas,
                      QStringLiteral("codigo_objeto_custo"), QStringLiteral("descricao"), [](Query &) {});
    QStringList recusados;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        bool aceito = lista && (*lista)[std::size_t(i)].has_value();
        if (!lista) {
            prepare(*Q_ValidaObjetoCusto);
            Q_ValidaObjetoCusto->paramByName(QStringLiteral("codigo_objeto_custo")).setAsString(linhas[i]);
            try {
                Q_ValidaObjetoCusto->open();
                aceito = !Q_ValidaObjetoCusto->isEmpty();
            } catch (const platform::db::DatabaseError &) {
            }
        }
        if (!aceito)
            recusados << linhas[i];
    }
    return recusados;
}

// Follows the steps of preparaFiliais() for cost objects, with one key and no zero rows. A
// repeated line is staged and listed again, as nothing here removes duplicates.
void IncomeStatementAction::preparaObjetosCusto(const QString &texto, const QStringList &linhas)
{
    m_todosObjCusto = 0;
    m_legendaObjetoCusto.clear();
    m_codigosObjetos.clear();
    LimpaClausulaIn(kChaveObjetos);

    // No text means all cost objects: the flag tells the report so, and key 3 stays empty.
    if (texto.trimmed().isEmpty()) {
        m_todosObjCusto = 1;
        return;
    }
    const std::optional<LinhasVerificadas> lista =
        verificaLista(QStringLiteral("RelDemonstrativoResultadoAnual_ValidaObjetoCusto_Lista"), linhas,
                      QStringLiteral("codigo_objeto_custo"), QStringLiteral("descricao"), [](Query &) {});
    QVariantList objetos;
    int quantidade = 0;
    QString codigo;
    QString descricao;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QString &linha = linhas[i];
        std::optional<LinhaVerificada> verificada;
        if (lista) {
            verificada = (*lista)[std::size_t(i)];
        } else {
            prepare(*Q_ValidaObjetoCusto);
            Q_ValidaObjetoCusto->paramByName(QStringLiteral("codigo_objeto_custo")).setAsString(linha);
            try {
                Q_ValidaObjetoCusto->open();
            } catch (const platform::db::DatabaseError &error) {
                GravaClausulaIn(QList<int>{kChaveObjetos}, objetos);
                throw IncomeStatementLineError(error, IncomeStatementLineError::List::ObjetoCusto, linha);
            }
            if (!Q_ValidaObjetoCusto->isEmpty()) {
                const platform::db::Field field =
                    Q_ValidaObjetoCusto->fieldByName(QStringLiteral("codigo_objeto_custo"));
                verificada =
                    LinhaVerificada{field.asFloat(), field.asString(),
                                    Q_ValidaObjetoCusto->fieldByName(QStringLiteral("descricao")).asString()};
            }
        }
        // The objects accepted before this line are staged, then the refusal names the line.
        if (!verificada) {
            GravaClausulaIn(QList<int>{kChaveObjetos}, objetos);
            throw IncomeStatementRefusal(mensagemObjetoCusto(linha), IncomeStatementRefusal::Icon::Error,
                                         IncomeStatementRefusal::Focus::ObjetosCusto);
        }
        objetos << verificada->numero;
        m_codigosObjetos << verificada->numero;
        codigo = verificada->numeroTexto;
        descricao = verificada->texto;
        // Several objects read "10 - 20", using the server's text of each number and not the typed
        // one. A single object gets its description instead, as in "10 - Descricao".
        if (m_legendaObjetoCusto.isEmpty())
            m_legendaObjetoCusto = codigo;
        else
            m_legendaObjetoCusto += QStringLiteral(" - ") + codigo;
        ++quantidade;
    }
    GravaClausulaIn(QList<int>{kChaveObjetos}, objetos);
    if (quantidade == 1)
        m_legendaObjetoCusto = codigo + QStringLiteral(" - ") + descricao;
}

void IncomeStatementAction::abreRelatorio(const IncomeStatementParameters &parametros)
{
    // Closes what an earlier run left open, for example after a refused amount, before the new
    // choices are bound.
    prepare(*Q_Relatorio);
    // The report statement reads every one of the run's choices.
    IncomeStatementParameters::bind(*Q_Relatorio, parametros.values());
    Q_Relatorio->open();
}

// Builds the header from the chosen company, the options and the captions of the list checks, so
// it must follow them. The year is shown as typed, while the year before comes from the parsed
// number.
IncomeStatementHeader IncomeStatementAction::cabecalho(const IncomeStatementChoices &choices,
                                                       const IncomeStatementParameters &parametros) const
{
    const EmpresaEscolhida &e = choices.empresa;
    IncomeStatementHeader h;
    h.empresa = e.empresa;
    h.cnpj =
        QStringLiteral("CNPJ: ") + e.cgc + QStringLiteral("      Insc. Estadual: ") + e.inscricaoEstadual;
    h.filiais = m_legendaFilial;
    h.objetosCusto = choices.objetosTexto.isEmpty() ? QStringLiteral("<Todos>") : m_legendaObjetoCusto;
    h.ano = choices.anoTexto;
    h.anoAnterior = QString::number(parametros.anoAnterior());

    h.listarSemSaldo = choices.listarSemSaldo;
    h.desconsiderarEncerramento = choices.desconsiderarEncerramento;
    h.somenteResultado = choices.somenteResultado;
    h.objetosFilhos = choices.objetosFilhos;
    h.objetosFilhosHabilitado = choices.objetosFilhosHabilitado;
    h.imprimirCapa = choices.imprimirCapa;

    h.razaoSocial = e.razaoSocial;
    h.cnpjCapa = QStringLiteral("CNPJ: ") + e.cgc;
    h.endereco = e.endereco;
    h.cidade = e.cidade;
    h.razaoSocialCnpj = e.razaoSocial + QStringLiteral(" - CNPJ: ") + e.cgc;

    h.documento = IncomeStatementDocument::properties(choices);
    return h;
}
