/*
 * Checks the annual income statement's workbook and PDFs from three sides: the batch program run
 * as a separate process, the statement run in this process, and the form with its preview driven
 * through queued events. Workbooks are read back with XlsxReader and held against the statement's
 * lines, the texts the report printed and figures worked out beforehand in cents. initTestCase
 * generates the demo database once for the tests that read m_demo; others use a DreFixture or a
 * result filled by hand. Tests that install process-wide doubles or handlers take them out again
 * at their end.
 */
#include "export/StatementWorkbookTest.h"
#include "support/PdfText.h"

#include "export/XlsxReader.h"
#include "report_query/DreFixture.h"

#include "forms/print/U_Preview.h"
#include "apps/session/HostSession.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "platform/app/Application.h"
#include "doubles/RecordingMessageBoxes.h"
#include "doubles/FixedClock.h"
#include "doubles/RecordingSaveDialogs.h"
#include "doubles/RecordingUserOpener.h"
#include "platform/app/Seams.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Label.h"
#include "doubles/RecordingPrinter.h"
#include "platform/report/Report.h"
#include "platform/report/viewer/ReportViewer.h"
#include "reports/core/IncomeStatement.h"
#include "reports/core/IncomeStatementAction.h"
#include "reports/core/IncomeStatementWorkbook.h"
#include "reports/form/U_RelDemonstrativoResultadoAnual.h"
#include "apps/datagen/DataGenerator.h"

#include <QDate>
#include <QFile>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {

// `status` stays -1 unless the program ended by itself, so it cannot be mistaken for one of the
// exit codes 0 to 3 that the tests expect.
struct BatchRun
{
    int status = -1;
    QString out;
    QString err;
};

