/*
 * Reads the options of the DRE in the form of the law and of the account mapping, and carries out
 * both jobs. readOptions fills BatchOptions and returns a message for a bad combination; later,
 * inside an open session, either runMapping exports or imports the mapping by itself, or run
 * builds the DRE in place of the statement. For that DRE, aviso and divergencia turn the result
 * into messages, with empty text meaning nothing to tell. permitida also serves the ECD import,
 * which does not build a statement either.
 */
#include "apps/batch/DreLegalBatch.h"

#include "reports/core/IncomeStatement.h"
#include "reports/core/IncomeStatementChoices.h"
#include "reports/legal/DreLegal.h"
#include "reports/legal/DreMapping.h"

#include "platform/Error.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/output/ReplacedFile.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace DreLegalBatch {

namespace {

// Each name is spelled once, so the option declared, the option read and the option quoted in a
// message cannot drift apart.
const QString kDreLegal = QStringLiteral("dre-legal");
const QString kModelo = QStringLiteral("modelo");
const QString kAcoes = QStringLiteral("acoes");
const QString kCsv = QStringLiteral("mapeamento-csv");
const QString kImporta = QStringLiteral("importa-mapeamento");

// Writes an amount as its magnitude, a space and its letter, the form divergencia puts in its
// message.
QString texto(platform::money::Money m)
{
    return m.magnitudeText() + QLatin1Char(' ') + m.letter(platform::money::Money::Zero::Digit);
}

} // namespace

// Walks the same company list that the statement run opens, for the callers that skip
// CompanyStatement::run. An empty list gives false. The code is read as a floating-point number,
// and an int compares with it exactly.
bool permitida(int company)
{
    platform::db::Query q;
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Empresa"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        if (q.fieldByName(QStringLiteral("Código")).asFloat() == company)
            return true;
    return false;
}

QList<QCommandLineOption> options()
{
    // An option declared with a value name (MODELO, N, FILE) takes a value; --dre-legal has none
    // and is a plain switch.
    return {
        QCommandLineOption(kDreLegal,
                           QStringLiteral("Escreve, em vez do demonstrativo, a \"DRE – Forma da Lei\" "
                                          "(PDF com --out, planilha com --xlsx).")),
        QCommandLineOption(kModelo,
                           QStringLiteral("Modelo de linhas da DRE: pratica (padrão, CPC 26) ou lei "
                                          "(Lei 6.404, art. 187)."),
                           QStringLiteral("MODELO")),
        QCommandLineOption(kAcoes,
                           QStringLiteral("Número de ações ou quotas: imprime o \"Resultado por "
                                          "ação/quota\" na DRE."),
                           QStringLiteral("N")),
        QCommandLineOption(kCsv,
                           QStringLiteral("Grava o mapeamento das contas de resultado da empresa em CSV "
                                          "(UTF-8, separado por \";\")."),
                           QStringLiteral("FILE")),
        QCommandLineOption(kImporta,
                           QStringLiteral("Lê o mapeamento de um CSV como o de --mapeamento-csv: todas "
                                          "as linhas ou nenhuma."),
                           QStringLiteral("FILE")),
    };
}

// Asks whether the option was given, not whether it has a value, so an empty file name still
// counts as a mapping run and readOptions can refuse it.
bool mappingOnly(const QCommandLineParser &parser)
{
    return parser.isSet(kCsv) || parser.isSet(kImporta);
}

