/*
 * Runs the annual income statement from the command line and writes it as a PDF, a workbook or
 * both. run() turns the arguments into a BatchOptions, refuses bad combinations, and then either
 * hands a run of several companies to OfficeRun or goes on with a single company. For that one it
 * reserves the output files, opens the database session and calls produce(), which picks the kind
 * of result and returns the exit status. The files are written to their reserved places and
 * committed together before success is reported. Error messages of the single-company path are
 * collected and shown when run() ends.
 */
#include "host/DreBatch.h"

#include "host/HostSession.h"
#include "host/BatchOptions.h"
#include "host/CompanyStatement.h"
#include "host/OfficeRun.h"
#include "reports/core/AccountLedgerSheet.h"
#include "reports/core/IncomeStatementWorkbook.h"
#include "host/DreLegalBatch.h"
#include "host/EcdBatch.h"

#include "platform/Error.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/output/OutputLock.h"
#include "platform/output/ReplacedFile.h"
#include "platform/report/Report.h"

#include "server/ServerFault.h"
#include "server/sqlite/ServerNames.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QTextStream>
#include <QThread>

#include <memory>

#include <sys/stat.h>

namespace {

using Options = BatchOptions;

/// The list's items as the lines of a memo, kept as typed.
QStringList items(const QString &list)
{
    // The empty text is handled apart because split() would return one empty item for it. Empty
    // items inside a list are kept: 1,,2 gives three.
    return list.isEmpty() ? QStringList{} : list.split(QLatin1Char(','));
}

const QString usage =
    QStringLiteral("Uso: korva-dre-batch --db PASTA --company N --year AAAA --out ARQUIVO.pdf "
                   "[opções] (--help lista as opções)");

/// Whether `out` names one of the server's files in `folder` (the same file, however named):
/// the PDF would replace the database.
bool namesDatabaseFile(const QString &out, const QString &folder)
{
    struct stat target
    {
    };
    // A target that does not exist yet cannot be one of the database's files. stat() follows
    // symbolic links, so a link to the database is judged by the file it leads to.
    if (::stat(QFile::encodeName(out).constData(), &target) != 0)
        return false;
    // SQLite keeps its journal, write-ahead log and shared memory beside the database under these
    // suffixes, and replacing one of them would damage the database just as well.
    for (const char *name : {server::sqlite::names::fisFile, server::sqlite::names::gerFile})
        for (const char *suffix : {"", "-journal", "-wal", "-shm"}) {
            struct stat file
            {
            };
            const QString path = QDir(folder).filePath(QLatin1String(name) + QLatin1String(suffix));
            // Device and inode together identify a file, so another path, a hard link or a
            // symbolic link to it still matches. A side file that is absent matches nothing.
            if (::stat(QFile::encodeName(path).constData(), &file) == 0 && file.st_dev == target.st_dev &&
                file.st_ino == target.st_ino)
                return true;
        }
    return false;
}

/// A failed output as one message that names the file first.
QString outputFailure(const QString &path, const platform::output::WriteError &e)
{
    const QString prefix =
        QStringLiteral("Não foi possível gravar o arquivo \"%1\"").arg(QDir::toNativeSeparators(path));
    const QString message = e.message();
    // Messages that already open with the failure or speak of several files are passed on whole,
    // since the prefix would repeat or contradict them. Any other is joined after the colon with
    // its first letter lowered, so "Disco cheio" ends as "...: disco cheio".
    if (message.startsWith(QStringLiteral("Não foi possível gravar o arquivo")) ||
        message.startsWith(QStringLiteral("Os arquivos")))
        return message;
    return prefix + QStringLiteral(": ") + message.left(1).toLower() + message.mid(1);
}

/// The outputs of one run, reserved before the statement runs: each to a temporary file beside
/// its target, all put in place only when all are written.
struct Outputs
{
    /// Held while the run writes: another run to the same file is refused at once.
    std::vector<std::unique_ptr<platform::output::OutputLock>> locks;
    // Declared after the locks and therefore destroyed before them, so whatever cleaning up the
    // files do on destruction happens while the targets are still locked.
    platform::output::ReplacedFiles files;
    // Points into files, as does xlsx, and null means that this output was not asked for. The
    // pointer is kept while the other target is added, so files must not move its entries when it
    // grows.
    platform::output::ReplacedFile *pdf = nullptr;
    platform::output::ReplacedFile *xlsx = nullptr;
};

/// --razao: the drill-down of one line, its PDF and workbook; each year's tie-out on standard
/// output, a difference also on standard error.
int produceRazao(const Options &o, Outputs &outputs, const CompanyStatement &company, QTextStream &out,
                 QTextStream &err)
{
    const AccountLedgerResult &razao = *company.razao;
    platform::report::Report &report = company.report();
    if (outputs.pdf)
        outputs.pdf->write(report.pdf());
    if (outputs.xlsx)
        outputs.xlsx->write(AccountLedgerSheet::content(o.xlsx, razao));
    // Both files are written before this and the success lines are printed after it, so a path
    // shown on standard output is one already in place.
    outputs.files.commit();

    const int itens = int(razao.itens.size());
    if (outputs.pdf)
        out << QStringLiteral("PDF: %1 (%2 página(s), %3 item(ns) de lançamento)")
                   .arg(QFileInfo(o.out).absoluteFilePath())
                   .arg(report.pageCount())
                   .arg(itens)
            << '\n';
    if (outputs.xlsx)
        out << QStringLiteral("Planilha: %1 (%2 item(ns) de lançamento)")
                   .arg(QFileInfo(o.xlsx).absoluteFilePath())
                   .arg(itens)
            << '\n';
    // The chosen year comes first and the previous one second. Further down the pointer itself
    // tells which of the two is in hand.
    for (const AccountLedgerTieOut *t : {&razao.atual, &razao.anterior}) {
        out << QStringLiteral("Conferência %1 da conta %2: demonstrativo %3 %4, lançamentos %5 %6, diferença %7 %8")
                   .arg(t->ano)
                   .arg(razao.classificacao, AccountLedgerLayout::valor(t->demonstrativo),
                        AccountLedgerLayout::sigla(t->demonstrativo), AccountLedgerLayout::valor(t->lancamentos),
                        AccountLedgerLayout::sigla(t->lancamentos), AccountLedgerLayout::valor(t->diferenca()),
                        AccountLedgerLayout::sigla(t->diferenca()))
            << '\n';
        const QString aviso = AccountLedgerLayout::aviso(razao, t == &razao.anterior);
        if (!aviso.isEmpty())
            err << QStringLiteral("%1 em %2 na conta %3: %4 %5.")
                       .arg(aviso)
                       .arg(t->ano)
                       .arg(razao.classificacao, AccountLedgerLayout::valor(t->diferenca()),
                            AccountLedgerLayout::sigla(t->diferenca()))
                << '\n';
    }
    // A difference between statement and entries is told on standard error but leaves the status
    // at 0, unlike the failed tie of produceDreLegal().
    return 0;
}

/// --dre-legal: the DRE's PDF and workbook; the unmapped accounts and a failed tie on standard error.
int produceDreLegal(const Options &o, Outputs &outputs, const CompanyStatement &company, QTextStream &out,
                    QTextStream &err)
{
    platform::report::Report &report = company.report();
    if (outputs.pdf)
        outputs.pdf->write(report.pdf());
    if (outputs.xlsx)
        outputs.xlsx->write(company.workbook(o.xlsx, o.baseAv));
    outputs.files.commit();
    const int lines = int(company.dreLegal->visiveis().size());
    if (outputs.pdf)
        out << QStringLiteral("PDF: %1 (%2 página(s), %3 linha(s))")
                   .arg(QFileInfo(o.out).absoluteFilePath())
                   .arg(report.pageCount())
                   .arg(lines)
            << '\n';
    if (outputs.xlsx)
        out << QStringLiteral("Planilha: %1 (%2 linha(s))").arg(QFileInfo(o.xlsx).absoluteFilePath()).arg(lines) << '\n';
    // Unmapped accounts give a warning and do not change the status.
    if (const QString aviso = DreLegalBatch::aviso(*company.dreLegal); !aviso.isEmpty())
        err << aviso << '\n';
    int status = 0;
    // By this point the files are in place: a failed tie does not hold them back, it is reported
    // and returned as Unreconciled.
    if (const QString divergencia = DreLegalBatch::divergencia(*company.dreLegal); !divergencia.isEmpty()) {
        err << divergencia << '\n';
        status = DreBatch::Unreconciled;
    }
    // The ECD step runs even after a failed tie. A nonzero status from it replaces Unreconciled,
    // while a zero leaves Unreconciled standing.
    if (EcdBatch::wanted(o))
        if (const int ecd = EcdBatch::run(o, *company.dreLegal, out, err); ecd != 0)
            status = ecd;
    return status;
}

// Chooses the kind of run and returns its exit status. The tests go from the most particular to
// the plain statement, so their order decides when several options are set. A platform::Error is
// not caught here but in run(), which still has the connection to close.
int produce(const Options &o, Outputs &outputs, QTextStream &out, QTextStream &err)
{
    // Exporting or importing a mapping needs no statement, so it is settled before the company is
    // read. It is not handed the outputs, and neither is the import below.
    if (!o.mapeamentoCsv.isEmpty() || !o.importaMapeamento.isEmpty())
        return DreLegalBatch::runMapping(o, out, err);
    // With dreLegal also set, the run goes on instead, and the ECD step is left to
    // produceDreLegal().
    if (!o.ecdAnterior.isEmpty() && !o.dreLegal)
        return EcdBatch::runImport(o, out, err);
    platform::db::Query Q_Empresa;
    Q_Empresa.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Empresa"));
    Q_Empresa.open();
    const CompanyStatement company = CompanyStatement::run(o, o.company, Q_Empresa);
    // Without a statement, refusal holds the message for the user. Nothing has been written or
    // committed yet, so a refused run leaves the targets as they were.
    if (!company.statement) {
        err << company.refusal << '\n';
        return DreBatch::Refused;
    }

    // At most one of these two branches is taken, and each does its own writing, commit and
    // messages; what follows is the ordinary statement.
    if (company.razao)
        return produceRazao(o, outputs, company, out, err);
    if (company.dreLegal)
        return produceDreLegal(o, outputs, company, out, err);
    const IncomeStatementResult &result = company.statement->result();
    const int accounts = int(result.lines.size());
    platform::report::Report &report = company.report();
    if (outputs.pdf)
        outputs.pdf->write(report.pdf());
    if (outputs.xlsx)
        outputs.xlsx->write(IncomeStatementWorkbook::content(o.xlsx, result, o.baseAv));
    outputs.files.commit(); // both files of the run, or neither

    if (outputs.pdf)
        out << QStringLiteral("PDF: %1 (%2 página(s), %3 conta(s))")
                   .arg(QFileInfo(o.out).absoluteFilePath())
                   .arg(report.pageCount())
                   .arg(accounts)
            << '\n';
    if (outputs.xlsx)
        out << QStringLiteral("Planilha: %1 (%2 conta(s))")
                   .arg(QFileInfo(o.xlsx).absoluteFilePath())
                   .arg(accounts)
            << '\n';
    // A statement without accounts is still written and counts as a success; the user is just
    // warned that it has no lines.
    if (accounts == 0)
        err << QStringLiteral(
                   "Nenhuma conta teve movimento nos anos escolhidos: o demonstrativo não tem linhas.")
            << '\n';
    // Judged after the commit, so the user has the files to look into the difference, and a script
    // learns of it from the status. It applies when the reconciliation was both asked for and
    // computed.
    if (o.conciliacao && result.conciliacao && !result.conciliacao->confere()) {
        err << result.conciliacao->mensagemDivergencia(result.ano) << '\n';
        return DreBatch::Unreconciled;
    }
    return 0;
}

} // namespace