// Starts the batch found under KORVA_BINARY_DIR and waits up to two minutes for it. The output is
// collected after the process has ended and is decoded as UTF-8, which the comparisons with
// accented messages rely on.
BatchRun runBatch(const QStringList &arguments)
{
    QProcess process;
    process.start(qEnvironmentVariable("KORVA_BINARY_DIR") + QStringLiteral("/apps/batch/korva-dre-batch"),
                  arguments);
    BatchRun run;
    // waitForFinished is false when the program could not be started as well as when the time runs
    // out. Either way the run comes back with status -1 and no text.
    if (!process.waitForFinished(120000))
        return run;
    // After a crash exitCode() has no meaning, so a crash is reported as -1 too.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Reads the stored value, which for a formula cell is the result saved beside the formula. An
// absent cell or a text gives 0, so a 0 alone does not prove that the cell exists.
double number(const QJsonObject &cell)
{
    return cell.value(QStringLiteral("cached")).toDouble();
}

// An absent cell or a number gives an empty text, the counterpart of the 0 above.
QString text(const QJsonObject &cell)
{
    return cell.value(QStringLiteral("cached")).toString();
}

/// The sum of the cells a "=SUM(D2,D9,...)" formula names, as read from the sheet.
double sumOfReferences(const XlsxReader &book, const QString &formula)
{
    // Adds up each reference by itself, so "=SUM(D2,D9)" gives D2 + D9. A range would count its
    // two ends alone: "D2:D9" would give D2 + D9 as well. The formula therefore has to list its
    // cells for this sum to be right.
    double total = 0;
    // Digits must follow the letters directly, so the "SUM" before the parenthesis is not taken
    // for a reference.
    static const QRegularExpression reference(QStringLiteral("[A-Z]+\\d+"));
    for (auto it = reference.globalMatch(formula); it.hasNext();)
        total += number(book.cell(QStringLiteral("DRE"), it.next().captured()));
    return total;
}

/// The text the layout's element `name` printed on the first page that has it.
QString printedBy(const IncomeStatementLayout &layout, const QString &name)
{
    // The pages must have been generated before this is called. An element that printed nothing
    // gives a null text, which compares equal to an empty one, so callers that need a real text
    // have to check for it.
    for (const platform::report::Page &page : layout.ppRelatorio->pages())
        for (const platform::report::DrawnText &t : page.texts)
            if (t.element == name)
                return t.text;
    return {};
}

/// Checks the sheet "DRE" of `book` against the statement's lines and the report's footer.
void checkStatement(const XlsxReader &book, const QList<IncomeStatementLine> &lines,
                    const IncomeStatementLayout &layout, platform::money::Money totalAtual,
                    platform::money::Money totalAnterior)
{
    // The checks here return from this helper only: a failure is recorded, but the calling test
    // goes on. Row 1 holds the titles, lines[i] sits in row i + 2 and the result follows the last
    // line, so with 10 lines the result is in row 12.
    const QString dre = QStringLiteral("DRE");
    QCOMPARE(book.sheetNames(), (QStringList{dre, QStringLiteral("Parâmetros"), QStringLiteral("Conciliação")}));
    const QMap<int, int> outline = book.outline(dre);
    int deepest = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const IncomeStatementLine &line = lines[i];
        const QString r = QString::number(i + 2);
        auto cell = [&](const char *column) { return book.cell(dre, QLatin1String(column) + r); };
        QCOMPARE(text(cell("A")), line.classificacao);
        QCOMPARE(text(cell("B")), line.descricao);
        QCOMPARE(number(cell("C")), double(line.nivel));
        QCOMPARE(cell("D").value(QStringLiteral("type")).toString(), QStringLiteral("n"));
        QCOMPARE(cell("D").value(QStringLiteral("format")).toString(), QStringLiteral("#,##0.00"));
        QCOMPARE(number(cell("D")), line.atual.toDouble());
        QCOMPARE(text(cell("E")), line.siglaAtual);
        QCOMPARE(number(cell("F")), line.anterior.toDouble());
        QCOMPARE(text(cell("G")), line.siglaAnterior);
        // The analysis columns are formulas over the amounts (every figure is checked against the
        // statement on the demo by tests/analysis); here the simplest ones, worked out directly.
        for (const char *column : {"H", "I", "J", "K", "L"})
            QCOMPARE(cell(column).value(QStringLiteral("type")).toString(), QStringLiteral("f"));
        // The difference is taken between amounts without their sign, as they are printed. With
        // -154000 and -54000 cents, H must be (154000 - 54000) / 100 = 1000. The check is limited
        // to lines where both years are other than zero and on the same side.
        const double printedAtual = double(line.atual.abs().cents());
        const double printedAnterior = double(line.anterior.abs().cents());
        if (printedAtual != 0 && printedAnterior != 0 && line.atual.isPositive() == line.anterior.isPositive())
            QVERIFY(qAbs(number(cell("H")) - (printedAtual - printedAnterior) / 100) < 1e-6);
        if (line.classificacao == QStringLiteral("3") && printedAtual != 0)
            QCOMPARE(number(cell("K")), 100.0);
        // A row's outline depth is its level less one: level 1 is not grouped and level 5 sits at
        // depth 4. The cap is there because the file format allows no depth above 7.
        QCOMPARE(outline.value(i + 2), std::min(line.nivel - 1, 7));
        deepest = std::max(deepest, line.nivel - 1);
    }
    // On a flat list the outline checks above would pass without proving anything, so some line
    // has to reach level 3.
    QVERIFY2(deepest >= 2, "the statement has rows on at least three levels");

    const int result = int(lines.size()) + 2;
    auto resultCell = [&](const char *column) {
        return book.cell(dre, QLatin1String(column) + QString::number(result));
    };
    QCOMPARE(text(resultCell("B")), QStringLiteral("Resultado"));
    QCOMPARE(resultCell("D").value(QStringLiteral("type")).toString(), QStringLiteral("f"));
    const QString formulaAtual = resultCell("D").value(QStringLiteral("value")).toString();
    const QString formulaAnterior = resultCell("F").value(QStringLiteral("value")).toString();
    // The total has to be a live sum over cells of column D, not a number put in its place.
    QVERIFY2(formulaAtual.startsWith(QStringLiteral("=SUM(D")), qPrintable(formulaAtual));
    // The formula's stored result, what its cells add up to and the report's own total agree.
    QVERIFY(qAbs(number(resultCell("D")) - sumOfReferences(book, formulaAtual)) < 0.005);
    // Half a cent of slack absorbs the rounding of added doubles and still catches a difference of
    // one cent.
    QVERIFY(qAbs(number(resultCell("F")) - sumOfReferences(book, formulaAnterior)) < 0.005);
    QCOMPARE(number(resultCell("D")), totalAtual.toDouble());
    QCOMPARE(number(resultCell("F")), totalAnterior.toDouble());
    // The number goes back to money and through the report's own text function, so it is compared
    // with exactly what the footer printed.
    QCOMPARE(IncomeStatementLayout::textoTotal(*platform::money::Money::fromDouble(number(resultCell("D")))),
             printedBy(layout, QStringLiteral("lblTotalAnoAtual")));
    QCOMPARE(text(resultCell("E")), printedBy(layout, QStringLiteral("lblSiglaAnoAtual")));
    QCOMPARE(IncomeStatementLayout::textoTotal(*platform::money::Money::fromDouble(number(resultCell("F")))),
             printedBy(layout, QStringLiteral("lblTotalAnoAnterior")));
    QCOMPARE(text(resultCell("G")), printedBy(layout, QStringLiteral("lblSiglaAnoAnterior")));

    const QJsonObject sheet = book.sheet(dre);
    QCOMPARE(sheet.value(QStringLiteral("freeze")).toString(), QStringLiteral("A2"));
    // The filter covers the titles and the lines but stops short of the result row: with 10 lines
    // it is A1:L11 while the result is in row 12, so the total is not filtered or sorted with the
    // lines.
    QCOMPARE(sheet.value(QStringLiteral("autofilter")).toString(),
             QStringLiteral("A1:L%1").arg(lines.size() + 1));
    // The default is true, the failing value, so a property the reader did not give counts as a
    // failure.
    QCOMPARE(sheet.value(QStringLiteral("summaryBelow")).toBool(true), false);
    // Six of the titles carry the year as the report captioned it, so the sheet and the report
    // cannot name different years unnoticed.
    const QStringList titles{"Classificação",
                             "Descrição",
                             "Nível",
                             "Saldo " + printedBy(layout, QStringLiteral("lblAnoAtual")),
                             "D/C " + printedBy(layout, QStringLiteral("lblAnoAtual")),
                             "Saldo " + printedBy(layout, QStringLiteral("lblAnoAnterior")),
                             "D/C " + printedBy(layout, QStringLiteral("lblAnoAnterior")),
                             "AH R$",
                             "D/C AH",
                             "AH %",
                             "AV % " + printedBy(layout, QStringLiteral("lblAnoAtual")),
                             "AV % " + printedBy(layout, QStringLiteral("lblAnoAnterior"))};
    // 'A' + c gives one letter per column, enough for these twelve titles (A to L); it would stop
    // working after Z.
    for (int c = 0; c < titles.size(); ++c)
        QCOMPARE(text(book.cell(dre, QChar(u'A' + c) + QStringLiteral("1"))), titles[c]);
}

/// A line of the sheet "DRE" as it must read: classification, description, level, each year's
/// amount in cents and its D/C.
struct ExpectedLine
{
    const char *classificacao;
    const char *descricao;
    int nivel;
    // Credits are negative and debits positive: -154000 with "C" is 1.540,00 C and 42500 with "D"
    // is 425,00 D. A zero amount has "0" as its mark.
    qint64 atual;
    const char *siglaAtual;
    qint64 anterior;
    const char *siglaAnterior;
};