// The checks read out, xlsx, razao, conciliacao and the company choice from o, so the caller must
// have filled those first. Fields are set as the checks go on: after a non-empty message, o may be
// partly filled and should not be run.
QString readOptions(const QCommandLineParser &parser, BatchOptions &o)
{
    o.dreLegal = parser.isSet(kDreLegal);
    if (parser.isSet(kModelo)) {
        // Case and outer spaces are forgiven, so " Lei " becomes "lei", while the message quotes
        // the value as typed. Without the option, o.modelo keeps the value it came with.
        o.modelo = parser.value(kModelo).trimmed().toLower();
        if (o.modelo != QLatin1String("pratica") && o.modelo != QLatin1String("lei"))
            return QStringLiteral("--modelo: \"%1\" não é um modelo (pratica, lei).")
                .arg(parser.value(kModelo));
    }
    if (parser.isSet(kAcoes)) {
        bool ok = false;
        const qlonglong acoes = parser.value(kAcoes).trimmed().toLongLong(&ok);
        // Accepts 1 to 1,000,000,000,000. The conversion takes no group separators, so "1.000" is
        // refused, not read as one thousand. As zero never gets through, a set o.acoes always
        // holds a usable count.
        if (!ok || acoes <= 0 || acoes > 1'000'000'000'000LL)
            return QStringLiteral("--acoes: \"%1\" não é um número de ações ou quotas.")
                .arg(parser.value(kAcoes));
        o.acoes = acoes;
    }
    o.mapeamentoCsv = parser.value(kCsv);
    o.importaMapeamento = parser.value(kImporta);
    // A mapping run has its own rules and returns from this block, so the --dre-legal checks
    // further down do not apply to it.
    if (mappingOnly(parser)) {
        if (parser.isSet(kCsv) && parser.isSet(kImporta))
            return QStringLiteral("Use --mapeamento-csv ou --importa-mapeamento, não os dois.");
        if ((parser.isSet(kCsv) && o.mapeamentoCsv.trimmed().isEmpty()) ||
            (parser.isSet(kImporta) && o.importaMapeamento.trimmed().isEmpty()))
            return QStringLiteral("Informe o arquivo do mapeamento.");
        if (o.manyCompanies())
            return QStringLiteral("O mapeamento vale para uma empresa (--company).");
        if (o.dreLegal || !o.out.isEmpty() || !o.xlsx.isEmpty())
            return QStringLiteral(
                "--mapeamento-csv e --importa-mapeamento não se combinam com --dre-legal, --out "
                "nem --xlsx.");
        // --modelo is let through here, unlike --acoes, because runMapping loads the model it
        // names for the import.
        if (o.acoes)
            return QStringLiteral("--acoes vale com --dre-legal.");
        return {};
    }
    if (!o.dreLegal) {
        // One message serves both options; when both were given it names --acoes.
        if (o.acoes || parser.isSet(kModelo))
            return QStringLiteral("--%1 vale com --dre-legal.").arg(o.acoes ? kAcoes : kModelo);
        return {};
    }
    if (!o.razao.isEmpty() || o.conciliacao)
        return QStringLiteral("--dre-legal não se combina com --razao nem --conciliacao.");
    return {};
}

