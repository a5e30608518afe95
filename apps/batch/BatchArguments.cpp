/*
 * Turns the batch's command line into BatchOptions, or into an immediate answer with an exit
 * status. One table of options, joined by those of ServerOptions, DreLegalBatch and EcdBatch,
 * fills a QCommandLineParser; parse then looks for missing and misplaced options before it reads
 * the values. The helpers report a problem as a message and return an empty string when there is
 * none, and parse turns the first message into a refusal. Whether many companies were asked for
 * decides which checks apply and whether readOffice runs, while readStatement serves both kinds of
 * run.
 */
#include "apps/batch/BatchArguments.h"

#include "apps/batch/DreBatch.h"
#include "apps/batch/DreLegalBatch.h"
#include "apps/batch/EcdBatch.h"
#include "apps/session/ServerOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QThread>

namespace {

const QString usage =
    QStringLiteral("Uso: korva-dre-batch --db PASTA --company N --year AAAA --out ARQUIVO.pdf "
                   "[opções] (--help lista as opções)");

/// One option of the statement and of the many-companies run, as --help lists it.
struct OptionSpec
{
    // Must be unique among all the options added to the parser, since QCommandLineParser does not
    // add one whose name is taken.
    const char *name;
    const char *description;
    const char *valueName = nullptr; ///< none: a switch
    const char *defaultValue = nullptr;
    bool hidden = false;
};

// The order of --help. --server and --db come from ServerOptions, before these.
const OptionSpec kOptions[] = {
    {"user", "Usuário do banco (SQLite: KORVA).", "NAME"},
    {"company", "Código da empresa.", "N"},
    {"year", "Ano, como digitado no campo Ano.", "YYYY"},
    {"branches",
     "Filiais separadas por vírgula, uma linha cada (0 = Matriz); sem a opção, as filiais padrão da empresa; "
     "vazio, nenhuma.",
     "LIST"},
    {"cost-objects", "Objetos de custo separados por vírgula.", "LIST"},
    {"sem-saldo", "Listar Contas Sem Saldo (o padrão, como no formulário)."},
    {"no-sem-saldo", "Sem \"Listar Contas Sem Saldo\"."},
    {"desconsidera-encerramento", "Desconsiderar movimento de encerramento do exercício."},
    {"somente-resultado", "Listar Somente Grupo de Contas de Resultado."},
    {"capa", "Imprimir Capa."},
    {"sem-filhos", "Sem \"Incluir Objetos Filhos\" (marcado por padrão, como no formulário)."},
    {"out", "Arquivo PDF a escrever.", "FILE.pdf"},
    {"xlsx", "Planilha a escrever: uma linha por conta, agrupadas por nível, e os parâmetros.", "FILE.xlsx"},
    {"companies",
     "Várias empresas numa execução, separadas por vírgula: um PDF por empresa em --out-dir, com o índice "
     "indice.xlsx e indice.pdf.",
     "LIST"},
    {"all-companies",
     "Todas as empresas que o usuário pode consultar, em ordem de código (como --companies)."},
    {"out-dir", "Pasta que recebe DRE-<código>-<ano>.pdf de cada empresa e o índice (várias empresas).",
     "DIR"},
    {"xlsx-dir", "Pasta que recebe DRE-<código>-<ano>.xlsx de cada empresa (várias empresas).", "DIR"},
    {"with-xlsx", "Também a planilha de cada empresa, em --out-dir (várias empresas)."},
    {"replace", "Substitui arquivos que a execução encontrar já existentes (várias empresas)."},
    {"jobs",
     "Empresas processadas ao mesmo tempo, cada uma em sua sessão (padrão: o número de processadores).", "N"},
    {"office-worker", "", nullptr, nullptr, true},
    {"analise", "Escreve no PDF, em vez do demonstrativo, a análise horizontal e vertical (A4 paisagem): "
                "cada ano com sua "
                "análise vertical (AV %), a variação em reais (AH R$) e em percentual (AH %)."},
    {"base-av",
     "Classificação da linha base da análise vertical, no PDF da análise e na planilha (padrão: 3, a "
     "receita).",
     "CLASSIFICACAO"},
    {"conciliacao",
     "Imprime depois do Resultado a \"Conciliação do resultado\": o movimento das contas de resultado, o que "
     "cada escolha deixou de fora e o restante, que deve ser o Resultado (se não for, a saída é 4)."},
    {"razao",
     "Escreve, em vez do demonstrativo, o Razão da Conta da linha CLASSIFICACAO: cada item de lançamento "
     "somado nela, nos dois anos, com as mesmas escolhas do demonstrativo, e a conferência de cada ano com o "
     "valor da linha (PDF com --out, planilha com --xlsx).",
     "CLASSIFICACAO"},
};

const ServerOptions kServer{
    QStringLiteral("sqlite (padrão) ou postgresql: a conexão vem de PGHOST, PGPORT, PGDATABASE, PGUSER e "
                   "PGPASSWORD ou da configuração da instalação."),
    QStringLiteral("Pasta de korva_fis.db e korva_ger.db; com --server postgresql, [host[:porta]/]banco."),
};

/// Declares every option, in the order of --help; returns their long names.
QStringList declare(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Escreve o Demonstrativo de Resultado Anual em PDF, sem abrir janela."));
    parser.addHelpOption();
    parser.addVersionOption();
    kServer.declare(parser);
    // These four are added by the calls above and not by the loops below, so their names are
    // written by hand and must follow what those calls declare.
    QStringList names{QStringLiteral("help"), QStringLiteral("version"), QStringLiteral("server"),
                      QStringLiteral("db")};
    for (const OptionSpec &spec : kOptions) {
        QCommandLineOption option(QString::fromLatin1(spec.name), QString::fromUtf8(spec.description));
        // A value name is what makes the parser expect a value. Without one the option is a
        // switch, and a word after it counts as a positional argument.
        if (spec.valueName)
            option.setValueName(QString::fromLatin1(spec.valueName));
        if (spec.defaultValue)
            option.setDefaultValue(QString::fromLatin1(spec.defaultValue));
        if (spec.hidden)
            option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
        // The last name is taken as the long one, so an option with a short form must list the
        // short form first.
        names << option.names().constLast();
    }
    // Added after the table, so --help shows the DRE's options and then the ECD's at its end.
    for (const QList<QCommandLineOption> &more : {DreLegalBatch::options(), EcdBatch::options()})
        for (const QCommandLineOption &option : more) {
            parser.addOption(option);
            names << option.names().constLast();
        }
    return names;
}

/// The list's items as the lines of a memo, kept as typed.
QStringList items(const QString &list)
{
    // Splitting an empty string would give one empty item, so it is handled apart. Empty items
    // inside a list are kept: "1,,2" gives three, the middle one empty.
    return list.isEmpty() ? QStringList{} : list.split(QLatin1Char(','));
}

// Tells an option with a value from one merely present: "--out=" is set but counts as absent here.
// When an option is repeated, value() gives the last one.
bool given(const QCommandLineParser &p, const char *name)
{
    return p.isSet(QString::fromLatin1(name)) && !p.value(QString::fromLatin1(name)).isEmpty();
}

/// The options a run cannot go without, as a message; empty when all are there. PostgreSQL may
/// take its database from the PG* environment instead of --db.
QString missingOptions(const QCommandLineParser &p, bool sqlite, bool many)
{
    // A run on the mapping alone needs neither a year nor a PDF.
    const bool mappingOnly = DreLegalBatch::mappingOnly(p);
    const bool noPdf = EcdBatch::withoutPdf(p) || given(p, "xlsx"); // the workbook alone is a result too
    QStringList missing;
    // Collects the names instead of stopping at the first, so one message tells them all: a
    // one-company SQLite run with nothing given lists --db, --company, --year and --out, unless
    // mapping or ECD options lift some of them.
    const auto need = [&](const char *name, bool wanted) {
        if (wanted && !given(p, name))
            missing << QStringLiteral("--") + QLatin1String(name);
    };
    need("db", sqlite);
    need("company", !many);
    need("year", !mappingOnly);
    // Many companies write into a folder, so --out-dir takes the place of --out for them.
    need("out", !many && !mappingOnly && !noPdf);
    need("out-dir", many);
    if (missing.isEmpty())
        return {};
    return QStringLiteral("Falta(m) a(s) opção(ões) obrigatória(s): %1.")
        .arg(missing.join(QStringLiteral(", ")));
}

/// An option given where it does not apply (one company's with many, or the reverse).
QString misplaced(const QCommandLineParser &p, bool many)
{
    // These tests use isSet and not given(), so a misplaced option is refused even when its value
    // is empty, instead of being ignored in silence.
    if (many) {
        if (p.isSet(QStringLiteral("companies")) && p.isSet(QStringLiteral("all-companies")))
            return QStringLiteral("Use --companies ou --all-companies, não os dois.");
        for (const char *single : {"company", "out", "xlsx", "razao"})
            if (p.isSet(QString::fromLatin1(single)))
                return QStringLiteral("--%1 vale para uma empresa; com várias, use --out-dir e --xlsx-dir.")
                    .arg(QLatin1String(single));
        return {};
    }
    for (const char *office : {"out-dir", "xlsx-dir", "with-xlsx", "replace", "jobs"})
        if (p.isSet(QString::fromLatin1(office)))
            return QStringLiteral("--%1 vale com --companies ou --all-companies.").arg(QLatin1String(office));
    return {};
}

/// The many-companies run's own options.
QString readOffice(const QCommandLineParser &p, BatchOptions &o)
{
    o.allCompanies = p.isSet(QStringLiteral("all-companies"));
    // Unlike the branches and cost objects, these items are trimmed and must be positive whole
    // numbers, so the empty item in "1,,2" is refused.
    for (const QString &item : items(p.value(QStringLiteral("companies")))) {
        bool ok = false;
        const int code = item.trimmed().toInt(&ok);
        if (!ok || code <= 0)
            return QStringLiteral("--companies: \"%1\" não é um código de empresa.").arg(item.trimmed());
        // A repeated code is dropped and its first position kept: "3,1,3" becomes 3, 1.
        if (!o.companies.contains(code))
            o.companies << code;
    }
    // Reached when --companies is given with an empty value, since its presence alone makes this a
    // run of many companies.
    if (!o.allCompanies && o.companies.isEmpty())
        return QStringLiteral("--companies: informe ao menos uma empresa.");
    o.outDir = p.value(QStringLiteral("out-dir"));
    // An explicit folder wins over --with-xlsx, which reuses --out-dir. With neither, the path
    // stays empty and no workbook per company is asked for.
    o.xlsxDir = p.isSet(QStringLiteral("xlsx-dir"))    ? p.value(QStringLiteral("xlsx-dir"))
                : p.isSet(QStringLiteral("with-xlsx")) ? o.outDir
                                                       : QString();
    o.replace = p.isSet(QStringLiteral("replace"));
    o.worker = p.isSet(QStringLiteral("office-worker"));
    // The processor count stands unless --jobs replaces it with a number from 1 to 64.
    o.jobs = QThread::idealThreadCount();
    if (p.isSet(QStringLiteral("jobs"))) {
        bool ok = false;
        o.jobs = p.value(QStringLiteral("jobs")).trimmed().toInt(&ok);
        if (!ok || o.jobs < 1 || o.jobs > 64)
            return QStringLiteral("--jobs: \"%1\" não é um número de 1 a 64.")
                .arg(p.value(QStringLiteral("jobs")));
    }
    return {};
}

/// The statement's choices and what it writes; then the DRE's and the ECD's options.
QString readStatement(const QCommandLineParser &p, BatchOptions &o, bool many)
{
    // With many companies o.company keeps its default of 0, since misplaced() has already refused
    // --company there.
    if (!many) {
        bool companyOk = false;
        o.company = p.value(QStringLiteral("company")).trimmed().toInt(&companyOk);
        // Only the form of the number is checked here. Whether the company exists and is permitted
        // is left to CompanyStatement::run, which looks the code up.
        if (!companyOk)
            return QStringLiteral("--company: \"%1\" não é um código de empresa.")
                .arg(p.value(QStringLiteral("company")));
    }
    // Kept as text: a year that is not a whole number is refused later, when the statement runs.
    o.year = p.value(QStringLiteral("year"));
    // Presence is recorded apart from the value because an empty list has its own meaning: with
    // the flag set it selects no branches, without the flag the company's default branches are
    // used.
    o.branchesGiven = p.isSet(QStringLiteral("branches"));
    o.branches = items(p.value(QStringLiteral("branches")));
    o.costObjects = items(p.value(QStringLiteral("cost-objects")));
    // --sem-saldo only restates the default, so the negative option alone decides, and it wins
    // when both are given.
    o.semSaldo = !p.isSet(QStringLiteral("no-sem-saldo"));
    o.desconsideraEncerramento = p.isSet(QStringLiteral("desconsidera-encerramento"));
    o.somenteResultado = p.isSet(QStringLiteral("somente-resultado"));
    o.capa = p.isSet(QStringLiteral("capa"));
    o.semFilhos = p.isSet(QStringLiteral("sem-filhos"));
    o.out = p.value(QStringLiteral("out"));
    o.xlsx = p.value(QStringLiteral("xlsx"));
    o.analise = p.isSet(QStringLiteral("analise"));
    // The ledger replaces the statement, so it cannot be combined with the analysis or the
    // reconciliation. o.analise must already be read when this block tests it.
    if (p.isSet(QStringLiteral("razao"))) {
        o.razao = p.value(QStringLiteral("razao")).trimmed();
        if (o.razao.isEmpty())
            return QStringLiteral("--razao: informe a classificação da linha.");
        if (o.analise)
            return QStringLiteral("Use --razao ou --analise, não os dois.");
        if (p.isSet(QStringLiteral("conciliacao")))
            return QStringLiteral("Use --razao ou --conciliacao, não os dois.");
    }
    o.conciliacao = p.isSet(QStringLiteral("conciliacao"));
    // The flag lets CompanyStatement::run insist on a base the user chose. Without it baseAv keeps
    // the default set in BatchOptions; a blank value is refused instead of overwriting that
    // default.
    o.baseAvGiven = p.isSet(QStringLiteral("base-av"));
    if (o.baseAvGiven) {
        o.baseAv = p.value(QStringLiteral("base-av")).trimmed();
        if (o.baseAv.isEmpty())
            return QStringLiteral("--base-av: informe a classificação da linha base.");
    }
    // Both readers receive the options with the statement's choices already filled in, and a
    // complaint about the DRE comes before one about the ECD.
    if (const QString wrong = DreLegalBatch::readOptions(p, o); !wrong.isEmpty())
        return wrong;
    return EcdBatch::readOptions(p, o);
}

// Builds the answer to a bad command line: options stays unset, which marks that there is nothing
// to run, and the usage line follows the message.
BatchArguments refused(const QString &message)
{
    BatchArguments a;
    a.err = message + QLatin1Char('\n') + usage + QLatin1Char('\n');
    a.status = DreBatch::BadArguments;
    return a;
}

} // namespace

