/*
 * Runs the batch program and checks what its caller gets: the exit status, the text on either
 * output and the PDF. Most tests build a DreFixture as the database, pass runBatch() the options
 * with a path in a temporary directory, and read the file back as text or, for the bookmarks,
 * through an external tool. The two table-driven tests cover refusals and cut messages; their rows
 * are complete only once the test has filled in the output path. Two further tests hold the
 * program against its manual page and its linked libraries.
 */
#include "BatchFrontEndTest.h"
#include "support/PdfText.h"

#include "ReportFormSupport.h"

#include "report_query/BatchRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <functional>
#include <QJsonObject>
#include <QJsonDocument>
#include <QJsonArray>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

void BatchFrontEndTest::batch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err"); // for bad arguments: what the message starts with

    // The status tells where a value was turned down. A malformed company stops at the command
    // line with 2, while a malformed year, branch or cost object gets as far as the form's rules
    // and gives 3 with their message.
    const int refused = 3, badArguments = 2;
    // Ends in a bare --out on purpose: batch() appends the PDF path as its value, so --out must
    // stay last in every row.
    const QStringList base{"--company", "1", "--year", "2024", "--out"};
    QTest::newRow("default branches") << base << 0 << "";
    QTest::newRow("unregistered branch: the form's message")
        << QStringList{"--company", "1", "--year", "2024", "--branches", "0,42", "--out"} << refused
        << "Filial (42) não cadastrada para empresa informada!\n";
    // The empty item in the middle of "20,,30" is not dropped but checked like the others, hence
    // the empty parentheses in the message.
    QTest::newRow("blank line between cost objects")
        << QStringList{"--company", "1", "--year", "2024", "--cost-objects", "20,,30", "--out"} << refused
        << "Objeto Custo () não cadastrado!\n";
    QTest::newRow("no closing for 2023 nor 2022")
        << QStringList{"--company", "1", "--year", "2023", "--desconsidera-encerramento", "--out"} << refused
        << kClosingWarning + QLatin1Char('\n');
    QTest::newRow("year not a whole number") << QStringList{"--company", "1", "--year", "2O24", "--out"}
                                             << refused << "'2O24' não é um valor inteiro válido\n";
    QTest::newRow("year below 1980") << QStringList{"--company", "1", "--year", "205", "--out"} << refused
                                     << "Ano (205) inválido! Informe um ano entre 1980 e 9999.\n";
    // The value starts with a dash and still has to be taken as the year, not as an option. It is
    // a valid 32-bit integer, so the range check and not the number check must turn it down.
    QTest::newRow("the smallest integer as the year")
        << QStringList{"--company", "1", "--year", "-2147483648", "--out"} << refused
        << "Ano (-2147483648) inválido! Informe um ano entre 1980 e 9999.\n";
    // The text after the colon is the translation that batch() stores for the server's number
    // error; this case and the next depend on those stored rows.
    QTest::newRow("branch not a number: the translated message with the line")
        << QStringList{"--company", "1", "--year", "2024", "--branches", "0,x", "--out"} << refused
        << "Filial (x): Valor numérico inválido. Verifique os números informados.\n";
    QTest::newRow("cost object not a number")
        << QStringList{"--company", "1", "--year", "2024", "--cost-objects", "loja", "--out"} << refused
        << "Objeto Custo (loja): Valor numérico inválido. Verifique os números informados.\n";
    QTest::newRow("company not permitted") << QStringList{"--company", "2", "--year", "2024", "--out"}
                                           << refused << "Empresa 2 não está entre as empresas permitidas.\n";
    QTest::newRow("company that does not exist") << QStringList{"--company", "99", "--year", "2024", "--out"}
                                                 << refused << "Empresa (99) não cadastrada!\n";
    QTest::newRow("malformed company: malformed, not missing")
        << QStringList{"--company", "1x", "--year", "2024", "--out"} << badArguments
        << "--company: \"1x\" não é um código de empresa.\n";
    QTest::newRow("missing company") << QStringList{"--year", "2024", "--out"} << badArguments
                                     << "Falta(m) a(s) opção(ões) obrigatória(s): --company.\n";
    QTest::newRow("unknown option") << QStringList{"--company", "1", "--year", "2024", "--bogus", "--out"}
                                    << badArguments
                                    << "Opção desconhecida 'bogus'.\n"; // Qt's own text, in Portuguese
}

