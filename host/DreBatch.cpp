#include "host/DreBatch.h"

#include "host/HostSession.h"
#include "reports/core/IncomeStatement.h"
#include "reports/core/IncomeStatementAction.h"
#include "reports/core/IncomeStatementLineError.h"
#include "reports/core/IncomeStatementRefusal.h"
#include "reports/core/IncomeStatementWorkbook.h"

#include "data/U_FuncoesBanco.h"
#include "platform/Error.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/output/ReplacedFile.h"
#include "platform/report/Report.h"

#include "server/sqlite/ServerNames.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTextStream>

#include <memory>

#include <sys/stat.h>

namespace {

struct Options
{
    QString server;
    QString folder;
    QString user;
    int company = 0;
    QString year;
    bool branchesGiven = false;
    QStringList branches;
    QStringList costObjects;
    bool semSaldo = true; // as the form: "Listar Contas Sem Saldo" checked
    bool desconsideraEncerramento = false;
    bool somenteResultado = false;
    bool capa = false;
    bool semFilhos = false;
    QString out;
    QString xlsx;
};

/// The list's items as the lines of a memo, kept as typed.
QStringList items(const QString &list)
{
    return list.isEmpty() ? QStringList{} : list.split(QLatin1Char(','));
}

const QString usage =
    QStringLiteral("Uso: korva-dre-batch --db PASTA --company N --year AAAA --out ARQUIVO.pdf "
                   "[opções] (--help lista as opções)");

/// The server's translation of an error message, as the error dialog shows it.
QString mensagemTraduzida(const QString &message)
{
    try {
        platform::db::Query q;
        q.loadStatement(QStringLiteral("Erro_MensagemErro"));
        q.paramByName(QStringLiteral("1")).setAsString(message);
        q.open();
        const QString shown = q.fieldByName(QStringLiteral("mensagem")).asString();
        return shown.isEmpty() ? message : shown;
    } catch (const platform::Error &) {
        return message;
    }
}

/// Whether `out` names one of the server's files in `folder` (the same file, however named):
/// the PDF would replace the database.
bool namesDatabaseFile(const QString &out, const QString &folder)
{
    struct stat target
    {
    };
    if (::stat(QFile::encodeName(out).constData(), &target) != 0)
        return false;
    for (const char *name : {server::sqlite::names::fisFile, server::sqlite::names::gerFile})
        for (const char *suffix : {"", "-journal", "-wal", "-shm"}) {
            struct stat file
            {
            };
            const QString path = QDir(folder).filePath(QLatin1String(name) + QLatin1String(suffix));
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
    if (message.startsWith(QStringLiteral("Não foi possível gravar o arquivo")) ||
        message.startsWith(QStringLiteral("Os arquivos")))
        return message;
    return prefix + QStringLiteral(": ") + message.left(1).toLower() + message.mid(1);
}

/// The outputs of one run, reserved before the statement runs: each to a temporary file beside
/// its target, all put in place only when all are written.
struct Outputs
{
    platform::output::ReplacedFiles files;
    platform::output::ReplacedFile *pdf = nullptr;
    platform::output::ReplacedFile *xlsx = nullptr;
};

/// The chosen company's row of the company list, or false when the user may not report on it.
bool locate(platform::db::Query &Q_Empresa, int company)
{
    for (Q_Empresa.first(); !Q_Empresa.eof(); Q_Empresa.next())
        if (Q_Empresa.fieldByName(QStringLiteral("Código")).asFloat() == company)
            return true;
    return false;
}

int produce(const Options &o, Outputs &outputs, QTextStream &out, QTextStream &err)
{
    platform::db::Query Q_Empresa;
    Q_Empresa.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Empresa"));
    Q_Empresa.open();
    if (!locate(Q_Empresa, o.company)) {
        if (o.company <= 0 || NomeEmpresa(o.company).isEmpty())
            err << QStringLiteral("Empresa (%1) não cadastrada!").arg(o.company) << '\n';
        else
            err << QStringLiteral("Empresa %1 não está entre as empresas permitidas.").arg(o.company) << '\n';
        return DreBatch::Refused;
    }

    IncomeStatementChoices choices;
    choices.empresa = EmpresaEscolhida::fromQuery(Q_Empresa);
    if (o.branchesGiven) {
        choices.filiais = o.branches;
    } else {
        platform::db::Query Q_Filial;
        choices.filiais = IncomeStatementAction::filiaisPadrao(Q_Filial, choices.empresa.codigo);
    }
    choices.objetosTexto = o.costObjects.join(QLatin1Char('\n'));
    choices.anoTexto = o.year;
    choices.listarSemSaldo = o.semSaldo;
    choices.desconsiderarEncerramento = o.desconsideraEncerramento;
    choices.somenteResultado = o.somenteResultado;
    choices.imprimirCapa = o.capa;
    choices.escolheObjetosFilhos(!o.semFilhos);

    IncomeStatement statement([] { return LogotipoEmpresa(); });
    try {
        statement.run(choices);
    } catch (const IncomeStatementRefusal &refusal) {
        err << refusal.message() << '\n';
        return DreBatch::Refused;
    } catch (const platform::ConvertError &e) { // the year is not a whole number
        err << e.message() << '\n';
        return DreBatch::Refused;
    } catch (const IncomeStatementLineError &e) { // a line that is not a number
        err << e.lineCaption() << QStringLiteral(": ") << mensagemTraduzida(e.message()) << '\n';
        return DreBatch::Refused;
    }

    const IncomeStatementResult &result = statement.result();
    const int accounts = int(result.lines.size());
    platform::report::Report &report = statement.report();
    if (outputs.pdf)
        outputs.pdf->write(report.pdf());
    if (outputs.xlsx)
        outputs.xlsx->write(IncomeStatementWorkbook::content(o.xlsx, result));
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
    if (accounts == 0)
        err << QStringLiteral(
                   "Nenhuma conta teve movimento nos anos escolhidos: o demonstrativo não tem linhas.")
            << '\n';
    return 0;
}

} // namespace

int DreBatch::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Escreve o Demonstrativo de Resultado Anual em PDF, sem abrir janela."));
    parser.addHelpOption();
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
    parser.addOptions({serverKind, db, user, company, year, branches, costObjects, semSaldo, noSemSaldo,
                       desconsidera, somenteResultado, capa, semFilhos, outFile, xlsxFile});
    if (!parser.parse(arguments)) {
        err << parser.errorText() << '\n' << usage << '\n';
        return BadArguments;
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
    // PostgreSQL may take its database from the PG* environment instead of --db.
    QStringList missing;
    for (const QCommandLineOption *required : {&db, &company, &year, &outFile}) {
        if (required == &db && *kind != server::ServerKind::SQLite)
            continue;
        if (required == &outFile && parser.isSet(xlsxFile) && !parser.value(xlsxFile).isEmpty())
            continue; // the workbook alone is a result too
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

    Options o;
    bool companyOk = false;
    o.server = parser.value(serverKind);
    o.folder = parser.value(db);
    o.user = parser.value(user);
    o.company = parser.value(company).trimmed().toInt(&companyOk);
    if (!companyOk) {
        err << QStringLiteral("--company: \"%1\" não é um código de empresa.").arg(parser.value(company))
            << '\n'
            << usage << '\n';
        return BadArguments;
    }
    o.year = parser.value(year);
    o.branchesGiven = parser.isSet(branches);
    o.branches = items(parser.value(branches));
    o.costObjects = items(parser.value(costObjects));
    o.semSaldo = !parser.isSet(noSemSaldo);
    o.desconsideraEncerramento = parser.isSet(desconsidera);
    o.somenteResultado = parser.isSet(somenteResultado);
    o.capa = parser.isSet(capa);
    o.semFilhos = parser.isSet(semFilhos);
    o.out = parser.value(outFile);
    o.xlsx = parser.value(xlsxFile);

    for (const QString &target : {o.out, o.xlsx})
        if (!target.isEmpty() && *kind == server::ServerKind::SQLite && namesDatabaseFile(target, o.folder)) {
            err << QStringLiteral("O arquivo de saída \"%1\" é um arquivo do banco de dados; escolha outro.")
                       .arg(target)
                << '\n';
            return BadArguments;
        }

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
    for (const QString *target : {&o.out, &o.xlsx}) {
        if (target->isEmpty())
            continue;
        try {
            (target == &o.out ? outputs.pdf : outputs.xlsx) = &outputs.files.add(*target);
        } catch (const platform::output::WriteError &e) {
            err << outputFailure(*target, e) << '\n';
            return RunError;
        }
    }

    QString connectionName;
    int status = RunError;
    try {
        QSqlDatabase connection =
            HostSession::open(HostSession::settings(o.server, o.folder, o.user), o.company);
        connectionName = connection.connectionName();
        platform::db::Database database(QStringLiteral("Data_Base"));
        database.adopt(&connection);
        try {
            status = produce(o, outputs, out, err);
        } catch (const platform::Error &e) {
            err << e.message() << '\n';
        }
        database.close();
        connection.close();
    } catch (const platform::Error &e) {
        err << e.message() << '\n';
    }
    if (!connectionName.isEmpty())
        QSqlDatabase::removeDatabase(connectionName);
    return status;
}