BatchArguments BatchArguments::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    declare(parser);
    // parse() is used and not process(), which would print the error and end the program itself;
    // this way the refusal returns to the caller with its own status.
    if (!parser.parse(arguments))
        return refused(parser.errorText());
    BatchArguments answer;
    // Answered before the checks on other options, so --version and --help work alone. The status
    // stays 0, and the version wins when both are given.
    if (parser.isSet(QStringLiteral("version"))) {
        answer.out = QCoreApplication::applicationName() + QLatin1Char(' ') +
                     QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return answer;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        answer.out = parser.helpText();
        return answer;
    }
    const ServerOptions::Choice server = ServerOptions::read(parser);
    if (!server.refusal.isEmpty())
        return refused(server.refusal);
    const bool many =
        parser.isSet(QStringLiteral("companies")) || parser.isSet(QStringLiteral("all-companies"));
    // Both checks are made before the loop starts, but missing options are reported ahead of
    // misplaced ones.
    for (const QString &wrong :
         {missingOptions(parser, server.kind == server::ServerKind::SQLite, many), misplaced(parser, many)})
        if (!wrong.isEmpty())
            return refused(wrong);
    BatchOptions o;
    // BatchOptions::bounded searches messages for these words when it cuts long values.
    o.typed = arguments;
    o.server = server.kindName;
    o.folder = server.name;
    o.user = parser.value(QStringLiteral("user"));
    if (many)
        if (const QString wrong = readOffice(parser, o); !wrong.isEmpty())
            return refused(wrong);
    // Runs for many companies too, since they share the year, the branches and the other choices.
    if (const QString wrong = readStatement(parser, o, many); !wrong.isEmpty())
        return refused(wrong);
    // Set only here, after every check has passed, so a refusal never carries options.
    answer.options = std::move(o);
    return answer;
}

QStringList BatchArguments::optionNames()
{
    // Nothing is parsed: the parser is there for declare() to fill, so the list comes from the
    // same declarations as a real run.
    QCommandLineParser parser;
    return declare(parser);
}
