/*
 * Handles the ECD side of the DRE: importing last year's file, exporting this year's fragment and
 * its mapping lines, or validating a fragment already on disk. readOptions settles which of these
 * may go together. An import without --dre-legal goes through runImport; everything else goes
 * through run, which needs the finished DreLegalResult. There an import comes first, then export
 * or validation yields one Exportacao, whose findings decide what is written and whether the
 * status is Blocked. Its files are committed apart from the PDF and workbook, which are in place
 * by then.
 */
#include "apps/batch/EcdBatch.h"

#include "apps/batch/DreLegalBatch.h"

#include "reports/legal/DreEcd.h"
#include "reports/legal/DreLegal.h"

#include "platform/Error.h"
#include "platform/output/ReplacedFile.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <optional>

namespace EcdBatch {

namespace {

const QString kEcd = QStringLiteral("ecd");
const QString kI052 = QStringLiteral("ecd-i052");
const QString kJson = QStringLiteral("validacao-json");
const QString kRascunho = QStringLiteral("rascunho");
const QString kAnterior = QStringLiteral("ecd-anterior");
const QString kValida = QStringLiteral("valida-ecd");

/// `path` with "_RASCUNHO" before its extension.
QString rascunho(const QString &path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    // completeBaseName cuts at the last dot, so "dre.2023.txt" gives "dre.2023_RASCUNHO.txt"; a
    // name without an extension, "dre", gives "dre_RASCUNHO".
    const QString base = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    const QString name =
        base + QStringLiteral("_RASCUNHO") + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    // QFileInfo reports "." as the path of a bare file name. That case returns the bare name;
    // otherwise the directory is put back, so "out/dre.txt" gives "out/dre_RASCUNHO.txt".
    return info.path() == QLatin1String(".") && !path.startsWith(QLatin1String("./"))
               ? name
               : QDir(info.path()).filePath(name);
}

/// The choices of the run the export does not follow: it covers the whole company.
QString sobrescritas(const BatchOptions &o)
{
    QStringList s;
    // One of the two branch texts is always added, so the list in the message is never empty; the
    // entries below join it when their choice was made.
    s << (o.branchesGiven
              ? QStringLiteral("as filiais escolhidas (%1)").arg(o.branches.join(QStringLiteral(", ")))
              : QStringLiteral("a lista padrão de filiais"));
    if (!o.costObjects.isEmpty())
        s << QStringLiteral("os objetos de custo (%1)").arg(o.costObjects.join(QStringLiteral(", ")));
    if (o.somenteResultado)
        s << QStringLiteral("\"Somente contas de resultado\"");
    if (!o.semSaldo)
        s << QStringLiteral("\"Listar Contas Sem Saldo\" desmarcado");
    return QStringLiteral(
               "ECD: a exportação vale para a empresa inteira (todas as filiais e objetos de custo, o "
               "exercício inteiro, sem o encerramento) e não segue: %1.")
        .arg(s.join(QStringLiteral(", ")));
}

/// Reads, checks and stores last year's file; the exit status.
int importa(const BatchOptions &o, int ano, QTextStream &out, QTextStream &err)
{
    QFile file(o.ecdAnterior);
    if (!QFileInfo(o.ecdAnterior).isFile() || !file.open(QIODevice::ReadOnly)) {
        err << QStringLiteral("Não foi possível ler o arquivo \"%1\".")
                   .arg(QDir::toNativeSeparators(o.ecdAnterior))
            << '\n';
        return 1;
    }
    // Bounds the memory one file can take. The product, 536,870,912, fits an int; 2048 in place of
    // 512 would overflow it, so a larger limit needs a 64-bit factor.
    const QByteArray bytes = file.read(512 * 1024 * 1024);
    const DreEcd::Dados dados = DreEcd::Dados::le(o.company);
    const DreEcd::Importacao lido = DreEcd::leArquivoAnterior(bytes, dados, ano);
    // An empty arquivo is the refusal, and recusa then holds its reason.
    if (!lido.arquivo) {
        err << QStringLiteral("ECD anterior recusada (\"%1\"): %2")
                   .arg(QDir::toNativeSeparators(o.ecdAnterior), lido.recusa)
            << '\n';
        return 3;
    }
    const int gravado = DreEcd::gravaAnterior(o.company, *lido.arquivo, bytes);
    out << QStringLiteral("ECD anterior: %1 (exercício %2, %3 linha(s) J150) gravada para a empresa %4.")
               .arg(QFileInfo(o.ecdAnterior).absoluteFilePath())
               .arg(gravado)
               .arg(lido.arquivo->lines.size())
               .arg(o.company)
        << '\n';
    return 0;
}

} // namespace

QList<QCommandLineOption> options()
{
    // --rascunho is the one switch here; the other options take a file name.
    return {
        QCommandLineOption(
            kEcd,
            QStringLiteral("Com --dre-legal, grava a DRE do ano como fragmento da ECD (J005/J150, "
                           "ISO-8859-1): a empresa inteira, sem o encerramento. Um erro da "
                           "validação bloqueia o arquivo (saída 5)."),
            QStringLiteral("FILE")),
        QCommandLineOption(
            kI052,
            QStringLiteral("Com --dre-legal, grava as linhas I050/I052 do mapeamento das contas com "
                           "movimento no ano, para juntar à ECD da escrituração."),
            QStringLiteral("FILE")),
        QCommandLineOption(
            kJson,
            QStringLiteral("Com --dre-legal, grava em JSON as regras da validação da ECD que o "
                           "arquivo não cumpre (sem --ecd, só valida)."),
            QStringLiteral("FILE")),
        QCommandLineOption(
            kRascunho, QStringLiteral("Grava o fragmento da ECD mesmo com erros, com \"_RASCUNHO\" antes da "
                                      "extensão.")),
        QCommandLineOption(
            kValida,
            QStringLiteral("Com --dre-legal, valida um fragmento da ECD já gravado (o arquivo, a "
                           "ECD anterior importada e o banco de dados); saída 5 com erros."),
            QStringLiteral("FILE")),
        QCommandLineOption(
            kAnterior,
            QStringLiteral("Importa a ECD do ano anterior (a ECD inteira ou o arquivo \"Exportar "
                           "Demonstrações\"): o valor inicial de cada linha J150 passa a vir dela."),
            QStringLiteral("FILE")),
    };
}

bool importOnly(const QCommandLineParser &parser)
{
    // The name dre-legal is repeated from DreLegalBatch, where it is a private constant, so a
    // rename must touch both. The parser must have been given the options of both namespaces.
    return parser.isSet(kAnterior) && !parser.isSet(QStringLiteral("dre-legal"));
}

bool withoutPdf(const QCommandLineParser &parser)
{
    // Names the runs that have work to do without a PDF. --ecd-anterior counts just when it stands
    // without --dre-legal, and --rascunho is missing because it only modifies --ecd.
    return importOnly(parser) || parser.isSet(kEcd) || parser.isSet(kI052) || parser.isSet(kJson) ||
           parser.isSet(kValida);
}

// Must run after DreLegalBatch::readOptions, which sets o.dreLegal, and after out, xlsx and the
// company choice are known, since the checks read them from o. A non-empty result is the message
// of the first rule broken.
QString readOptions(const QCommandLineParser &parser, BatchOptions &o)
{
    o.ecd = parser.value(kEcd);
    o.ecdI052 = parser.value(kI052);
    o.validacaoJson = parser.value(kJson);
    o.rascunho = parser.isSet(kRascunho);
    o.ecdAnterior = parser.value(kAnterior);
    o.validaEcd = parser.value(kValida);
    const bool algum = parser.isSet(kEcd) || parser.isSet(kI052) || parser.isSet(kJson) ||
                       parser.isSet(kAnterior) || parser.isSet(kValida);
    // Without a file option the one possible mistake is a lone --rascunho.
    if (!algum) {
        if (o.rascunho)
            return QStringLiteral("--rascunho vale com --ecd.");
        return {};
    }
    for (const QString &name : {kEcd, kI052, kJson, kAnterior, kValida})
        if (parser.isSet(name) && parser.value(name).trimmed().isEmpty())
            return QStringLiteral("--%1: informe o arquivo.").arg(name);
    if (o.manyCompanies())
        return QStringLiteral("A ECD vale para uma empresa (--company).");
    // --ecd-anterior is left out of this test because it may run without the DRE.
    if (!o.dreLegal &&
        (parser.isSet(kEcd) || parser.isSet(kI052) || parser.isSet(kJson) || parser.isSet(kValida)))
        return QStringLiteral("--ecd, --ecd-i052, --valida-ecd e --validacao-json valem com --dre-legal.");
    // Validation takes the fragment from disk instead of exporting one, so there would be nothing
    // to write to --ecd or --ecd-i052. --validacao-json goes with either.
    if (parser.isSet(kValida) && (parser.isSet(kEcd) || parser.isSet(kI052)))
        return QStringLiteral("--valida-ecd não se combina com --ecd nem --ecd-i052.");
    // Other file options do not stand in for --ecd: --rascunho with --ecd-i052 alone is refused.
    if (o.rascunho && o.ecd.isEmpty())
        return QStringLiteral("--rascunho vale com --ecd.");
    if (importOnly(parser) && (!o.out.isEmpty() || !o.xlsx.isEmpty()))
        return QStringLiteral(
            "Sem --dre-legal, --ecd-anterior só importa o arquivo: não se combina com --out nem --xlsx.");
    QStringList files;
    // Inputs are compared along with outputs, so a run cannot replace a file it also reads. Each
    // path given is checked against those before it: three paths take 0 + 1 + 2 comparisons.
    for (const QString *f :
         {&o.ecd, &o.ecdI052, &o.validacaoJson, &o.out, &o.xlsx, &o.ecdAnterior, &o.validaEcd})
        if (!f->isEmpty()) {
            for (const QString &g : files)
                if (platform::output::sameTarget(g, *f))
                    return QStringLiteral(
                               "\"%1\" e \"%2\" indicam o mesmo arquivo; escolha nomes diferentes.")
                        .arg(g, *f);
            files << *f;
        }
    return {};
}

// produceDreLegal calls run when this is true. It includes --ecd-anterior, which run may find to
// be its whole task.
bool wanted(const BatchOptions &o)
{
    return !o.ecd.isEmpty() || !o.ecdI052.isEmpty() || !o.validacaoJson.isEmpty() ||
           !o.ecdAnterior.isEmpty() || !o.validaEcd.isEmpty();
}

int runImport(const BatchOptions &o, QTextStream &out, QTextStream &err)
{
    // No statement is built on this path, so the company is checked here instead.
    if (!DreLegalBatch::permitida(o.company)) {
        err << QStringLiteral("Empresa %1 não está entre as empresas permitidas.").arg(o.company) << '\n';
        return 3;
    }
    bool ok = false;
    const int ano = o.year.trimmed().toInt(&ok);
    // Unlike the mapping, the import does not fall back to the current year: the year is passed on
    // to check the file, so a missing one is refused. 1980 is refused and 1981 accepted.
    if (!ok || ano < 1981 || ano > 9999) {
        err << QStringLiteral("--year: \"%1\" não é o ano da ECD atual.").arg(o.year) << '\n';
        return 3;
    }
    return importa(o, ano, out, err);
}

int run(const BatchOptions &o, const DreLegalResult &dre, QTextStream &out, QTextStream &err)
{
    // The import comes first so that an export or validation in the same run finds the file
    // already stored. If it fails, nothing further is attempted.
    if (!o.ecdAnterior.isEmpty())
        if (const int status = importa(o, dre.ano, out, err); status != 0)
            return status;
    // --ecd-anterior was the whole request, so there is no export to warn about.
    if (o.ecd.isEmpty() && o.ecdI052.isEmpty() && o.validacaoJson.isEmpty() && o.validaEcd.isEmpty())
        return 0;
    err << sobrescritas(o) << '\n';
    // Besides carrying the result, this tells the rest of the function whether the run validates
    // or exports.
    std::optional<DreEcd::Exportacao> validado;
    if (!o.validaEcd.isEmpty()) {
        QFile file(o.validaEcd);
        if (!QFileInfo(o.validaEcd).isFile() || !file.open(QIODevice::ReadOnly)) {
            err << QStringLiteral("Não foi possível ler o arquivo \"%1\".")
                       .arg(QDir::toNativeSeparators(o.validaEcd))
                << '\n';
            return 1;
        }
        validado = DreEcd::valida(file.read(512 * 1024 * 1024), o.company, dre.modelo, dre.ano);
    }
    // Moving out of *validado leaves the optional engaged, so the later tests of validado still
    // hold, but its content must not be read again; e has it now.
    DreEcd::Exportacao e = validado ? std::move(*validado) : DreEcd::exporta(o.company, dre.modelo, dre.ano);
    // The statement just printed against the file written. The file is always the whole company's
    // while the print follows the branches and cost objects chosen (the export says which it
    // overrides), so a difference here says that the print is not the filed statement: a warning,
    // not a fault of the file.
    if (!validado)
        for (ecd::Finding &a : DreEcd::regraDaImpressao(e, dre)) {
            // Lowered before it joins the findings, so the error count below leaves it out.
            a.severity = ecd::Severity::Warning;
            e.achados.push_back(std::move(a));
        }
    for (const QString &aviso : e.arquivo.warnings) // the writer's adjustments (none when validating)
        err << QStringLiteral("ECD: ") << aviso << '\n';
    int erros = 0;
    for (const ecd::Finding &a : e.achados) {
        err << DreEcd::texto(a) << '\n';
        erros += a.severity == ecd::Severity::Error ? 1 : 0;
    }
    // Errors without --rascunho hold the fragment back; with it the fragment is written under the
    // draft name. --rascunho on a run that is not blocked changes nothing: "dre.txt" keeps its
    // name, and becomes "dre_RASCUNHO.txt" only when blocked.
    const bool bloqueada = e.bloqueada() && !o.rascunho;
    const QString ecdPath = e.bloqueada() && o.rascunho ? rascunho(o.ecd) : o.ecd;
    try {
        platform::output::ReplacedFiles files;
        // The findings are written even when the fragment is blocked, since that is when they are
        // needed. All files of this step share one commit.
        if (!o.validacaoJson.isEmpty())
            files.add(o.validacaoJson).write(DreEcd::json(e.achados));
        if (!bloqueada) {
            if (!o.ecd.isEmpty())
                files.add(ecdPath).write(e.arquivo.bytes);
            if (!o.ecdI052.isEmpty())
                files.add(o.ecdI052).write(e.mapeamento().bytes);
        }
        files.commit();
    } catch (const platform::output::WriteError &w) {
        err << w.message() << '\n';
        return 1;
    }
    // Printed after the commit, with ecdPath rather than o.ecd, so that a draft is reported under
    // its real name.
    if (!o.ecd.isEmpty() && !bloqueada)
        out << QStringLiteral("ECD: %1 (%2 linha(s) J150, %3 erro(s) da validação)")
                   .arg(QFileInfo(ecdPath).absoluteFilePath())
                   .arg(e.fragmento.lines.size())
                   .arg(erros)
            << '\n';
    if (!o.ecdI052.isEmpty() && !bloqueada)
        out << QStringLiteral("Mapeamento ECD: %1").arg(QFileInfo(o.ecdI052).absoluteFilePath()) << '\n';
    if (validado) {
        out << QStringLiteral("Validação da ECD: %1 (%2 erro(s), %3 achado(s))")
                   .arg(QFileInfo(o.validaEcd).absoluteFilePath())
                   .arg(erros)
                   .arg(e.achados.size())
            << '\n';
        // A validation ends here: the messages below speak of a file being written, and this run
        // wrote no fragment.
        return e.bloqueada() ? Blocked : 0;
    }
    if (e.bloqueada()) {
        err << (o.rascunho ? QStringLiteral("ECD: %1 erro(s) da validação; gravado como rascunho.").arg(erros)
                           : QStringLiteral(
                                 "ECD: %1 erro(s) da validação; o arquivo não foi gravado (use --rascunho "
                                 "para gravá-lo assim mesmo).")
                                 .arg(erros))
            << '\n';
        // A draft also returns Blocked, so a calling script can tell it from an accepted file by
        // the status alone.
        return Blocked;
    }
    return 0;
}

} // namespace EcdBatch
