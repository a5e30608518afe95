#include "host/DreBatch.h"

#include "host/HostSession.h"
#include "reports/IncomeStatementAction.h"
#include "reports/IncomeStatementLayout.h"

#include "data/U_FuncoesBanco.h"
#include "platform/Error.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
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
    QString folder;
    QString user;
    int company = 0;
    QString year;
    bool branchesGiven = false;
    QStringList branches;
    QStringList costObjects;
    bool semSaldo = false;
    bool desconsideraEncerramento = false;
    bool somenteResultado = false;
    bool capa = false;
    bool semFilhos = false;
    QString out;
};

/// The list's items as the lines of a memo, kept as typed.
QStringList items(const QString &list)
{
    return list.isEmpty() ? QStringList{} : list.split(QLatin1Char(','));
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

/// The chosen company's row of the company list, or false when the user may not report on it.
bool locate(platform::db::Query &Q_Empresa, int company)
{
    for (Q_Empresa.first(); !Q_Empresa.eof(); Q_Empresa.next())
        if (Q_Empresa.fieldByName(QStringLiteral("Código")).asFloat() == company)
            return true;
    return false;
}

int produce(const Options &o, QTextStream &out, QTextStream &err)
{
    platform::db::Query Q_Empresa;
    Q_Empresa.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Empresa"));
    Q_Empresa.open();
    if (!locate(Q_Empresa, o.company)) {
        err << QStringLiteral("Empresa %1 não está entre as empresas permitidas.").arg(o.company) << '\n';
        return 1;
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
    // As the form leaves it: "Incluir Objetos Filhos" counts only while cost objects are listed.
    choices.objetosFilhosHabilitado = !choices.objetosTexto.trimmed().isEmpty();
    choices.objetosFilhos = !choices.objetosFilhosHabilitado || !o.semFilhos;

    IncomeStatementAction action;
    IncomeStatementLayout layout(
        {[&] { return o.year; }, [&] { return o.capa; }, [] { return LogotipoEmpresa(); }});
    layout.setQuery(action.Q_Relatorio);
    try {
        action.run(choices, layout);
    } catch (const platform::Error &e) {
        err << e.message() << '\n';
        return 1;
    }

    platform::report::Report &report = *layout.ppRelatorio;
    report.setDeviceType(platform::report::DeviceType::PdfFile);
    report.setTextFileName(o.out);
    report.print();
    out << QStringLiteral("PDF: %1 (%2 página(s), %3 conta(s))")
               .arg(QFileInfo(o.out).absoluteFilePath())
               .arg(report.pageCount())
               .arg(action.Q_Relatorio->recordCount())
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
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("Pasta de korva_fis.db e korva_ger.db."),
                                QStringLiteral("DIR"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Usuário do banco (KORVA)."),
                                  QStringLiteral("NAME"), QStringLiteral("KORVA"));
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
    const QCommandLineOption semSaldo(QStringLiteral("sem-saldo"),
                                      QStringLiteral("Listar Contas Sem Saldo."));
    const QCommandLineOption desconsidera(
        QStringLiteral("desconsidera-encerramento"),
        QStringLiteral("Desconsiderar movimento de encerramento do exercício."));
    const QCommandLineOption somenteResultado(QStringLiteral("somente-resultado"),
                                              QStringLiteral("Listar Somente Grupo de Contas de Resultado."));
    const QCommandLineOption capa(QStringLiteral("capa"), QStringLiteral("Imprimir Capa."));
    const QCommandLineOption semFilhos(QStringLiteral("sem-filhos"),
                                       QStringLiteral("Sem \"Incluir Objetos Filhos\"."));
    const QCommandLineOption outFile(QStringLiteral("out"), QStringLiteral("Arquivo PDF a escrever."),
                                     QStringLiteral("FILE.pdf"));
    parser.addOptions({db, user, company, year, branches, costObjects, semSaldo, desconsidera,
                       somenteResultado, capa, semFilhos, outFile});
    if (!parser.parse(arguments)) {
        err << parser.errorText() << '\n' << parser.helpText();
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return 0;
    }

    Options o;
    bool companyOk = false;
    o.folder = parser.value(db);
    o.user = parser.value(user);
    o.company = parser.value(company).toInt(&companyOk);
    o.year = parser.value(year);
    o.branchesGiven = parser.isSet(branches);
    o.branches = items(parser.value(branches));
    o.costObjects = items(parser.value(costObjects));
    o.semSaldo = parser.isSet(semSaldo);
    o.desconsideraEncerramento = parser.isSet(desconsidera);
    o.somenteResultado = parser.isSet(somenteResultado);
    o.capa = parser.isSet(capa);
    o.semFilhos = parser.isSet(semFilhos);
    o.out = parser.value(outFile);
    if (o.folder.isEmpty() || !companyOk || !parser.isSet(year) || o.out.isEmpty()) {
        err << QStringLiteral("--db, --company, --year e --out são obrigatórios.") << '\n'
            << parser.helpText();
        return 2;
    }

    if (namesDatabaseFile(o.out, o.folder)) {
        err << QStringLiteral("O arquivo de saída \"%1\" é um arquivo do banco de dados; escolha outro.")
                   .arg(o.out)
            << '\n';
        return 2;
    }

    QString connectionName;
    int status = 1;
    try {
        QSqlDatabase connection = HostSession::open(o.folder, o.user, o.company);
        connectionName = connection.connectionName();
        platform::db::Database database(QStringLiteral("Data_Base"));
        database.adopt(&connection);
        try {
            status = produce(o, out, err);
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