/// The rows of the sheet "DRE" whose classification `expected` names, and its "Resultado" row,
/// against figures worked out beforehand (not read back from the run that wrote them).
void checkFigures(const XlsxReader &book, const QList<ExpectedLine> &expected, qint64 totalAtual,
                  qint64 totalAnterior)
{
    // Finds the lines by classification rather than by position, so `expected` may name just a few
    // lines of a long statement. As in checkStatement, a failed check leaves this helper but not
    // the calling test.
    const QString dre = QStringLiteral("DRE");
    const int rows = book.sheet(dre).value(QStringLiteral("maxRow")).toInt();
    QHash<QString, int> rowOf;
    for (int r = 2; r <= rows; ++r)
        rowOf.insert(text(book.cell(dre, QStringLiteral("A%1").arg(r))), r);
    // Comparing whole cents keeps out the fractions that a double cannot hold exactly.
    const auto cents = [](double value) { return platform::money::Money::fromDouble(value)->cents(); };
    for (const ExpectedLine &e : expected) {
        const QString classificacao = QString::fromUtf8(e.classificacao);
        // For an unknown key QHash gives row 0, which is no row of a sheet, so the presence of the
        // line is checked first.
        QVERIFY2(rowOf.contains(classificacao), e.classificacao);
        const QString r = QString::number(rowOf.value(classificacao));
        auto cell = [&](const char *column) { return book.cell(dre, QLatin1String(column) + r); };
        QCOMPARE(text(cell("B")), QString::fromUtf8(e.descricao));
        QCOMPARE(number(cell("C")), double(e.nivel));
        QCOMPARE(cents(number(cell("D"))), e.atual);
        QCOMPARE(text(cell("E")), QString::fromUtf8(e.siglaAtual));
        QCOMPARE(cents(number(cell("F"))), e.anterior);
        QCOMPARE(text(cell("G")), QString::fromUtf8(e.siglaAnterior));
    }
    // The result is looked for in the last used row, so this also fails when something is written
    // below it.
    const QString r = QString::number(rows);
    QCOMPARE(text(book.cell(dre, QStringLiteral("B") + r)), QStringLiteral("Resultado"));
    QCOMPARE(cents(number(book.cell(dre, QStringLiteral("D") + r))), totalAtual);
    QCOMPARE(cents(number(book.cell(dre, QStringLiteral("F") + r))), totalAnterior);
}

/// Runs the statement in this process on an adopted connection to `folder`, as the batch does.
struct InProcessStatement
{
    // The database is handed this member's address through adopt, so the struct must not be moved,
    // and the destructor closes the database before the connection.
    QSqlDatabase connection;
    std::unique_ptr<platform::db::Database> database;
    IncomeStatementChoices choices;
    IncomeStatement statement;
    // Both references lead into the member declared just above, which has to exist before they
    // bind. A copy of the struct would still refer to the original's statement.
    IncomeStatementAction &action = statement.action();
    IncomeStatementLayout &layout = statement.layout();

    InProcessStatement(const QString &folder, const QStringList &filiais, const QString &ano)
    {
        connection = HostSession::open(
            HostSession::settings(QStringLiteral("sqlite"), folder, QStringLiteral("KORVA")), 1);
        database = std::make_unique<platform::db::Database>(QStringLiteral("Data_Base"));
        database->adopt(&connection);
        platform::db::Query Q_Empresa;
        Q_Empresa.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Empresa"));
        Q_Empresa.open();
        // The break leaves the query on the record of company 1, and in that position it is handed
        // to fromQuery.
        for (Q_Empresa.first(); !Q_Empresa.eof(); Q_Empresa.next())
            if (Q_Empresa.fieldByName(QStringLiteral("Código")).asFloat() == 1)
                break;
        choices.empresa = EmpresaEscolhida::fromQuery(Q_Empresa);
        choices.filiais = filiais;
        choices.anoTexto = ano;
        // Corresponds to the batch's --sem-saldo. The choices here have to match those given to
        // the batch, or the two runs would not list the same lines.
        choices.listarSemSaldo = true;
        statement.run(choices);
        // Fills the pages that printedBy searches.
        layout.ppRelatorio->generate();
    }
    ~InProcessStatement()
    {
        // The name is taken while the handle still has it. removeDatabase expects no QSqlDatabase
        // to be left on the connection, so the member is first replaced by an empty one; otherwise
        // Qt warns that the connection is still in use.
        const QString name = connection.connectionName();
        database->close();
        database.reset();
        connection.close();
        connection = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
};

} // namespace

// Builds the demo database once, in a folder that lives as long as the test object. Later tests
// run the batch on it, so they must leave its data as they find it. When the reader is
// unavailable, the skip covers the whole class.
void StatementWorkbookTest::initTestCase()
{
    if (!XlsxReader::available())
        QSKIP("python3-openpyxl is not installed (scripts/setup installs it)");
    QVERIFY(m_demo.isValid());
    tools::DataGenOptions options;
    options.outDir = m_demo.path();
    options.lastMonth = QDate(2025, 11, 1); // 2025 open, 2024 closed
    tools::DataGenerator(options).run();
}

// Lets the batch write the workbook, then runs the same statement in this process on the same
// folder and compares the two. Both sides use company 1, year 2025, branches 1 and 2, with
// accounts without balance listed.
void StatementWorkbookTest::demoWorkbookMatchesTheReport()
{
    // The demo's own run (scripts/demo), with the workbook beside the PDF.
    const QString xlsx = m_demo.filePath(QStringLiteral("DRE-2025.xlsx"));
    const QString pdf = m_demo.filePath(QStringLiteral("DRE-2025.pdf"));
    const BatchRun run = runBatch({"--db", m_demo.path(), "--company", "1", "--year", "2025", "--branches",
                                   "1,2", "--sem-saldo", "--out", pdf, "--xlsx", xlsx});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY(run.out.contains(QStringLiteral("PDF: ") + pdf));
    QVERIFY(run.out.contains(QStringLiteral("Planilha: ") + xlsx));

    InProcessStatement report(m_demo.path(), {QStringLiteral("1"), QStringLiteral("2")},
                              QStringLiteral("2025"));
    const IncomeStatementResult &result = report.statement.result();
    const QList<IncomeStatementLine> &lines = result.lines;
    QVERIFY(lines.size() > 10);
    XlsxReader book(xlsx);
    QVERIFY2(book.ok(), qPrintable(book.error()));
    checkStatement(book, lines, report.layout, result.totalAtual, result.totalAnterior);
    // The demo's figures for branches 1 and 2 in 2025 (November the last month; nothing in 2024
    // without the head office, whose closing nets every branch to zero).
    QCOMPARE(lines.size(), 40);
    checkFigures(book,
                 {{"3", "RECEITAS", 1, -67470793, "C", 0, "0"},
                  {"3.1.01.001.0001", "Vendas à Vista", 5, -34123345, "C", 0, "0"},
                  {"3.2.01.001.0002", "Descontos Obtidos", 5, 0, "0", 0, "0"},
                  {"4", "CUSTOS E DESPESAS", 1, 15031437, "D", 0, "0"},
                  {"5", "RESULTADO NÃO OPERACIONAL", 1, -6153582, "C", 0, "0"}},
                 -58592938, 0);

    const QString p = QStringLiteral("Parâmetros");
    const QStringList expected{QStringLiteral("Empresa"),
                               printedBy(report.layout, QStringLiteral("ppLBEmpresa")),
                               QStringLiteral("Filial"),
                               printedBy(report.layout, QStringLiteral("ppLbFilial")),
                               QStringLiteral("Objetos de Custo"),
                               QStringLiteral("<Todos>"),
                               QStringLiteral("Ano"),
                               QStringLiteral("2025"),
                               QStringLiteral("Listar Contas Sem Saldo"),
                               QStringLiteral("Sim"),
                               QStringLiteral("Desconsiderar Encerramento Exercício"),
                               QStringLiteral("Não"),
                               QStringLiteral("Listar Somente Grupo de Contas de Resultado"),
                               QStringLiteral("Não"),
                               QStringLiteral("Incluir Objetos Filhos"),
                               QStringLiteral("Sim"),
                               QStringLiteral("Imprimir Capa"),
                               QStringLiteral("Não"),
                               QStringLiteral("Base da análise vertical"),
                               QStringLiteral("3 - RECEITAS")};
    QStringList found;
    for (int r = 2; r <= 11; ++r)
        found << text(book.cell(p, QStringLiteral("A%1").arg(r)))
              << text(book.cell(p, QStringLiteral("B%1").arg(r)));
    QCOMPARE(found, expected);
    // Had the report not printed the company, both sides could be empty and still agree; this
    // rules that out.
    QVERIFY(!printedBy(report.layout, QStringLiteral("ppLBEmpresa")).isEmpty());
}