void BatchFrontEndTest::batch()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, err);
    DreFixture fixture;
    // The server's words for a malformed number, on each server, and their translation.
    fixture.exec(QStringLiteral("INSERT INTO KORVA_GER.ERRO_MENSAGEM VALUES (1, 'ORA-01722', "
                                "'Valor numérico inválido. Verifique os números informados.')"));
    // Both rows carry the same translation, so the expected message does not depend on which
    // server the fixture runs on.
    fixture.exec(
        QStringLiteral("INSERT INTO KORVA_GER.ERRO_MENSAGEM VALUES (2, 'invalid input syntax for type "
                       "numeric', 'Valor numérico inválido. Verifique os números informados.')"));
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("dre.pdf"));
    const BatchRun run = runBatch(fixture, arguments << pdf);
    if (status == 2) {
        // Option errors end with a pointer to --help, so the start and the end are checked apart;
        // for the other statuses the whole error text must match.
        QVERIFY2(run.err.startsWith(err), qPrintable(run.err));
        QVERIFY(run.err.endsWith(QStringLiteral("(--help lista as opções)\n")));
    } else {
        QCOMPARE(run.err, err);
    }
    QCOMPARE(run.status, status);
    // A failure leaves no PDF that could pass for a result.
    QCOMPARE(QFile::exists(pdf), status == 0);
    if (status == 0)
        QVERIFY(run.out.startsWith(QStringLiteral("PDF: ") + pdf));
}

// A 5,000-character value is refused as a short one is; the message repeats 60 characters of it.
void BatchFrontEndTest::longValuesEchoedCut_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the long value
    QTest::addColumn<int>("status");
    const QStringList single{"--company", "1", "--year", "2024"};
    QTest::newRow("--razao") << single + QStringList{"--razao", "@"} << 3;
    QTest::newRow("--base-av") << single + QStringList{"--base-av", "@"} << 3;
    QTest::newRow("--base-av=") << single + QStringList{"--base-av=@"} << 3;
    QTest::newRow("--year") << QStringList{"--company", "1", "--year", "@"} << 3;
    QTest::newRow("--branches") << single + QStringList{"--branches", "0,@"} << 3;
    QTest::newRow("--cost-objects") << single + QStringList{"--cost-objects", "@"} << 3;
    QTest::newRow("--company") << QStringList{"--company", "@", "--year", "2024"} << 2;
    // A run with --companies is given a directory instead of one file: DIR becomes the temporary
    // directory, and the test adds no --out to such rows.
    QTest::newRow("--companies") << QStringList{"--companies", "1,@", "--year", "2024", "--out-dir", "DIR"} << 2;
    QTest::newRow("--jobs") << QStringList{"--companies", "1", "--jobs", "@", "--year", "2024", "--out-dir", "DIR"}
                            << 2;
    QTest::newRow("--server") << QStringList{"--server", "@"} + single << 2;
    QTest::newRow("an unknown option") << single + QStringList{"--@"} << 2;
}

void BatchFrontEndTest::longValuesEchoedCut()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    DreFixture fixture;
    QTemporaryDir out;
    const QString value = QStringLiteral("7").repeated(5000);
    // Replaces inside items too, so "0,@", "--@" and "--base-av=@" each become one long argument.
    // It comes before DIR, so that an @ in the temporary path stays as it is.
    arguments.replaceInStrings(QStringLiteral("@"), value);
    arguments.replaceInStrings(QStringLiteral("DIR"), out.path());
    if (!arguments.contains(QStringLiteral("--companies")))
        arguments << "--out" << out.filePath(QStringLiteral("dre.pdf"));
    const BatchRun run = runBatch(fixture, arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(value.left(60) + QChar(0x2026)), qPrintable(run.err));
    // Sixty-one sevens in a row would mean a longer cut, or a second, uncut copy elsewhere in the
    // message.
    QVERIFY2(!run.err.contains(value.left(61)), qPrintable(run.err.left(300)));
    QVERIFY2(run.err.size() < 400, qPrintable(run.err.left(300)));
}

