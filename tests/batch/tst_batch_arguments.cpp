// The batch's option table as data: every option read into the options value, every refusal with
// its message and exit status, without starting the program.
#include "apps/batch/BatchArguments.h"
#include "apps/batch/DreBatch.h"

#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <functional>

namespace {

// The smallest complete command line for one company. Rows append to it, so a change here reaches
// them all; the row on two options naming one file also counts on its "a.pdf".
const QStringList single{"--db", "D", "--company", "1", "--year", "2024", "--out", "a.pdf"};
// The counterpart for several companies, with --companies and --out-dir in place of --company and
// --out.
const QStringList office{"--db", "D", "--companies", "1", "--year", "2024", "--out-dir", "OUT"};

// Puts a program name in front, as in a real argument list. The parsed value keeps it as the first
// entry of typed, which acceptedOptions() skips.
BatchArguments parse(const QStringList &arguments)
{
    return BatchArguments::parse(QStringList{QStringLiteral("korva-dre-batch")} + arguments);
}

// A command line that must parse, with a predicate over the resulting options. The predicate
// checks just the fields its row is about, so a wrong value elsewhere goes unnoticed unless
// another row covers it.
struct Accepted
{
    const char *name;
    QStringList arguments;
    std::function<bool(const BatchOptions &)> holds;
};

// The rows copy single and office while the file's globals are being built. Globals in one source
// file are initialised from top to bottom, so those two lists must stay above this table.
const QList<Accepted> accepted{
    {"one company, the form's defaults", single,
     [](const BatchOptions &o) {
         // Pins what holds when no switch is given: semSaldo starts on, unlike semFilhos, which is
         // why it has a --no- form with a row of its own. The base line is "3", the model
         // "pratica" and acoes converts to false.
         return o.server == "sqlite" && o.folder == "D" && o.company == 1 && o.year == "2024" &&
                o.out == "a.pdf" && o.semSaldo && !o.semFilhos && !o.branchesGiven && !o.manyCompanies() &&
                o.baseAv == "3" && o.modelo == "pratica" && !o.acoes;
     }},
    {"--user", single + QStringList{"--user", "ANA"}, [](const BatchOptions &o) { return o.user == "ANA"; }},
    {"--company trimmed", QStringList{"--db", "D", "--company", " 7 ", "--year", "2024", "--out", "a.pdf"},
     [](const BatchOptions &o) { return o.company == 7; }},
    {"--branches kept as typed", single + QStringList{"--branches", "0, 3"},
     [](const BatchOptions &o) {
         // Splitting "0, 3" at the comma leaves the blank in " 3". The company codes are treated
         // differently: " 7 " becomes 7.
         return o.branchesGiven && o.branches == QStringList{"0", " 3"};
     }},
    {"--branches empty: none", single + QStringList{"--branches", ""},
     [](const BatchOptions &o) { return o.branchesGiven && o.branches.isEmpty(); }},
    {"--cost-objects", single + QStringList{"--cost-objects", "A,B"},
     [](const BatchOptions &o) {
         return o.costObjects == QStringList{"A", "B"};
     }},
    {"--sem-saldo", single + QStringList{"--sem-saldo"}, [](const BatchOptions &o) { return o.semSaldo; }},
    {"--no-sem-saldo", single + QStringList{"--no-sem-saldo"},
     [](const BatchOptions &o) { return !o.semSaldo; }},
    {"the form's switches",
     single + QStringList{"--desconsidera-encerramento", "--somente-resultado", "--capa", "--sem-filhos"},
     [](const BatchOptions &o) {
         // Four switches share this row, so a failure names the row but not the switch that was
         // lost.
         return o.desconsideraEncerramento && o.somenteResultado && o.capa && o.semFilhos;
     }},
    {"--xlsx alone is a result",
     QStringList{"--db", "D", "--company", "1", "--year", "2024", "--xlsx", "a.xlsx"},
     [](const BatchOptions &o) { return o.xlsx == "a.xlsx" && o.out.isEmpty(); }},
    {"--analise --base-av", single + QStringList{"--analise", "--base-av", " 3.1 "},
     [](const BatchOptions &o) { return o.analise && o.baseAvGiven && o.baseAv == "3.1"; }},
    {"--razao trimmed", single + QStringList{"--razao", " 3 "},
     [](const BatchOptions &o) { return o.razao == "3"; }},
    {"--conciliacao", single + QStringList{"--conciliacao"},
     [](const BatchOptions &o) { return o.conciliacao; }},
    {"PostgreSQL needs no --db",
     QStringList{"--server", "postgresql", "--company", "1", "--year", "2024", "--out", "a.pdf"},
     [](const BatchOptions &o) { return o.server == "postgresql" && o.folder.isEmpty(); }},
    {"--companies: each once, in order",
     QStringList{"--companies", "3, 1,3", "--year", "2024", "--out-dir", "OUT", "--db", "D"},
     [](const BatchOptions &o) {
         // "3, 1,3" becomes 3 and 1: blanks are trimmed, the second 3 is dropped and the typed
         // order is kept, not sorted. The default for jobs depends on the machine, so it is
         // compared with the thread count read at run time.
         return o.companies == QList<int>{3, 1} && o.outDir == "OUT" && o.xlsxDir.isEmpty() && !o.replace &&
                o.jobs == QThread::idealThreadCount() && !o.worker;
     }},
    {"--all-companies", QStringList{"--db", "D", "--all-companies", "--year", "2024", "--out-dir", "OUT"},
     [](const BatchOptions &o) { return o.allCompanies && o.companies.isEmpty() && o.manyCompanies(); }},
    {"--xlsx-dir --replace --jobs", office + QStringList{"--xlsx-dir", "X", "--replace", "--jobs", "64"},
     [](const BatchOptions &o) { return o.xlsxDir == "X" && o.replace && o.jobs == 64; }},
    {"--with-xlsx: beside the PDFs", office + QStringList{"--with-xlsx"},
     [](const BatchOptions &o) { return o.xlsxDir == "OUT"; }},
    {"--office-worker", office + QStringList{"--office-worker", "--jobs", "1"},
     [](const BatchOptions &o) { return o.worker && o.jobs == 1; }},
    {"--dre-legal --modelo --acoes",
     single + QStringList{"--dre-legal", "--modelo", " LEI ", "--acoes", "1000"},
     [](const BatchOptions &o) { return o.dreLegal && o.modelo == "lei" && o.acoes == 1000; }},
    {"--mapeamento-csv: no --year, no --out",
     QStringList{"--db", "D", "--company", "1", "--mapeamento-csv", "m.csv"},
     [](const BatchOptions &o) { return o.mapeamentoCsv == "m.csv" && o.year.isEmpty(); }},
    {"--importa-mapeamento", QStringList{"--db", "D", "--company", "1", "--importa-mapeamento", "m.csv"},
     [](const BatchOptions &o) { return o.importaMapeamento == "m.csv"; }},
    {"the ECD fragment without a PDF",
     QStringList{"--db", "D", "--company", "1", "--year", "2024", "--dre-legal", "--ecd", "e.txt",
                 "--ecd-i052", "i.txt", "--validacao-json", "v.json", "--rascunho"},
     [](const BatchOptions &o) {
         // Neither --out nor --xlsx is given here, yet the line is accepted: the ECD files count
         // as the result, as the --xlsx file does in its row.
         return o.ecd == "e.txt" && o.ecdI052 == "i.txt" && o.validacaoJson == "v.json" && o.rascunho &&
                o.out.isEmpty();
     }},
    {"--valida-ecd",
     QStringList{"--db", "D", "--company", "1", "--year", "2024", "--dre-legal", "--valida-ecd", "e.txt"},
     [](const BatchOptions &o) { return o.validaEcd == "e.txt"; }},
    {"--ecd-anterior alone: the import",
     QStringList{"--db", "D", "--company", "1", "--year", "2024", "--ecd-anterior", "a.txt"},
     [](const BatchOptions &o) { return o.ecdAnterior == "a.txt" && !o.dreLegal; }},
};

// A command line that must be refused. The message is compared as a prefix, and each string starts
// with the empty one, so rows with an empty message check only the status, the missing options and
// the layout of the error text.
struct Refused
{
    const char *name;
    QStringList arguments;
    QString message; ///< how the message starts; empty: Qt's own text
};

// Where a line breaks a rule in a set of options, the row also fixes which message is reported;
// with nothing given, all four missing options come in a single message. Values are quoted after
// trimming, so "1, x " complains about "x". The --jobs rows use 0 and 65, just outside the range,
// while the accepted table holds its ends, 1 and 64. Some rows give only the start of a message
// whose full wording an earlier row already checks.
const QList<Refused> refused{
    {"an unknown option", single + QStringList{"--nada"}, {}},
    {"a value missing", QStringList{"--db"}, {}},
    {"--server unknown", QStringList{"--server", "mysql"} + single,
     "--server: \"mysql\" não é um servidor conhecido (sqlite, postgresql)."},
    {"nothing given", {}, "Falta(m) a(s) opção(ões) obrigatória(s): --db, --company, --year, --out."},
    {"an empty value is missing",
     QStringList{"--db", "", "--company", "1", "--year", "2024", "--out", "a.pdf"},
     "Falta(m) a(s) opção(ões) obrigatória(s): --db."},
    {"many without --out-dir", QStringList{"--db", "D", "--companies", "1", "--year", "2024"},
     "Falta(m) a(s) opção(ões) obrigatória(s): --out-dir."},
    {"--companies and --all-companies", office + QStringList{"--all-companies"},
     "Use --companies ou --all-companies, não os dois."},
    {"--company with many", office + QStringList{"--company", "1"},
     "--company vale para uma empresa; com várias, use --out-dir e --xlsx-dir."},
    {"--xlsx with many", office + QStringList{"--xlsx", "a.xlsx"}, "--xlsx vale para uma empresa"},
    {"--razao with many", office + QStringList{"--razao", "3"}, "--razao vale para uma empresa"},
    {"--out-dir with one", single + QStringList{"--out-dir", "OUT"},
     "--out-dir vale com --companies ou --all-companies."},
    {"--xlsx-dir with one", single + QStringList{"--xlsx-dir", "X"}, "--xlsx-dir vale com"},
    {"--with-xlsx with one", single + QStringList{"--with-xlsx"}, "--with-xlsx vale com"},
    {"--replace with one", single + QStringList{"--replace"}, "--replace vale com"},
    {"--jobs with one", single + QStringList{"--jobs", "2"}, "--jobs vale com"},
    {"--companies not a code",
     QStringList{"--db", "D", "--companies", "1, x ", "--year", "2024", "--out-dir", "O"},
     "--companies: \"x\" não é um código de empresa."},
    {"--companies zero", QStringList{"--db", "D", "--companies", "0", "--year", "2024", "--out-dir", "O"},
     "--companies: \"0\" não é"},
    {"--companies empty", QStringList{"--db", "D", "--companies", "", "--year", "2024", "--out-dir", "O"},
     "--companies: informe ao menos uma empresa."},
    {"--jobs zero", office + QStringList{"--jobs", "0"}, "--jobs: \"0\" não é um número de 1 a 64."},
    {"--jobs above 64", office + QStringList{"--jobs", "65"}, "--jobs: \"65\" não é"},
    {"--jobs not a number", office + QStringList{"--jobs", "x"}, "--jobs: \"x\" não é"},
    {"--company not a code", QStringList{"--db", "D", "--company", "x", "--year", "2024", "--out", "a.pdf"},
     "--company: \"x\" não é um código de empresa."},
    {"--razao empty", single + QStringList{"--razao", " "}, "--razao: informe a classificação da linha."},
    {"--razao with --analise", single + QStringList{"--razao", "3", "--analise"},
     "Use --razao ou --analise, não os dois."},
    {"--razao with --conciliacao", single + QStringList{"--razao", "3", "--conciliacao"},
     "Use --razao ou --conciliacao, não os dois."},
    {"--base-av empty", single + QStringList{"--base-av", ""},
     "--base-av: informe a classificação da linha base."},
    {"--modelo unknown", single + QStringList{"--dre-legal", "--modelo", "x"},
     "--modelo: \"x\" não é um modelo (pratica, lei)."},
    {"--acoes zero", single + QStringList{"--dre-legal", "--acoes", "0"},
     "--acoes: \"0\" não é um número de ações ou quotas."},
    {"--acoes without --dre-legal", single + QStringList{"--acoes", "10"}, "--acoes vale com --dre-legal."},
    {"--modelo without --dre-legal", single + QStringList{"--modelo", "lei"},
     "--modelo vale com --dre-legal."},
    {"--dre-legal with --razao", single + QStringList{"--dre-legal", "--razao", "3"},
     "--dre-legal não se combina com --razao nem --conciliacao."},
    {"both mapping options",
     QStringList{"--db", "D", "--company", "1", "--mapeamento-csv", "a", "--importa-mapeamento", "b"},
     "Use --mapeamento-csv ou --importa-mapeamento, não os dois."},
    {"the mapping's file empty", QStringList{"--db", "D", "--company", "1", "--mapeamento-csv", " "},
     "Informe o arquivo do mapeamento."},
    {"the mapping with many",
     QStringList{"--db", "D", "--companies", "1", "--out-dir", "O", "--mapeamento-csv", "m"},
     "O mapeamento vale para uma empresa (--company)."},
    {"the mapping with --out", single + QStringList{"--mapeamento-csv", "m"},
     "--mapeamento-csv e --importa-mapeamento não se combinam com --dre-legal, --out nem --xlsx."},
    {"the mapping with --acoes",
     QStringList{"--db", "D", "--company", "1", "--importa-mapeamento", "m", "--acoes", "5"},
     "--acoes vale com --dre-legal."},
    {"--rascunho alone", single + QStringList{"--rascunho"}, "--rascunho vale com --ecd."},
    {"--rascunho without --ecd", single + QStringList{"--dre-legal", "--ecd-i052", "i", "--rascunho"},
     "--rascunho vale com --ecd."},
    {"--ecd's file empty", single + QStringList{"--dre-legal", "--ecd", ""}, "--ecd: informe o arquivo."},
    {"the ECD with many", office + QStringList{"--ecd-anterior", "a"},
     "A ECD vale para uma empresa (--company)."},
    {"--ecd without --dre-legal", single + QStringList{"--ecd", "e"},
     "--ecd, --ecd-i052, --valida-ecd e --validacao-json valem com --dre-legal."},
    {"--valida-ecd with --ecd", single + QStringList{"--dre-legal", "--valida-ecd", "v", "--ecd", "e"},
     "--valida-ecd não se combina com --ecd nem --ecd-i052."},
    {"the import with --out", single + QStringList{"--ecd-anterior", "a"},
     "Sem --dre-legal, --ecd-anterior só importa o arquivo: não se combina com --out nem --xlsx."},
    {"two options, one file", single + QStringList{"--dre-legal", "--ecd", "a.pdf"},
     "\"a.pdf\" e \"a.pdf\" indicam o mesmo arquivo; escolha nomes diferentes."},
};

// Must match the program's usage text to the letter, because each refusal has to end with it. Its
// own line end is one of the two that refusals() counts.
const QString usage =
    QStringLiteral("Uso: korva-dre-batch --db PASTA --company N --year AAAA --out ARQUIVO.pdf "
                   "[opções] (--help lista as opções)\n");

} // namespace