void StatementWorkbookTest::demoAnalysisMatchesTheStatement_data()
{
    QTest::addColumn<QStringList>("baseOption");
    QTest::addColumn<QString>("base");
    QTest::newRow("default base: revenue") << QStringList{} << QStringLiteral("3");
    QTest::newRow("chosen base: costs of sales") << QStringList{"--base-av", "4.1"} << QStringLiteral("4.1");
}

// Holds the analysis against a calculation made outside the program. The statement and the
// analysis come from two batch runs with the same choices, and Calc recalculates a copy of the
// workbook, so the script receives both the stored results and fresh ones.
void StatementWorkbookTest::demoAnalysisMatchesTheStatement()
{
    QFETCH(QStringList, baseOption);
    QFETCH(QString, base);
    if (!XlsxReader::calcAvailable())
        QSKIP("LibreOffice Calc is not installed (scripts/setup installs it)");
    QTemporaryDir dir;
    const QString statement = dir.filePath(QStringLiteral("dre.pdf"));
    const QString analysis = dir.filePath(QStringLiteral("analise.pdf"));
    const QString xlsx = dir.filePath(QStringLiteral("analise.xlsx"));
    const QString recalculated = dir.filePath(QStringLiteral("recalculada.xlsx"));
    const QStringList choices{
        "--db", m_demo.path(), "--company", "1", "--year", "2025", "--desconsidera-encerramento"};
    BatchRun run = runBatch(choices + QStringList{"--out", statement});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    run = runBatch(choices + baseOption + QStringList{"--analise", "--out", analysis, "--xlsx", xlsx});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // An empty text means success; otherwise the text says what went wrong and becomes the test's
    // message.
    const QString failure = XlsxReader::recalculate(xlsx, recalculated);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    // The figures worked out on their own (decimal arithmetic) from the statement's printed lines.
    QProcess check;
    // The script gets its input by position: statement, analysis, workbook, recalculated workbook
    // and the base line. Changing the order here means changing the script.
    check.start(QStringLiteral("/usr/bin/python3"), {qEnvironmentVariable("KORVA_SOURCE_DIR") +
                                                         QStringLiteral("/tests/analysis/check_analysis.py"),
                                                     statement, analysis, xlsx, recalculated, base});
    QVERIFY(check.waitForFinished(120000));
    // Both streams are read, so the script's complaint reaches the failure message whichever one
    // it was printed on.
    const QString report = QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
    QVERIFY2(check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0, qPrintable(report));

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {analysis});
    QVERIFY(info.waitForFinished());
    const QString fields = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(fields.contains(
                 QStringLiteral("Demonstrativo de Resultado Anual – Análise Horizontal e Vertical – ")),
             qPrintable(fields));
    // The page has to be A4 on its side, 842 points wide and 595 high. The pattern accepts one or
    // more spaces after the colon, because pdfinfo pads its labels to line up the values.
    QVERIFY2(fields.contains(QRegularExpression(QStringLiteral("Page size: +842 x 595 pts \\(A4\\)"))),
             qPrintable(fields));
}

// The two errors have different exit codes: 3 for a base that the statement does not contain, 2
// for an option without a usable value. A single space counts as empty.
void StatementWorkbookTest::batchAnalysisBase_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");
    QTest::newRow("a base that is no line of the statement")
        << QStringList{"--analise", "--base-av", "9.9"} << 3
        << QStringLiteral("A linha base da análise vertical (9.9) não consta do demonstrativo.\n");
    QTest::newRow("an empty base") << QStringList{"--analise", "--base-av", " "} << 2
                                   << QStringLiteral("--base-av: informe a classificação da linha base.\n");
}

void StatementWorkbookTest::batchAnalysisBase()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, err);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("analise.pdf"));
    const BatchRun run = runBatch(
        QStringList{"--db", m_demo.path(), "--company", "1", "--year", "2025", "--out", pdf} + arguments);
    QCOMPARE(run.status, status);
    // Only the start is compared, so further text after the message is not a failure.
    QVERIFY2(run.err.startsWith(err), qPrintable(run.err));
    // A refused base must not leave a PDF behind.
    QVERIFY(!QFile::exists(pdf));
}