// The packaged manual page and --help name the same options.
void BatchFrontEndTest::manPageNamesEveryOption()
{
    QFile page(qEnvironmentVariable("KORVA_SOURCE_DIR") + QStringLiteral("/docs/man/korva-dre-batch.1"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString man = QString::fromUtf8(page.readAll());
    // Keeps the text from the options heading up to the next .SH, so that entries in other
    // sections are not counted.
    const QString options = man.section(QStringLiteral(".SH OPÇÕES"), 1).section(QStringLiteral("\n.SH "), 0, 0);
    QStringList inMan;
    // An entry is a line such as ".BI \-\-year", which gives "year". The capture stops at a
    // backslash, so a hyphen inside a name has to be a plain one in the page.
    static const QRegularExpression entry(QStringLiteral("^\\.BI? \\\\-\\\\-([a-z-]+)"),
                                          QRegularExpression::MultilineOption);
    for (auto it = entry.globalMatch(options); it.hasNext();)
        inMan << it.next().captured(1);

    const BatchRun help = runBatch({QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    QStringList inHelp;
    // Takes lines indented by exactly two spaces, with or without a short form: "  -h, --help"
    // gives "help".
    static const QRegularExpression option(QStringLiteral("^  (?:-\\w, )?--([a-z-]+)"),
                                           QRegularExpression::MultilineOption);
    for (auto it = option.globalMatch(help.out); it.hasNext();)
        inHelp << it.next().captured(1);
    QVERIFY(inHelp.size() > 20); // the options' own lines, not their wrapped descriptions
    // Order does not count but repeats do: an option listed twice on one side only fails the
    // comparison.
    inMan.sort();
    inHelp.sort();
    QCOMPARE(inMan, inHelp);
}

void BatchFrontEndTest::batchPdfText()
{
    DreFixture fixture;
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("dre.pdf"));
    const BatchRun run = runBatch(fixture, {"--company", "1", "--year", "2024", "--branches", "0,3,5",
                                            "--sem-saldo", "--capa", "--out", pdf});
    QCOMPARE(run.status, 0);
    const QString pages = testpdf::pdfText(pdf);
    // Form feeds separate the pages; skipping empty parts keeps one after the last page from
    // counting as a third sheet.
    const QStringList sheets = pages.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(sheets.size(), 2);
    QVERIFY(sheets.at(0).contains(QStringLiteral("Demonstrações")));
    QVERIFY(sheets.at(0).contains(QLatin1String("31 de Dezembro")));
    const QString lines = sheets.at(1);
    for (const char *header :
         {"Demonstrativo de Resultado Anual", "Empresa: 01 - Alfa Comércio Ltda", "Filial: 0 / 3 / 5",
          "Objetos de Custo: <Todos>", "Classificação", "Descrição"})
        QVERIFY2(lines.contains(QString::fromUtf8(header)), header);
    // A line of the statement starts with its classification and ends in a C, D or 0, one value,
    // and again a C, D or 0. The headings and the Resultado line start with a letter and are left
    // out.
    const QRegularExpression row(
        QStringLiteral("^\\s*(\\d[\\d.]*)\\s+\\S.*\\s([CD0])\\s+\\S+\\s+([CD0])\\s*$"),
        QRegularExpression::MultilineOption);
    QStringList classifications;
    for (auto it = row.globalMatch(lines); it.hasNext();)
        classifications << it.next().captured(1);
    // The complete list, each parent before its children; 4.1.02 has no movement and is there
    // because of --sem-saldo.
    QCOMPARE(
        classifications,
        QString::fromLatin1("3 3.1 3.1.01 3.1.02 3.2 3.2.01 4 4.1 4.1.01 4.1.02").split(QLatin1Char(' ')));
    QVERIFY(
        QRegularExpression(QStringLiteral("Resultado\\s+1\\.115,00 C\\s+60,00 D")).match(lines).hasMatch());
    // The cover is counted, so the only page of lines is number 2.
    QVERIFY(lines.contains(QStringLiteral("Página 2 de 2")));
}

void BatchFrontEndTest::batchPdfOutline()
{
    // The PDF opens with bookmarks of the top-level lines and, under each, the lines one level
    // down, each leading to its line's page; the deeper lines have none.
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    QVERIFY2(!qpdf.isEmpty(), "qpdf is not installed (scripts/setup installs it)");
    DreFixture fixture;
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("dre.pdf"));
    QCOMPARE(runBatch(fixture, {"--company", "1", "--year", "2024", "--branches", "0,3,5", "--sem-saldo",
                                "--capa", "--out", pdf})
                 .status,
             0);
    QProcess check;
    check.start(qpdf, {QStringLiteral("--check"), pdf});
    QVERIFY(check.waitForFinished(30000));
    QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput().constData());
    QProcess json;
    json.start(qpdf, {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), pdf});
    QVERIFY(json.waitForFinished(30000));
    QCOMPARE(json.exitCode(), 0);
    QStringList found;
    // A named std::function, as a lambda held in auto could not call itself.
    const std::function<void(const QJsonArray &, int)> walk = [&](const QJsonArray &items, int depth) {
        for (const QJsonValue &item : items) {
            const QJsonObject entry = item.toObject();
            // Two spaces per level, the title and the page: 3.1 under 3 becomes "  3.1 - Receita
            // bruta@2". A bookmark without a page would read @0, since toInt() gives 0 for a
            // missing value.
            found << QString(depth * 2, u' ') + entry.value(QStringLiteral("title")).toString() + u'@' +
                         QString::number(entry.value(QStringLiteral("destpageposfrom1")).toInt());
            // Children come directly after their parent, so the list is in reading order, and a
            // third level such as 3.1.01 would show up as an extra entry.
            walk(entry.value(QStringLiteral("kids")).toArray(), depth + 1);
        }
    };
    walk(QJsonDocument::fromJson(json.readAllStandardOutput()).object().value(QStringLiteral("outlines")).toArray(),
         0);
    // Page 1 is the cover.
    QCOMPARE(found.join(u'|'), QStringLiteral("3 - Receitas@2|  3.1 - Receita bruta@2|  3.2 - Outras receitas@2|"
                                              "4 - Despesas@2|  4.1 - Custos@2"));
}