// Runs both tables through parse() and then checks that they cover the parser's option list. Each
// table is a loop inside one test function, not a set of Qt Test data rows, so the first failing
// check leaves the function and the rows after it are not tried; that is why the messages carry
// the row's name.
class BatchArgumentsTest : public QObject
{
    Q_OBJECT
private slots:
    void acceptedOptions()
    {
        for (const Accepted &row : accepted) {
            const BatchArguments a = parse(row.arguments);
            // Comes first because a failed check returns from the function: the predicate below
            // may then dereference the options. The error text is in the message to show why the
            // line was refused.
            QVERIFY2(a.options, qPrintable(QStringLiteral("%1: %2").arg(row.name, a.err)));
            QVERIFY2(a.err.isEmpty() && a.out.isEmpty(), row.name);
            QVERIFY2(row.holds(*a.options), row.name);
            // mid(1) skips the program name parse() added. The words must be kept exactly as
            // entered, even where the parsed value was cleaned: for " 7 " the company is 7 but
            // typed still holds " 7 ". This comparison does not print the row's name.
            QCOMPARE(a.options->typed.mid(1), row.arguments);
        }
    }
    void refusals()
    {
        for (const Refused &row : refused) {
            const BatchArguments a = parse(row.arguments);
            QVERIFY2(!a.options, row.name);
            // The same status is expected for each refusal, including the two whose text comes
            // from Qt.
            QVERIFY2(a.status == DreBatch::BadArguments, row.name);
            QVERIFY2(a.out.isEmpty(), row.name);
            QVERIFY2(a.err.startsWith(row.message),
                     qPrintable(QStringLiteral("%1: %2").arg(row.name, a.err)));
            // The line end in front of the usage text makes sure the message closes its own line
            // and does not run into it.
            QVERIFY2(a.err.endsWith(QLatin1Char('\n') + usage),
                     qPrintable(QStringLiteral("%1: %2").arg(row.name, a.err)));
            // The start and end checks alone would let extra lines pass between them. One message
            // line plus one usage line gives two line ends; a second message would make three.
            QCOMPARE(a.err.count(QLatin1Char('\n')), 2); // one message, then the usage line
        }
    }
    // Both options are added to a line that is otherwise complete, which shows that they win over
    // a valid run: no options come back, the status is 0 and the text goes to out, not err.
    void helpAndVersion()
    {
        for (const char *option : {"--help", "--version"}) {
            const BatchArguments a = parse(single + QStringList{QString::fromLatin1(option)});
            QVERIFY2(!a.options && a.status == 0 && a.err.isEmpty() && !a.out.isEmpty(), option);
        }
        // --help lists every option but the workers' own.
        const QString help = parse({"--help"}).out;
        for (const QString &name : BatchArguments::optionNames()) {
            // Matches a help line: two spaces, perhaps a short form such as "-h, ", then the
            // option followed by a space or the line's end. That last part keeps "--xlsx-dir" from
            // passing for "--xlsx". The multiline option lets ^ and $ match at each line and not
            // just at the ends of the whole text.
            const QRegularExpression line(QStringLiteral("^  (-\\S, )?--%1( |$)").arg(name),
                                          QRegularExpression::MultilineOption);
            // Comparing the two results checks both directions at once: for office-worker the
            // right side is false, so finding it in the help fails, while for the other names not
            // finding it fails.
            QVERIFY2(line.match(help).hasMatch() == (name != QLatin1String("office-worker")),
                     qPrintable(name));
        }
    }
    // Each option of the table is read by a row above: an option added without a row fails here.
    void everyOptionHasARow()
    {
        // Collects values along with options, which does no harm because the lookup compares whole
        // entries: "--xlsx-dir" does not count as "--xlsx". A refused row is enough to cover an
        // option.
        QStringList used;
        for (const Accepted &row : accepted)
            used += row.arguments;
        for (const Refused &row : refused)
            used += row.arguments;
        // Gathers the uncovered names first, so that one failure lists them all.
        QStringList without;
        // help and version are left out because helpAndVersion() tests them; office-worker is not,
        // and needs its row.
        for (const QString &name : BatchArguments::optionNames())
            if (name != QLatin1String("help") && name != QLatin1String("version") &&
                !used.contains(QStringLiteral("--") + name))
                without << name;
        QVERIFY2(without.isEmpty(), qPrintable(without.join(QStringLiteral(", "))));
    }
};

// Parsing needs no windows, so this main creates a QCoreApplication and the tests run without a
// display.
QTEST_GUILESS_MAIN(BatchArgumentsTest)
#include "tst_batch_arguments.moc"