// Without --out the batch writes the workbook alone. Its output is compared whole, so a line about
// a PDF would fail, and the folder is searched for a PDF that nobody asked for.
void StatementWorkbookTest::batchXlsxAlone()
{
    DreFixture fixture;
    const QString xlsx = fixture.folder() + QStringLiteral("/dre.xlsx");
    const BatchRun run = runBatch({"--db", fixture.folder(), "--user", "ANA", "--company", "1", "--year",
                                   "2024", "--branches", "0,3,5", "--sem-saldo", "--xlsx", xlsx});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out, QStringLiteral("Planilha: %1 (10 conta(s))\n").arg(xlsx));
    QVERIFY(QDir(fixture.folder()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
    XlsxReader book(xlsx);
    QVERIFY2(book.ok(), qPrintable(book.error()));
    // The fixture's result, worked out by hand: 1.115,00 C this year, 60,00 D the year before.
    QCOMPARE(number(book.cell(QStringLiteral("DRE"), QStringLiteral("D12"))), -1115.0);
    // Row 12 follows from the 10 accounts reported above: the titles take row 1 and the accounts
    // rows 2 to 11. Column F is the year before, where the debit shows as a positive number.
    QCOMPARE(number(book.cell(QStringLiteral("DRE"), QStringLiteral("F12"))), 60.0);
}

void StatementWorkbookTest::batchBadXlsxPath()
{
    DreFixture fixture;
    const QString folder = fixture.folder() + QStringLiteral("/nao-existe");
    // Hidden entries are listed too, so a temporary file with a dot name would show up in the
    // comparison at the end.
    const QStringList before =
        QDir(fixture.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const BatchRun run = runBatch({"--db", fixture.folder(), "--user", "ANA", "--company", "1", "--year",
                                   "2024", "--out", fixture.folder() + QStringLiteral("/dre.pdf"), "--xlsx",
                                   folder + QStringLiteral("/dre.xlsx")});
    // A file that cannot be written gives exit code 1, apart from the 2 and 3 of
    // batchAnalysisBase.
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err,
             QStringLiteral("Não foi possível gravar o arquivo \"%1/dre.xlsx\": a pasta \"%1\" não existe.\n")
                 .arg(folder));
    // Told before the statement runs: not even the PDF is written.
    QCOMPARE(QDir(fixture.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             before);
}

// A cell holds at most 32767 characters. A longer text keeps its first 32766 and gets an ellipsis
// in the last place, so 32768 characters become 32766 + 1 = 32767.
void StatementWorkbookTest::longTextsCutToACell_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    const QString ellipsis(QChar(0x2026));
    // Twenty thousand of these take 40000 units of a QString and still fit, since the limit counts
    // characters. Going by QString's size would cut such a text too early, and a cut between the
    // two units would leave half a character.
    const QString face = QStringLiteral("\U0001F600"); // two UTF-16 units, one character
    QTest::newRow("exactly what a cell holds") << QString(32767, u'a') << QString(32767, u'a');
    QTest::newRow("one character more") << QString(32768, u'a') << QString(32766, u'a') + ellipsis;
    QTest::newRow("a 40,000-character company name")
        << QString(40000, u'E') << QString(32766, u'E') + ellipsis;
    QTest::newRow("characters outside the basic plane count once")
        << face.repeated(20000) << face.repeated(20000);
    QTest::newRow("and are never cut in half") << face.repeated(40000) << face.repeated(32766) + ellipsis;
}

// Fills the result by hand, without a database, and puts the same text in three places: the
// company and the branches end up in B2 and B3 of the parameters sheet, the line's description in
// B2 of the statement's sheet.
void StatementWorkbookTest::longTextsCutToACell()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("dre.xlsx"));
    IncomeStatementResult result;
    IncomeStatementHeader &header = result.header;
    header.empresa = text; // the parameters sheet's company
    header.filiais = text; // and a caption of thousands of branches
    header.ano = QStringLiteral("2024");
    header.anoAnterior = QStringLiteral("2023");
    IncomeStatementLine line;
    line.classificacao = QStringLiteral("3");
    line.descricao = text;
    line.nivel = 1;
    result.lines = {line};
    IncomeStatementWorkbook::write(xlsx, result);
    XlsxReader book(xlsx);
    QVERIFY2(book.ok(), qPrintable(book.error()));
    QCOMPARE(book.cell(QStringLiteral("Parâmetros"), QStringLiteral("B2")).value("value").toString(), kept);
    QCOMPARE(book.cell(QStringLiteral("Parâmetros"), QStringLiteral("B3")).value("value").toString(), kept);
    QCOMPARE(book.cell(QStringLiteral("DRE"), QStringLiteral("B2")).value("value").toString(), kept);
}

// A statement without lines is not a failure: the exit code is 0, both files are written, and the
// explanation goes to the error stream. Neither file may carry a result line, as there is nothing
// to add up.
void StatementWorkbookTest::emptyStatementHasNoResultLine()
{
    DreFixture fixture;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("dre.pdf"));
    const QString xlsx = dir.filePath(QStringLiteral("dre.xlsx"));
    // No movement in 2031 nor 2030, and accounts without balance left out.
    const BatchRun run = runBatch({"--db", fixture.folder(), "--user", "ANA", "--company", "1", "--year",
                                   "2031", "--no-sem-saldo", "--out", pdf, "--xlsx", xlsx});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err,
             QStringLiteral(
                 "Nenhuma conta teve movimento nos anos escolhidos: o demonstrativo não tem linhas.\n"));
    QVERIFY2(run.out.contains(QStringLiteral("(0 conta(s))")), qPrintable(run.out));
    XlsxReader book(xlsx);
    QVERIFY2(book.ok(), qPrintable(book.error()));
    QCOMPARE(book.sheet(QStringLiteral("DRE")).value("maxRow").toInt(), 1); // the header row alone
    QCOMPARE(book.cell(QStringLiteral("DRE"), QStringLiteral("A1")).value("value").toString(),
             QStringLiteral("Classificação"));
    const QString printed = testpdf::pdfText(pdf);
    // Finding the title first proves that text was read from the PDF; on an empty text the check
    // that follows would pass by itself.
    QVERIFY2(printed.contains(QStringLiteral("Demonstrativo")), qPrintable(printed));
    // The title says "Resultado" too; the result line starts with it.
    QVERIFY2(!printed.contains(QRegularExpression(QStringLiteral("(^|\\n) *Resultado "))),
             qPrintable(printed));
}