// Expects the whole command line with the program name first, as QCommandLineParser::parse() does.
// Returns 0 on success, BadArguments for a command line or target refused, RunError when an output
// cannot be reserved or the run fails, and otherwise the status of produce() or OfficeRun.
int DreBatch::run(const QStringList &arguments, QTextStream &out, QTextStream &shownErr)
{
    // The messages go out at the end with each long value the user typed cut (the office run's
    // progress goes out as it comes, bounded there).
    BatchOptions typed;
    typed.typed = arguments;
    QString messages;
    QTextStream err(&messages);
    // Runs at every return below, so no early exit can lose its message. It must be declared after
    // typed, messages and err, which it uses while it is being destroyed.
    const auto show = qScopeGuard([&] {
        err.flush();
        shownErr << typed.bounded(messages);
        shownErr.flush();
    });
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Escreve o Demonstrativo de Resultado Anual em PDF, sem abrir janela."));
    parser.addHelpOption();
    parser.addVersionOption();
    // The default makes value() return sqlite when the option is absent, so the check of the kind
    // below needs no separate case.
    const QCommandLineOption serverKind(
        QStringLiteral("server"),
        QStringLiteral("sqlite (padrão) ou postgresql: a conexão vem de PGHOST, PGPORT, PGDATABASE, PGUSER e "
                       "PGPASSWORD ou da configuração da instalação."),
        QStringLiteral("KIND"), QStringLiteral("sqlite"));
    const QCommandLineOption db(
        QStringLiteral("db"),
        QStringLiteral("Pasta de korva_fis.db e korva_ger.db; com --server postgresql, "
                       "[host[:porta]/]banco."),
        QStringLiteral("DIR"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Usuário do banco (SQLite: KORVA)."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("Código da empresa."),
                                     QStringLiteral("N"));
    const QCommandLineOption year(QStringLiteral("year"), QStringLiteral("Ano, como digitado no campo Ano."),
                                  QStringLiteral("YYYY"));
    const QCommandLineOption branches(
        QStringLiteral("branches"),
        QStringLiteral("Filiais separadas por vírgula, uma linha cada (0 = Matriz); sem a opção, as filiais "
                       "padrão da empresa; vazio, nenhuma."),
        QStringLiteral("LIST"));
    const QCommandLineOption costObjects(QStringLiteral("cost-objects"),
                                         QStringLiteral("Objetos de custo separados por vírgula."),
                                         QStringLiteral("LIST"));
    const QCommandLineOption semSaldo(
        QStringLiteral("sem-saldo"),
        QStringLiteral("Listar Contas Sem Saldo (o padrão, como no formulário)."));
    const QCommandLineOption noSemSaldo(QStringLiteral("no-sem-saldo"),
                                        QStringLiteral("Sem \"Listar Contas Sem Saldo\"."));
    const QCommandLineOption desconsidera(
        QStringLiteral("desconsidera-encerramento"),
        QStringLiteral("Desconsiderar movimento de encerramento do exercício."));
    const QCommandLineOption somenteResultado(QStringLiteral("somente-resultado"),
                                              QStringLiteral("Listar Somente Grupo de Contas de Resultado."));
    const QCommandLineOption capa(QStringLiteral("capa"), QStringLiteral("Imprimir Capa."));
    const QCommandLineOption semFilhos(
        QStringLiteral("sem-filhos"),
        QStringLiteral("Sem \"Incluir Objetos Filhos\" (marcado por padrão, como no formulário)."));
    const QCommandLineOption outFile(QStringLiteral("out"), QStringLiteral("Arquivo PDF a escrever."),
                                     QStringLiteral("FILE.pdf"));
    const QCommandLineOption xlsxFile(
        QStringLiteral("xlsx"),
        QStringLiteral("Planilha a escrever: uma linha por conta, agrupadas por nível, e os parâmetros."),
        QStringLiteral("FILE.xlsx"));
    const QCommandLineOption companies(
        QStringLiteral("companies"),
        QStringLiteral(
            "Várias empresas numa execução, separadas por vírgula: um PDF por empresa em --out-dir, "
            "com o índice indice.xlsx e indice.pdf."),
        QStringLiteral("LIST"));
    const QCommandLineOption allCompanies(
        QStringLiteral("all-companies"),
        QStringLiteral(
            "Todas as empresas que o usuário pode consultar, em ordem de código (como --companies)."));
    const QCommandLineOption outDir(
        QStringLiteral("out-dir"),
        QStringLiteral(
            "Pasta que recebe DRE-<código>-<ano>.pdf de cada empresa e o índice (várias empresas)."),
        QStringLiteral("DIR"));
    const QCommandLineOption xlsxDir(
        QStringLiteral("xlsx-dir"),
        QStringLiteral("Pasta que recebe DRE-<código>-<ano>.xlsx de cada empresa (várias empresas)."),
        QStringLiteral("DIR"));
    const QCommandLineOption withXlsx(
        QStringLiteral("with-xlsx"),
        QStringLiteral("Também a planilha de cada empresa, em --out-dir (várias empresas)."));
    const QCommandLineOption replace(
        QStringLiteral("replace"),
        QStringLiteral("Substitui arquivos que a execução encontrar já existentes (várias empresas)."));
    const QCommandLineOption jobs(
        QStringLiteral("jobs"),
        QStringLiteral("Empresas processadas ao mesmo tempo, cada uma em sua sessão (padrão: o número de "
                       "processadores)."),
        QStringLiteral("N"));
    const QCommandLineOption analise(
        QStringLiteral("analise"),
        QStringLiteral(
            "Escreve no PDF, em vez do demonstrativo, a análise horizontal e vertical (A4 paisagem): "
            "cada ano com sua análise vertical (AV %), a variação em reais (AH R$) e em "
            "percentual (AH %)."));
    const QCommandLineOption baseAv(
        QStringLiteral("base-av"),
        QStringLiteral("Classificação da linha base da análise vertical, no PDF da análise e na planilha "
                       "(padrão: 3, a receita)."),
        QStringLiteral("CLASSIFICACAO"));
    const QCommandLineOption razao(
        QStringLiteral("razao"),
        QStringLiteral("Escreve, em vez do demonstrativo, o Razão da Conta da linha CLASSIFICACAO: cada item "
                       "de lançamento somado nela, nos dois anos, com as mesmas escolhas do demonstrativo, e a "
                       "conferência de cada ano com o valor da linha (PDF com --out, planilha com --xlsx)."),
        QStringLiteral("CLASSIFICACAO"));
    const QCommandLineOption conciliacao(
        QStringLiteral("conciliacao"),
        QStringLiteral("Imprime depois do Resultado a \"Conciliação do resultado\": o movimento das contas de "
                       "resultado, o que cada escolha deixou de fora e o restante, que deve ser o Resultado "
                       "(se não for, a saída é 4)."));
    // Still accepted by the parser though not listed by --help. It is read further down for runs
    // of several companies and has no effect on a single one.
    QCommandLineOption worker(QStringLiteral("office-worker"));
    worker.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({serverKind,       db,           user,      company,    year,
                       branches,         costObjects,  semSaldo,  noSemSaldo, desconsidera,
                       somenteResultado, capa,         semFilhos, outFile,    xlsxFile,
                       companies,        allCompanies, outDir,    xlsxDir,    withXlsx,
                       replace,          jobs,         worker,    analise,    baseAv,
                       conciliacao});
    parser.addOption(razao);
    // These two add their own options to the same parser. They must come before parse(), which
    // refuses an option it does not know.
    DreLegalBatch::addOptions(parser);
    EcdBatch::addOptions(parser);
    // parse() is used and not process(), which would print and end the program by itself. That is
    // why errors, version and help are answered here, through the streams the caller gave.
    if (!parser.parse(arguments)) {
        err << parser.errorText() << '\n' << usage << '\n';
        return BadArguments;
    }
    // Answered before the required options are checked, so --version or --help works alone.
    if (parser.isSet(QStringLiteral("version"))) {
        out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion() << '\n';
        return 0;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return 0;
    }

    const auto kind = server::serverKindFromName(parser.value(serverKind));
    if (!kind) {
        err << QStringLiteral("--server: \"%1\" não é um servidor conhecido (sqlite, postgresql).")
                   .arg(parser.value(serverKind))
            << '\n'
            << usage << '\n';
        return BadArguments;
    }
    const bool many = parser.isSet(companies) || parser.isSet(allCompanies);
    // PostgreSQL may take its database from the PG* environment instead of --db.
    QStringList missing;
    // Lists every option that can be required, and each test below lifts the requirement for one
    // kind of run. With --companies 1,2 on SQLite, what remains is --db, --year and --out-dir; for
    // one company it is --db, --company, --year and --out.
    for (const QCommandLineOption *required : {&db, &company, &year, &outFile, &outDir}) {
        if (required == &db && *kind != server::ServerKind::SQLite)
            continue;
        if ((required == &company || required == &outFile) && many)
            continue;
        // A run that just handles the mapping has no year to report on and writes no PDF.
        if ((required == &outFile || required == &year) && DreLegalBatch::mappingOnly(parser))
            continue;
        if (required == &outFile && EcdBatch::withoutPdf(parser))
            continue;
        if (required == &outDir && !many)
            continue;
        if (required == &outFile && parser.isSet(xlsxFile) && !parser.value(xlsxFile).isEmpty())
            continue; // the workbook alone is a result too
        // An option given with an empty value counts as missing. All the missing ones are
        // gathered, so the user is told of them in one message.
        if (!parser.isSet(*required) || parser.value(*required).isEmpty())
            missing << QStringLiteral("--") + required->names().first();
    }
    if (!missing.isEmpty()) {
        err << QStringLiteral("Falta(m) a(s) opção(ões) obrigatória(s): %1.")
                   .arg(missing.join(QStringLiteral(", ")))
            << '\n'
            << usage << '\n';
        return BadArguments;
    }
    // Gives back the status after writing the message and the usage, so a check can leave run() in
    // one statement.
    const auto badArgument = [&](const QString &message) {
        err << message << '\n' << usage << '\n';
        return BadArguments;
    };
    // Options of one mode are refused in the other instead of being ignored, so a user is not left
    // waiting for a file that the run would not write.
    if (many) {
        if (parser.isSet(companies) && parser.isSet(allCompanies))
            return badArgument(QStringLiteral("Use --companies ou --all-companies, não os dois."));
        for (const QCommandLineOption *single : {&company, &outFile, &xlsxFile, &razao})
            if (parser.isSet(*single))
                return badArgument(QStringLiteral("--%1 vale para uma empresa; com várias, use --out-dir e "
                                                  "--xlsx-dir.")
                                       .arg(single->names().first()));
    } else {
        for (const QCommandLineOption *office : {&outDir, &xlsxDir, &withXlsx, &replace, &jobs})
            if (parser.isSet(*office))
                return badArgument(QStringLiteral("--%1 vale com --companies ou --all-companies.")
                                       .arg(office->names().first()));
    }

    Options o;
    o.typed = arguments;
    if (many) {
        o.allCompanies = parser.isSet(allCompanies);
        // Codes are trimmed, must be positive and keep their first place when repeated: "3, 1,3"
        // becomes 3 and 1. An empty item, as in 1,,2, is refused. With --all-companies the value
        // is empty and the loop does nothing.
        for (const QString &item : items(parser.value(companies))) {
            bool ok = false;
            const int code = item.trimmed().toInt(&ok);
            if (!ok || code <= 0)
                return badArgument(
                    QStringLiteral("--companies: \"%1\" não é um código de empresa.").arg(item.trimmed()));
            if (!o.companies.contains(code))
                o.companies << code;
        }
        // Reached by --companies with an empty value, which passes the loop above without an item
        // to refuse.
        if (!o.allCompanies && o.companies.isEmpty())
            return badArgument(QStringLiteral("--companies: informe ao menos uma empresa."));
        o.outDir = parser.value(outDir);
        // --xlsx-dir wins when both are given; --with-xlsx puts the workbooks beside the PDFs. An
        // empty folder results when neither is set.
        o.xlsxDir = parser.isSet(xlsxDir)    ? parser.value(xlsxDir)
                    : parser.isSet(withXlsx) ? o.outDir
                                             : QString();
        o.replace = parser.isSet(replace);
        o.worker = parser.isSet(worker);
        // The processor count is the default, and the range of 1 to 64 is applied to a number the
        // user types, so 0 and 65 are refused.
        o.jobs = QThread::idealThreadCount();
        if (parser.isSet(jobs)) {
            bool ok = false;
            o.jobs = parser.value(jobs).trimmed().toInt(&ok);
            if (!ok || o.jobs < 1 || o.jobs > 64)
                return badArgument(
                    QStringLiteral("--jobs: \"%1\" não é um número de 1 a 64.").arg(parser.value(jobs)));
        }
    }
    // Starts as true for several companies, where there is no single code to convert; otherwise
    // toInt() sets it.
    bool companyOk = many;
    o.server = parser.value(serverKind);
    o.folder = parser.value(db);
    o.user = parser.value(user);
    if (!many)
        o.company = parser.value(company).trimmed().toInt(&companyOk);
    if (!companyOk) {
        err << QStringLiteral("--company: \"%1\" não é um código de empresa.").arg(parser.value(company))
            << '\n'
            << usage << '\n';
        return BadArguments;
    }
    o.year = parser.value(year);
    // Kept apart from the list because an absent option and an empty one both give an empty list,
    // yet the first means the company's default branches and the second means none.
    o.branchesGiven = parser.isSet(branches);
    o.branches = items(parser.value(branches));
    o.costObjects = items(parser.value(costObjects));
    // Decided by the negative option alone: --sem-saldo restates the default, and --no-sem-saldo
    // wins if both are given.
    o.semSaldo = !parser.isSet(noSemSaldo);
    o.desconsideraEncerramento = parser.isSet(desconsidera);
    o.somenteResultado = parser.isSet(somenteResultado);
    o.capa = parser.isSet(capa);
    o.semFilhos = parser.isSet(semFilhos);
    o.out = parser.value(outFile);
    o.xlsx = parser.value(xlsxFile);
    o.analise = parser.isSet(analise);
    // The ledger of one line takes the place of the statement, so options that shape or extend the
    // statement are refused with it.
    if (parser.isSet(razao)) {
        o.razao = parser.value(razao).trimmed();
        if (o.razao.isEmpty())
            return badArgument(QStringLiteral("--razao: informe a classificação da linha."));
        if (o.analise)
            return badArgument(QStringLiteral("Use --razao ou --analise, não os dois."));
        if (parser.isSet(conciliacao))
            return badArgument(QStringLiteral("Use --razao ou --conciliacao, não os dois."));
    }
    o.conciliacao = parser.isSet(conciliacao);
    // When the option is absent, baseAv keeps the value BatchOptions gave it, and this flag tells
    // that default from the same text typed by the user.
    o.baseAvGiven = parser.isSet(baseAv);
    if (o.baseAvGiven) {
        o.baseAv = parser.value(baseAv).trimmed();
        if (o.baseAv.isEmpty())
            return badArgument(QStringLiteral("--base-av: informe a classificação da linha base."));
    }
    // An empty string means accepted. Both calls come after the common fields are set, so they can
    // weigh their own options against those, and the ECD one also sees what the first stored.
    if (const QString wrong = DreLegalBatch::readOptions(parser, o); !wrong.isEmpty())
        return badArgument(wrong);
    if (const QString wrong = EcdBatch::readOptions(parser, o); !wrong.isEmpty())
        return badArgument(wrong);
    // Gets the caller's error stream and not the collected one, so its progress shows while it
    // runs. The reservation and the session below belong to a single company.
    if (many)
        return OfficeRun::run(o, out, shownErr);

    // Checked before anything is reserved, and for SQLite alone, since with PostgreSQL the --db
    // value is not a folder of database files.
    for (const QString &target : {o.out, o.xlsx})
        if (!target.isEmpty() && *kind == server::ServerKind::SQLite && namesDatabaseFile(target, o.folder)) {
            err << QStringLiteral("O arquivo de saída \"%1\" é um arquivo do banco de dados; escolha outro.")
                       .arg(target)
                << '\n';
            return BadArguments;
        }

    // Both outputs are put in place at the end, so with a shared target one would replace the
    // other.
    if (!o.out.isEmpty() && !o.xlsx.isEmpty() && platform::output::sameTarget(o.out, o.xlsx)) {
        err << QStringLiteral(
                   "--out e --xlsx indicam o mesmo arquivo (\"%1\" e \"%2\"); escolha nomes diferentes.")
                   .arg(o.out, o.xlsx)
            << '\n';
        return BadArguments;
    }
    // The targets are checked and their temporary files made before the statement runs: a bad
    // path is told at once, and nothing is written.
    Outputs outputs;
    // Walks over the addresses of the two options, so that the comparison with &o.out below tells
    // which output is in hand without looking at the text.
    for (const QString *target : {&o.out, &o.xlsx}) {
        if (target->isEmpty())
            continue;
        try {
            platform::output::checkTarget(*target); // nothing beside a target refused
            // The lock goes into outputs and is held until run() ends. If the second target turns
            // out to be busy, the return destroys outputs and releases the first one too.
            outputs.locks.push_back(std::make_unique<platform::output::OutputLock>(
                platform::output::OutputLock::forFile(*target)));
        } catch (const platform::output::OutputBusy &e) {
            err << QStringLiteral("O arquivo \"%1\" está sendo gravado por outra execução (processo %2); aguarde "
                                  "o fim dela ou escolha outro arquivo.")
                       .arg(QDir::toNativeSeparators(QFileInfo(*target).absoluteFilePath()))
                       .arg(e.holder())
                << '\n';
            return BadArguments;
        } catch (const platform::output::WriteError &) {
            // Told by the reservation below, which names the target.
        }
        // Reserves the target and records it as the PDF or the workbook. A failure here ends the
        // run before the database is opened.
        try {
            (target == &o.out ? outputs.pdf : outputs.xlsx) = &outputs.files.add(*target);
        } catch (const platform::output::WriteError &e) {
            err << outputFailure(*target, e) << '\n';
            return RunError;
        }
    }

    // Declared outside the try block because the connection may be removed only after the
    // QSqlDatabase handle inside it is gone; Qt warns about a connection still in use otherwise.
    QString connectionName;
    // Begins as a failure, so a platform::Error caught at either level below needs to write its
    // message and nothing more.
    int status = RunError;
    try {
        QSqlDatabase connection =
            HostSession::open(HostSession::settings(o.server, o.folder, o.user), o.company);
        connectionName = connection.connectionName();
        platform::db::Database database(QStringLiteral("Data_Base"));
        // Done before produce(), whose query names no connection of its own.
        database.adopt(&connection);
        // The inner try keeps a failed statement from skipping the two close() calls. Failures
        // while opening or adopting the connection go to the outer one.
        try {
            status = produce(o, outputs, out, err);
        } catch (const platform::Error &e) {
            err << server::userMessage(e.message()) << '\n';
        }
        database.close();
        connection.close();
    } catch (const platform::Error &e) {
        err << e.message() << '\n';
    }
    // The name is still empty when the session could not be opened, and then there is nothing to
    // remove.
    if (!connectionName.isEmpty())
        QSqlDatabase::removeDatabase(connectionName);
    // Locals are destroyed in reverse order, so the outputs and their locks go first and the
    // collected messages are shown after that.
    return status;
}