int runMapping(const BatchOptions &o, QTextStream &out, QTextStream &err)
{
    // The mapping does not pass through CompanyStatement::run, so the user's right to the company
    // is checked here, before any account is read or changed.
    if (!permitida(o.company)) {
        err << QStringLiteral("Empresa %1 não está entre as empresas permitidas.").arg(o.company) << '\n';
        return 3;
    }
    const DreModel modelo = DreModel::embutido(o.modelo);
    DreMapping::Parametros p;
    p.empresa = QString::number(o.company);
    bool anoOk = false;
    p.ano = o.year.trimmed().toInt(&anoOk);
    // The mapping does not require a year: "2023" gives 2023, while an empty or unreadable text
    // falls back to the current year.
    if (!anoOk)
        p.ano = QDate::currentDate().year();
    const QList<DreAccount> contas = DreMapping::contas(p);

    if (!o.mapeamentoCsv.isEmpty()) {
        const QByteArray csv = DreMapping::csv(contas);
        // Caught here so that the message can name the file; in runSingle the path would no longer
        // be known.
        try {
            platform::output::ReplacedFiles files;
            files.add(o.mapeamentoCsv).write(csv);
            files.commit();
        } catch (const platform::Error &e) {
            err << QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                       .arg(QDir::toNativeSeparators(o.mapeamentoCsv), e.message())
                << '\n';
            return 1;
        }
        int linhas = 0, semCodigo = 0;
        // Counts the analytic accounts alone. With three of them, one having an empty code, the
        // line printed says 3 accounts, 1 without a code.
        for (const DreAccount &a : contas)
            if (a.analitica) {
                ++linhas;
                semCodigo += a.codAgl.isEmpty() ? 1 : 0;
            }
        out << QStringLiteral("Mapeamento: %1 (%2 conta(s), %3 sem código)")
                   .arg(QFileInfo(o.mapeamentoCsv).absoluteFilePath())
                   .arg(linhas)
                   .arg(semCodigo)
            << '\n';
        return 0;
    }

    QFile file(o.importaMapeamento);
    // isFile turns away a directory before the open is tried.
    if (!QFileInfo(o.importaMapeamento).isFile() || !file.open(QIODevice::ReadOnly)) {
        err << QStringLiteral("Não foi possível ler o arquivo \"%1\".")
                   .arg(QDir::toNativeSeparators(o.importaMapeamento))
            << '\n';
        return 1;
    }
    const DreMapping::Importacao importacao = DreMapping::leCsv(file.read(16 * 1024 * 1024), contas, modelo);
    // One refused row stops the whole import: each refusal is printed, then their count, and the
    // return comes before grava.
    if (!importacao.aceita()) {
        for (const QString &recusa : importacao.recusas)
            err << recusa << '\n';
        err << QStringLiteral("Mapeamento não importado: %1 linha(s) recusada(s); nada foi gravado.")
                   .arg(importacao.recusas.size())
            << '\n';
        return 3;
    }
    // The change is recorded under the connection's user name, or under o.user when that is empty.
    // The lookup is dereferenced at once, so Data_Base must already be registered by the open
    // session.
    const QString usuario =
        platform::db::Database::find(QStringLiteral("Data_Base"))->connection().userName();
    DreMapping::grava(importacao.alteracoes, contas, modelo, usuario.isEmpty() ? o.user : usuario);
    out << QStringLiteral("Mapeamento importado: %1 conta(s) alterada(s).").arg(importacao.alteracoes.size())
        << '\n';
    return 0;
}

std::unique_ptr<DreLegalResult> run(const BatchOptions &o, IncomeStatement &statement,
                                    const IncomeStatementChoices &choices)
{
    const DreModel modelo = DreModel::embutido(o.modelo);
    // Stays empty without --acoes, so DreLegal::run can tell a missing count from a given one.
    std::optional<std::int64_t> acoes;
    if (o.acoes)
        acoes = *o.acoes;
    return std::make_unique<DreLegalResult>(DreLegal::run(statement, choices, modelo, acoes));
}

QString aviso(const DreLegalResult &r)
{
    if (r.naoClassificadas.isEmpty())
        return {};
    QStringList contas;
    for (const DreAccount &a : r.naoClassificadas)
        contas << a.classificacao;
    // The count fills %1, then the three texts fill %2 to %4 in one pass. Two accounts 3.1 and 3.2
    // would end the message with "3.1, 3.2.".
    return QStringLiteral(
               "%1 conta(s) de resultado com movimento sem código no modelo \"%2\", somadas em \"%3\": %4.")
        .arg(r.naoClassificadas.size())
        .arg(r.modelo.nome, DreLegalResult::descricaoNaoClassificadas(), contas.join(QStringLiteral(", ")));
}

QString divergencia(const DreLegalResult &r)
{
    if (r.confere())
        return {};
    // Both years are printed whichever one differs: for r.ano 2023, %1 to %3 are 2023 with its two
    // amounts and %4 to %6 are 2022 with its own.
    return QStringLiteral(
               "A DRE não confere com o Resultado do demonstrativo (%1: DRE %2, Resultado %3; %4: DRE %5, "
               "Resultado %6).")
        .arg(QString::number(r.ano), texto(r.raiz().atual), texto(r.resultadoAtual),
             QString::number(r.ano - 1), texto(r.raiz().anterior), texto(r.resultadoAnterior));
}

} // namespace DreLegalBatch