namespace {

/// The titles of a PDF's top-level bookmarks.
QStringList outlineTitles(const QString &pdf)
{
    // Bookmarks below the top level are not followed; they hang under each entry's "kids", which
    // previewWritesTheStatementOnScreen reads for itself.
    QStringList titles;
    for (const QJsonValue &entry : testpdf::pdfOutline(pdf))
        titles << entry.toObject().value(QStringLiteral("title")).toString();
    return titles;
}

using testpdf::pdfInfo;

} // namespace

// Both files of one batch run must name the statement, the user and the application alike. The
// words differ between the formats: a PDF's Creator is the application and its Author the person,
// while the workbook's creator is the person. ANA is therefore expected under Author in one and
// creator in the other.
void StatementWorkbookTest::filesSayWhatTheyAre()
{
    DreFixture fixture;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("dre.pdf"));
    const QString xlsx = dir.filePath(QStringLiteral("dre.xlsx"));
    const BatchRun run = runBatch({"--db", fixture.folder(), "--user", "ANA", "--company", "1", "--year",
                                   "2024", "--out", pdf, "--xlsx", xlsx});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QString title = QStringLiteral("Demonstrativo de Resultado Anual – Alfa Comércio Ltda – 2024");
    const QString application = QStringLiteral("Korva – Demonstrativo de Resultado Anual");
    const QMap<QString, QString> info = pdfInfo(pdf);
    QCOMPARE(info.value(QStringLiteral("Title")), title);
    QCOMPARE(info.value(QStringLiteral("Author")), QStringLiteral("ANA"));
    QCOMPARE(info.value(QStringLiteral("Creator")), application);
    QCOMPARE(info.value(QStringLiteral("Pages")), QStringLiteral("1"));
    XlsxReader book(xlsx);
    QVERIFY2(book.ok(), qPrintable(book.error()));
    QCOMPARE(book.properties().value("title").toString(), title);
    QCOMPARE(book.properties().value("creator").toString(), QStringLiteral("ANA"));
    QCOMPARE(book.properties().value("application").toString(), application);
}

void StatementWorkbookTest::previewMenuEntry()
{
    // The caller's entries, after "Imprime" in their order; a new list replaces the old.
    TF_Preview window;
    // Counted before an entry is added. The later checks are relative to this number, so the
    // built-in menu can grow without a change here.
    const int builtIn = int(window.PopupMenu1->actions().size());
    QVERIFY(window.callerActions().isEmpty()); // nothing to offer
    int runs = 0, analyses = 0;
    // Wraps a counter into a menu entry. The handler's two arguments are dropped, since these
    // checks only ask whether the entry ran.
    const auto entry = [](const char *caption, std::function<void()> run) {
        PreviewAction a;
        a.caption = QString::fromUtf8(caption);
        a.handler = [run = std::move(run)](const QString &, bool) { run(); };
        return a;
    };
    window.setActions({entry("Exportar planilha", [&] { ++runs; })});
    QList<QAction *> items = window.PopupMenu1->actions();
    QAction *exportar = window.callerAction(QStringLiteral("Exportar planilha"));
    QVERIFY(exportar);
    QCOMPARE(items.indexOf(exportar), items.indexOf(window.Imprime1) + 1);
    exportar->trigger();
    QCOMPARE(runs, 1);

    window.setActions({entry("Exportar planilha", [&] { ++runs; }),
                       entry("Análise horizontal e vertical", [&] { ++analyses; })});
    items = window.PopupMenu1->actions();
    // Had the first list stayed in the menu, the count would be builtIn + 3.
    QCOMPARE(items.size(), builtIn + 2);
    QAction *analise = window.callerAction(QStringLiteral("Análise horizontal e vertical"));
    QCOMPARE(items.indexOf(analise), items.indexOf(window.callerAction(QStringLiteral("Exportar planilha"))) + 1);
    analise->trigger();
    QCOMPARE(analyses, 1);
    QCOMPARE(runs, 1);
    window.setActions({});
    QCOMPARE(window.PopupMenu1->actions().size(), builtIn);
    QVERIFY(!window.callerAction(QStringLiteral("Análise horizontal e vertical")));

    // A shortcut works with the menu closed; an entry disabled for the line does not run.
    PreviewAction atalho = entry("Atalho", [&] { ++runs; });
    atalho.shortcut = QKeySequence(Qt::CTRL | Qt::Key_E);
    PreviewAction linha = entry("Só numa linha", [&] { ++analyses; });
    // The entry is enabled only for a key that is not empty. No line has been chosen in this
    // window, so it has to be disabled.
    linha.enabled = [](const QString &key) { return !key.isEmpty(); };
    window.setActions({atalho, linha});
    window.show();
    // The window has to be on screen before the key is sent, or the shortcut might not be matched.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(runs, 2);
    // trigger() on a disabled QAction does nothing, so the count stays at the 1 reached earlier.
    window.callerAction(QStringLiteral("Só numa linha"))->trigger();
    QCOMPARE(analyses, 1);
}