namespace {

using testpdf::pdfText;

} // namespace

void BatchFrontEndTest::batchTakesTheFormsDefaults()
{
    DreFixture fixture;
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("dre.pdf"));
    // "Listar Contas Sem Saldo" is checked in the form: 4.1.02 has no movement and is listed.
    QCOMPARE(runBatch(fixture, {"--company", "1", "--year", "2024", "--out", pdf}).status, 0);
    QVERIFY(pdfText(pdf).contains(QStringLiteral("4.1.02")));
    QCOMPARE(runBatch(fixture, {"--company", "1", "--year", "2024", "--no-sem-saldo", "--out", pdf}).status,
             0);
    const QString without = pdfText(pdf);
    QVERIFY(!without.contains(QStringLiteral("4.1.02")));
    // An account with movement must still be there, or a PDF without any lines would pass the
    // check above.
    QVERIFY(without.contains(QStringLiteral("4.1.01")));
}

// The batch front end runs the report's core and engine only: no widgets library is loaded.
void BatchFrontEndTest::batchLoadsNoWidgets()
{
    const QString ldd = QStandardPaths::findExecutable(QStringLiteral("ldd"));
    if (ldd.isEmpty())
        QSKIP("ldd is not installed");
    QProcess process;
    // ldd also lists the libraries that other libraries pull in, so an indirect link to the
    // widgets is caught too.
    process.start(ldd, {qEnvironmentVariable("KORVA_BINARY_DIR") + QStringLiteral("/apps/batch/korva-dre-batch")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QString libraries = QString::fromLocal8Bit(process.readAllStandardOutput());
    // Shows that ldd listed the program's Qt libraries at all; without this, empty output would
    // pass the two checks below.
    QVERIFY(libraries.contains(QLatin1String("libQt6Gui")));
    QVERIFY2(!libraries.contains(QLatin1String("libQt6Widgets")), qPrintable(libraries));
    QVERIFY2(!libraries.contains(QLatin1String("libQt6PrintSupport")), qPrintable(libraries));
}