// The preview is modal, so the click on B_Visualiza returns only once it has closed. What must
// happen in between is queued beforehand with zero timers, which fire inside the modal loop; the
// analysis opens a second loop within the first. The findings go into local variables that are
// verified after both loops have ended.
void StatementWorkbookTest::previewOpensTheAnalysis()
{
    DreFixture fixture;
    QStringList errors;
    // Errors that reach the application's handler are collected as texts instead of being shown.
    // The handler refers to the local list, so it has to be removed before the function returns.
    platform::app::Application::instance().setExceptionHandler(
        [&](std::exception_ptr error) { errors << platform::app::Application::messageOf(error); });
    fixture.exec(QStringLiteral("SELECT PKG_KORVA_SET_EMPRESA(1)"));
    {
        auto *form = new TF_RelDemonstrativoResultadoAnual;
        form->show();
        QApplication::setActiveWindow(form);
        form->DBLookupComboBox1->setFocus();
        form->MemoFilial->setFocus(); // leaving the company fills the default branches
        // A QPointer turns null when its window is destroyed, so these do not keep the address of
        // a dead preview.
        QPointer<TF_Preview> statement, analysis;
        QString analysisTitle;
        int analysisPages = 0;
        // Each flag starts at the value that fails, which is why offersAnalysisAgain starts as
        // true: if the timers never ran, the checks at the end would not pass.
        bool nested = false, offersWorkbook = false, offersAnalysisAgain = true, handedBack = false;
        QTimer::singleShot(0, [&] {
            statement = qobject_cast<TF_Preview *>(QApplication::activeModalWidget());
            QVERIFY(statement);
            QVERIFY(statement->callerAction(QStringLiteral("Análise horizontal e vertical")));
            // Has to be queued before trigger() below, which does not return until the analysis
            // preview has closed.
            QTimer::singleShot(0, [&] {
                analysis = qobject_cast<TF_Preview *>(QApplication::activeModalWidget());
                nested = analysis && analysis != statement && F_Preview == analysis;
                if (nested) {
                    platform::report::Report *report = analysis->ppViewer1->report();
                    analysisTitle = report ? report->documentProperties().title : QString();
                    analysisPages = report ? report->pageCount() : 0;
                    offersWorkbook = analysis->callerAction(QStringLiteral("Exportar planilha"));
                    offersAnalysisAgain = analysis->callerAction(QStringLiteral("Análise horizontal e vertical"));
                    // Ends the inner loop, so that trigger() returns and the outer lambda can see
                    // which preview F_Preview names.
                    analysis->reject();
                }
            });
            statement->callerAction(QStringLiteral("Análise horizontal e vertical"))->trigger();
            handedBack = F_Preview == statement; // the statement's preview again, once the analysis closed
            statement->reject();
        });
        form->B_Visualiza->click();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        QVERIFY(nested);
        QVERIFY2(analysisTitle.startsWith(QStringLiteral(
                     "Demonstrativo de Resultado Anual – Análise Horizontal e Vertical – Alfa Comércio Ltda – ")),
                 qPrintable(analysisTitle));
        QVERIFY(analysisPages >= 1);
        QVERIFY(offersWorkbook);
        QVERIFY(!offersAnalysisAgain);
        QVERIFY(handedBack);
        // With both previews closed the global has to be null, not left at a window that is gone.
        QVERIFY(!F_Preview);
        delete form;
    }
    // The lookup form is held by a global and is not deleted with the form above. It is deleted
    // and reset so that the next test starts without it.
    delete F_PesquisaGlobal5;
    F_PesquisaGlobal5 = nullptr;
    platform::app::Application::instance().setExceptionHandler({});
}

// Saves four files from the previews, then compares what the doubles recorded with what the files
// contain. The modal previews are driven by zero timers, as in previewOpensTheAnalysis: each timer
// is queued before the call that opens its preview, and closes that preview so the call can
// return.
void StatementWorkbookTest::previewWritesTheStatementOnScreen()
{
    DreFixture fixture;
    auto boxes = std::make_shared<platform::app::RecordingMessageBoxes>();
    auto dialogs = std::make_shared<platform::app::RecordingSaveDialogs>();
    auto opener = std::make_shared<platform::app::RecordingUserOpener>();
    auto printer = std::make_shared<platform::report::RecordingPrinter>();
    platform::app::setMessages(boxes);
    platform::app::setSaveDialogs(dialogs);
    platform::app::setUserOpener(opener);
    platform::report::setPrinter(printer);
    // Holds the date at 5 March 2024, so the year in the names and titles does not depend on the
    // day the test runs.
    platform::app::setClock(std::make_shared<platform::app::FixedClock>(QDateTime({2024, 3, 5}, {10, 0})));
    QStringList errors;
    platform::app::Application::instance().setExceptionHandler(
        [&](std::exception_ptr error) { errors << platform::app::Application::messageOf(error); });
    fixture.exec(QStringLiteral("SELECT PKG_KORVA_SET_EMPRESA(1)"));

    const QString xlsx = fixture.folder() + QStringLiteral("/tela.xlsx");
    const QString salvo = fixture.folder() + QStringLiteral("/salvo.pdf");
    const QString razaoPdf = fixture.folder() + QStringLiteral("/razao.pdf");
    const QString analisePdf = fixture.folder() + QStringLiteral("/analise.pdf");
    // One path per save dialog, in the order of the saves: workbook, statement, drill-down,
    // analysis. asked[0] to asked[3] below follow the same order, so a save moved in the code
    // below has to be moved here too.
    dialogs->answers = {xlsx, salvo, razaoPdf, analisePdf};
    boxes->answers = {QMessageBox::Yes};
    // Makes localc the program found, so the Yes queued above leads to one recorded start with the
    // workbook's path.
    opener->installed = {QStringLiteral("localc")};
    {
        auto *form = new TF_RelDemonstrativoResultadoAnual;
        form->show();
        QApplication::setActiveWindow(form);
        form->DBLookupComboBox1->setFocus();
        form->MemoFilial->setFocus(); // leaving the company fills the default branches
        QList<IncomeStatementLine> shown;
        QTimer::singleShot(0, [&] {
            auto *preview = qobject_cast<TF_Preview *>(QApplication::activeModalWidget());
            QVERIFY(preview);
            QAction *exportar = preview->callerAction(QStringLiteral("Exportar planilha"));
            QVERIFY(exportar);
            exportar->trigger();
            // Copied while the preview is open, before the drill-down and the analysis run, so the
            // later comparison uses the lines that were on screen when the workbook was written.
            shown = form->statement().result().lines;
            // "Salvar PDF" proposes the statement's name, as the batch names its files, and writes
            // the statement on screen.
            QTest::mouseClick(preview->B_SalvarPdf, Qt::LeftButton);
            // The drill-down's own, from its preview over this one.
            QTimer::singleShot(0, [&] {
                auto *razao = qobject_cast<TF_Preview *>(QApplication::activeModalWidget());
                QVERIFY(razao && razao != preview);
                QTest::mouseClick(razao->B_SalvarPdf, Qt::LeftButton);
                // Closes the drill-down, which lets mostraRazao return and the next steps run.
                razao->reject();
            });
            form->mostraRazao(QStringLiteral("3.1"));
            QTimer::singleShot(0, [&] {
                auto *analise = qobject_cast<TF_Preview *>(QApplication::activeModalWidget());
                QVERIFY(analise && analise != preview);
                QTest::mouseClick(analise->B_SalvarPdf, Qt::LeftButton);
                analise->reject();
            });
            // Returns only after the timer queued just above has saved the analysis and closed its
            // preview.
            form->mostraAnalise();
            // With the reconciliation section the statement's file is named for it.
            QAction *conciliacao = preview->callerAction(QStringLiteral("Conciliação do resultado"));
            QVERIFY(conciliacao);
            conciliacao->trigger();
            QCOMPARE(preview->proposedFileName(), QStringLiteral("Conciliacao-1-2024.pdf"));
            // The entry works as a switch: the first trigger adds the section and changes the
            // proposed name, the second takes both back.
            conciliacao->trigger();
            QCOMPARE(preview->proposedFileName(), QStringLiteral("DRE-1-2024.pdf"));
            preview->reject();
        });
        form->B_Visualiza->click();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        QCOMPARE(dialogs->asked.size(), 4);
        QCOMPARE(dialogs->asked[0].fileName, QStringLiteral("DRE-1-2024.xlsx"));
        QCOMPARE(dialogs->asked[1].fileName, QStringLiteral("DRE-1-2024.pdf"));
        // The second dialog opens where the first saved.
        QCOMPARE(dialogs->asked[1].directory, QFileInfo(xlsx).absolutePath());
        QCOMPARE(dialogs->asked[0].defaultSuffix, QStringLiteral("xlsx"));
        QVERIFY(dialogs->asked[0].confirmOverwrite);
        QCOMPARE(boxes->shown.size(), 1);
        QCOMPARE(boxes->shown[0].text,
                 QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?"));
        QCOMPARE(opener->started, (QList<QStringList>{{QStringLiteral("/usr/bin/localc"), xlsx}}));

        XlsxReader book(xlsx);
        QVERIFY2(book.ok(), qPrintable(book.error()));
        checkStatement(book, shown, form->layout(), form->statement().result().totalAtual,
                       form->statement().result().totalAnterior);
        // Every line of the fixture, worked out from its balances.
        QCOMPARE(shown.size(), 10);
        checkFigures(book,
                     {{"3", "Receitas", 1, -154000, "C", -54000, "C"},
                      {"3.1", "Receita bruta", 2, -149000, "C", -50000, "C"},
                      {"3.1.01", "Vendas", 3, -119000, "C", -50000, "C"},
                      {"3.1.02", "Serviços", 3, -30000, "C", 0, "0"},
                      {"3.2", "Outras receitas", 2, -5000, "C", -4000, "C"},
                      {"3.2.01", "Ganhos eventuais", 3, -5000, "C", -4000, "C"},
                      {"4", "Despesas", 1, 42500, "D", 60000, "D"},
                      {"4.1", "Custos", 2, 42500, "D", 60000, "D"},
                      {"4.1.01", "Mercadorias vendidas", 3, 42500, "D", 60000, "D"},
                      {"4.1.02", "Energia", 3, 0, "0", 0, "0"}},
                     -111500, 6000);
        // The form's files say what they are, as the batch's do.
        const QString title = QStringLiteral("Demonstrativo de Resultado Anual – Alfa Comércio Ltda – 2024");
        QCOMPARE(book.properties().value("title").toString(), title);
        QCOMPARE(book.properties().value("application").toString(),
                 QStringLiteral("Korva – Demonstrativo de Resultado Anual"));
        const QString pdf = QFileInfo(xlsx).absolutePath() + QStringLiteral("/dre.pdf");
        // Writes to a given path instead of asking for one. This file is the measure for the PDF
        // saved from the preview.
        form->exportar_pdf(form->layout().ppRelatorio, pdf);
        QCOMPARE(pdfInfo(pdf).value(QStringLiteral("Title")), title);
        // The author only has to be filled in here; the two PDFs are then compared with each
        // other.
        QVERIFY(!pdfInfo(pdf).value(QStringLiteral("Author")).isEmpty());
        // The preview's PDF is the export's: the same text, properties and bookmarks.
        QCOMPARE(testpdf::pdfText(salvo), testpdf::pdfText(pdf));
        QCOMPARE(pdfInfo(salvo).value(QStringLiteral("Title")), title);
        QCOMPARE(pdfInfo(salvo).value(QStringLiteral("Author")), pdfInfo(pdf).value(QStringLiteral("Author")));
        QCOMPARE(outlineTitles(salvo), (QStringList{"3 - Receitas", "4 - Despesas"}));
        QCOMPARE(outlineTitles(salvo), outlineTitles(pdf));
        // The drill-down's: its name, and bookmarks of each year with its accounts under it.
        QCOMPARE(dialogs->asked[2].fileName, QStringLiteral("Razao-3.1-2024.pdf"));
        QCOMPARE(outlineTitles(razaoPdf), (QStringList{"Exercício 2024", "Exercício 2023"}));
        for (const QJsonValue &ano : testpdf::pdfOutline(razaoPdf)) {
            // The accounts hang under their year, and the first has to lie below 3.1, the line the
            // drill-down was opened for.
            const QJsonArray contas = ano.toObject().value(QStringLiteral("kids")).toArray();
            QVERIFY(!contas.isEmpty());
            QVERIFY(contas.at(0).toObject().value(QStringLiteral("title")).toString().startsWith(QStringLiteral("3.1.")));
        }
        QCOMPARE(pdfInfo(razaoPdf).value(QStringLiteral("Title")),
                 QStringLiteral("Razão da Conta 3.1 – Alfa Comércio Ltda – 2024"));
        QCOMPARE(dialogs->asked[3].fileName, QStringLiteral("Analise-1-2024.pdf"));
        QCOMPARE(pdfInfo(analisePdf).value(QStringLiteral("Title")),
                 QStringLiteral("Demonstrativo de Resultado Anual – Análise Horizontal e Vertical – Alfa Comércio Ltda – 2024"));
        // Deleted inside the block, while the fixture still exists.
        delete form;
    }
    delete F_PesquisaGlobal5;
    F_PesquisaGlobal5 = nullptr;
    platform::app::Application::instance().setExceptionHandler({});
    // The doubles were installed for the whole process, so each is taken out again. Otherwise the
    // next test would meet used-up answers and a clock standing in March 2024.
    platform::app::setMessages(nullptr);
    platform::app::setSaveDialogs(nullptr);
    platform::app::setUserOpener(nullptr);
    platform::report::setPrinter(nullptr);
    platform::app::setClock(nullptr);
}
