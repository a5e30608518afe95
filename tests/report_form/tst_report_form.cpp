/*
 * Checks the annual income statement by three routes: the statement run directly and laid out, the
 * form driven by keys and clicks, and the batch front end with its PDF. A test builds a database,
 * passes its choices in, then compares staged keys, captions, printed texts or messages with
 * literal values. The staged keys link the steps: a run empties them, fills them from the branch
 * and cost object lists, and opens the report query last. main picks the server before any fixture
 * exists, and the helpers read it from DreFixture::server(). Form tests also replace process-wide
 * messages, printer and error handler, which must be put back.
 */
#include "report_query/BatchRun.h"
#include "report_query/DreFixture.h"

#include "reports/core/IncomeStatement.h"
#include "reports/core/IncomeStatementAction.h"
#include "reports/core/IncomeStatementLineError.h"
#include "reports/core/IncomeStatementRefusal.h"
#include "reports/form/U_RelDemonstrativoResultadoAnual.h"

#include "forms/controls/NumEdit.h"
#include "forms/print/U_Preview.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "platform/app/Application.h"
#include "doubles/RecordingMessageBoxes.h"
#include "doubles/FixedClock.h"
#include "platform/app/Seams.h"
#include "doubles/RecordingPrinter.h"

#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/CheckBox.h"
#include "platform/report/Image.h"
#include "platform/report/Label.h"
#include "platform/report/Report.h"

#include "server/sqlite/Connection.h"
#include "tools/DataGenerator.h"
#include "tools/PostgresCopy.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

using platform::db::Query;
using platform::report::Page;

namespace {

// Written out here so that a change to the action's text shows as a failure.
const QString kClosingWarning =
    QStringLiteral("Para utilizar a opção \"Desconsiderar Encerramento Exercício\" é necessário existir "
                   "Encerramento do Exercício Contábil para o período informado! Por favor, verifique!");

// Company 1 written out by hand instead of read through a query, so the tests of the action do not
// depend on the company lookup. The code is held twice, as a number and as text, and both must
// name the same company. reportPages and coverPage compare the printed headings with these
// strings.
EmpresaEscolhida alfa()
{
    EmpresaEscolhida e;
    e.codigo = 1;
    e.codigoTexto = QStringLiteral("1");
    e.empresa = QStringLiteral("01 - Alfa Comércio Ltda");
    e.razaoSocial = QStringLiteral("Alfa Comércio Ltda");
    e.cgc = QStringLiteral("00.000.001/0001-00");
    e.inscricaoEstadual = QStringLiteral("IE-1");
    e.endereco = QStringLiteral("Rua 1, 100");
    e.cidade = QStringLiteral("Cidade 1 - SP");
    return e;
}

// The usual starting point: company 1, head office 0 with branches 3 and 5, year 2024, no cost
// object. What is not set here keeps the struct's own defaults, and reportPages relies on two of
// them when it expects myCheckBox1 checked and myCheckBoxPendente unchecked.
IncomeStatementChoices choices(const QStringList &filiais = {QStringLiteral("0"), QStringLiteral("3"),
                                                             QStringLiteral("5")})
{
    IncomeStatementChoices c;
    c.empresa = alfa();
    c.filiais = filiais;
    c.anoTexto = QStringLiteral("2024");
    return c;
}

/// Values under one key of KORVA.CLAUSULA_IN, in insertion order.
QStringList staged(int key)
{
    Query q;
    // Insertion order: SQLite's rowid, the heap order of PostgreSQL's session table.
    q.setSqlText(
        DreFixture::server() == testserver::ServerKind::PostgreSQL
            ? QStringLiteral("SELECT NUMERO FROM pg_temp.CLAUSULA_IN WHERE CHAVE = :k ORDER BY ctid")
            : QStringLiteral("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = :k ORDER BY rowid"));
    // The key is the column that separates the lists. The tests find branch ids under key 1, each
    // id preceded by a 0 under key 2 and again under keys 4 to 14, and cost objects under key 3.
    q.paramByName(QStringLiteral("k")).setAsInteger(key);
    q.open();
    QStringList values;
    for (q.first(); !q.eof(); q.next())
        values << q.field(0).asString();
    return values;
}

// Collects what one layout element printed on the page, in page order. An element of the account
// line appears once per account, so the list can be long. One that did not print gives an empty
// list, so comparing with a list of one text also proves that it printed exactly once.
QStringList texts(const Page &page, const QString &element)
{
    QStringList found;
    for (const auto &t : page.texts)
        if (t.element == element)
            found << t.text;
    return found;
}

// Used to prove that a text is absent from the whole page, whichever element might have printed
// it.
QStringList allTexts(const Page &page)
{
    QStringList found;
    for (const auto &t : page.texts)
        found << t.text;
    return found;
}

/// The statement as the form and the batch run it, with the logo loads counted.
struct Statement
{
    // This counter and the flag below are declared before the statement because members are
    // initialised in that order, and the logo loader reads both.
    int logoCalls = 0;
    bool logoThrows = false;
    // The loader captures this, so a Statement has to stay where it was built: a copy or a move
    // would leave the loader pointing at the old object.
    IncomeStatement statement{[this] {
        // Counted before the throw, so that failed attempts are counted too; logoTriedOnceEach
        // depends on it.
        ++logoCalls;
        if (logoThrows)
            throw platform::Error(QStringLiteral("sem logotipo"));
        auto image = std::make_unique<QImage>(20, 10, QImage::Format_RGB32);
        image->fill(Qt::blue);
        return image;
    }};
    // These references point into the member above, so they must stay declared after it.
    IncomeStatementAction &action = statement.action();
    IncomeStatementLayout &layout = statement.layout();

    void run(const IncomeStatementChoices &c) { statement.run(c); }
    /// Runs the action and lays the report out.
    const std::vector<Page> &print(const IncomeStatementChoices &c)
    {
        // run stages the keys and opens the query, and generate turns its rows into pages. Tests
        // that need just the captions or the staged keys call run alone.
        run(c);
        layout.ppRelatorio->generate();
        return layout.ppRelatorio->pages();
    }
};

/// The demo database of a fixed last month (November 2025: 2024 closed, 2025 open) on the pass's
/// server, adopted as "Data_Base" by the demo's user (or another user).
struct DemoServer
{
    // Declared first and therefore destroyed last: the generated files stay on disk until the
    // connection to them is closed.
    QTemporaryDir dir;
    testserver::TestServer server{DreFixture::server()};
    QSqlDatabase connection;
    std::unique_ptr<platform::db::Database> database;

    // Generates the demo files once per object. For PostgreSQL they are copied in through an admin
    // connection, and the tests' own connection is then opened for the given user; for SQLite the
    // files are opened where they lie. The user decides which companies are permitted, which
    // userAllowedNoCompanyIsTold uses.
    explicit DemoServer(const QString &user = QStringLiteral("KORVA"))
    {
        tools::DataGenOptions options;
        options.outDir = dir.path();
        // A fixed month keeps the figures and the closed years the same whatever day the tests run
        // on.
        options.lastMonth = QDate(2025, 11, 1);
        tools::DataGenerator(options).run();
        if (server.isPostgreSQL()) {
            {
                // The inner block ends the life of this handle before the connection is closed by
                // name below. Qt warns about a connection that is removed while a QSqlDatabase
                // copy still refers to it.
                QSqlDatabase admin = server.openAdmin(QStringLiteral("report_form_demo_load"));
                tools::copyToPostgres(dir.path(), admin);
            }
            server.close(QStringLiteral("report_form_demo_load"));
            connection = server.open(user, QStringLiteral("report_form_demo"));
        } else {
            connection =
                server::sqlite::openConnection({dir.path(), QStringLiteral("report_form_demo"), user});
        }
        database = std::make_unique<platform::db::Database>(QStringLiteral("Data_Base"));
        database->adopt(&connection);
    }
    // Takes things down in the reverse order of the constructor: first the database object that
    // adopted the connection, then our own handle, and at the end the named connection. Changing
    // the order would leave a handle in use while its connection is being removed.
    ~DemoServer()
    {
        database->close();
        database.reset();
        // Assigning an empty handle drops our reference to the named connection, which has to
        // happen before the connection is removed.
        connection = QSqlDatabase();
        if (server.isPostgreSQL()) {
            server.close(QStringLiteral("report_form_demo"));
        } else {
            // The false means that a closed connection is not opened again just to be closed. The
            // temporary handle is gone at the end of the statement, so none is left when
            // removeDatabase runs.
            QSqlDatabase::database(QStringLiteral("report_form_demo"), false).close();
            QSqlDatabase::removeDatabase(QStringLiteral("report_form_demo"));
        }
    }
    // Reads a company through the statement named after the form's company list, so the tests get
    // the same fields a user's choice would carry. No connection is passed in: callers create a
    // DemoServer first.
    static EmpresaEscolhida empresa(int code)
    {
        Query q;
        q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Empresa"));
        q.open();
        // The code arrives as a floating-point value. Comparing it with == is exact here, because
        // small whole numbers have an exact binary form.
        for (q.first(); !q.eof(); q.next())
            if (q.fieldByName(QStringLiteral("Código")).asFloat() == code)
                return EmpresaEscolhida::fromQuery(q);
        // An unknown or unpermitted code gives a default company, not an error. That is why
        // demoAffiliatedCompanyReportsItsDefaultBranches checks codigo before going on.
        return {};
    }
    // Asks the action itself for the default branches, so the demo tests use its rule and not a
    // copy of it.
    static QStringList filiaisPadrao(int code)
    {
        Query Q_Filial;
        return IncomeStatementAction::filiaisPadrao(Q_Filial, code);
    }
};

/// Runs `body` inside the next modal run (a lookup or the preview); cancels what it leaves open.
void whenModal(std::function<void(QDialog *)> body)
{
    // A zero timer fires at the next turn of an event loop. The click or key that follows blocks
    // inside the dialog's own loop, so that is where the body runs. Call this just before the
    // action that opens the dialog; called afterwards, it would be too late, as the action does
    // not return until the dialog closes.
    QTimer::singleShot(0, [body = std::move(body)] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // QVERIFY returns from the lambda here, not from the test function. The failure is still
        // recorded, and the test goes on to its next line.
        QVERIFY(dialog);
        // The body may close the dialog itself, as the lookups do by confirming a match. If it
        // does not, or if a check inside it returns early, the reject below ends the modal loop,
        // which would otherwise keep the test waiting.
        body(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

/// The report form, shown, on the fixture, with recorded messages, errors and printer.
struct FormRig
{
    // The first member, so it is destroyed last: the form is deleted in the destructor body while
    // the database is still there.
    DreFixture fixture;
    std::shared_ptr<platform::app::RecordingMessageBoxes> boxes =
        std::make_shared<platform::app::RecordingMessageBoxes>();
    std::shared_ptr<platform::report::RecordingPrinter> printer =
        std::make_shared<platform::report::RecordingPrinter>();
    // Texts of the exceptions that reached the application's handler. Refusals are shown as
    // message boxes and do not appear here, so most form tests expect this list to stay empty.
    QStringList errors;
    TF_RelDemonstrativoResultadoAnual *form = nullptr;

    // Puts the recorders, the clock and the error handler in place before the form exists, so that
    // whatever the form reads or reports while opening already goes through them.
    FormRig()
    {
        platform::app::setMessages(boxes);
        platform::report::setPrinter(printer);
        // Fixes today at 5 March 2024; formOpens expects the year box to start at 2024.
        platform::app::setClock(
            std::make_shared<platform::app::FixedClock>(QDateTime({2024, 3, 5}, {10, 0})));
        // The handler captures this rig, so the destructor must take it out before errors is
        // destroyed.
        platform::app::Application::instance().setExceptionHandler(
            [this](std::exception_ptr error) { errors << platform::app::Application::messageOf(error); });
        // Makes company 1 the session's company before the form is shown, because the form
        // preselects that company when it opens.
        fixture.exec(QStringLiteral("SELECT PKG_KORVA_SET_EMPRESA(1)"));
        form = new TF_RelDemonstrativoResultadoAnual;
        form->show();
        // Widgets get keyboard focus only in the active window, and many of these tests work by
        // moving focus in and out of a box.
        QApplication::setActiveWindow(form);
    }
    // Deletes the form first, while the recorders it may still report to are in place, and then
    // restores the global seams for the next test.
    ~FormRig()
    {
        delete form;
        // The lookup window is a global that the form does not delete. It is removed and its
        // pointer cleared here, so that the next rig does not meet a window left over from this
        // one. Deleting a null pointer is harmless when no lookup was opened.
        delete F_PesquisaGlobal5;
        F_PesquisaGlobal5 = nullptr;
        platform::app::Application::instance().setExceptionHandler({});
        platform::app::setMessages(nullptr);
        platform::report::setPrinter(nullptr);
        platform::app::setClock(nullptr);
    }
    /// Tabs out of the company combo, as a user leaving it.
    void leaveCompany()
    {
        // The branch list is filled when the combo loses focus, so it has to hold the focus first.
        // Moving straight to the branch box would trigger nothing if the combo was not focused.
        form->DBLookupComboBox1->setFocus();
        form->MemoFilial->setFocus();
    }
};

} // namespace

// QTest runs the private slots in the order they are declared, and a slot ending in _data supplies
// the rows for the slot of the same name. Each test builds its own database where it needs one, so
// tests do not lean on what an earlier one left behind. The first group drives the statement
// directly, the second the form, and the third the batch program.
class tst_ReportForm : public QObject
{
    Q_OBJECT

private slots:
    void footerTotal_data();
    void footerTotal();
    void reportPages();
    void coverPage();
    void totalsRestartEveryGeneration();
    void lineSpacingByLevel();
    void logoTriedOnceEach();
    void branchStaging_data();
    void branchStaging();
    void costObjectCaption_data();
    void costObjectCaption();
    void childCostObjects_data();
    void childCostObjects();
    void refusals_data();
    void refusals();
    void yearRangeBoundsAccepted_data();
    void yearRangeBoundsAccepted();
    void badYear();
    void notANumberLine();
    void nextActionEmptiesKeysFirst();
    void closingOfEitherYearAllowsDisregardingIt_data();
    void closingOfEitherYearAllowsDisregardingIt();
    void demoAffiliatedCompanyReportsItsDefaultBranches();
    void demoCurrentYearAgainstTheClosedOne();

    void formOpens();
    void leavingTheCompanyFillsBranches();
    void costObjectListEnablesChildren();
    void branchLookupAppendsTheChoice();
    void costObjectLookupByF3();
    void lookupStatementTakesTheCompanyAsInteger();
    void printButtonPrints();
    void previewShowsAndReleasesTheWindow();
    void refusedBranchMessageAndFocus();
    void badYearReachesTheErrorHandler();
    void outOfRangeYearTypedThenClickedRunsNothing();
    void failingPrinterIsSilent();
    void userAllowedNoCompanyIsTold();
    void noCompanyChosenRunsNothing();

    void batch_data();
    void batch();
    void batchPdfText();
    void batchTakesTheFormsDefaults();
    void batchLoadsNoWidgets();
};

// Totals are debits minus credits, so a negative one is a credit balance. The text drops the minus
// sign and the letter carries it: -600 becomes 600,00 with C, 1234.5 becomes 1.234,50 with D.
void tst_ReportForm::footerTotal_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sign");
    QTest::newRow("credits exceed debits: magnitude with C") << -600.0 << "600,00"
                                                             << "C";
    QTest::newRow("debits exceed credits") << 1234.5 << "1.234,50"
                                           << "D";
    QTest::newRow("zero is C") << 0.0 << "0,00"
                               << "C";
    // Twelve significant digits. A conversion limited to ten would lose the 11 cents.
    QTest::newRow("cents kept past 10 significant digits") << 1317932756.11 << "1.317.932.756,11"
                                                           << "D";
    QTest::newRow("above ten billion with cents: never scientific") << -12345678901.23 << "12.345.678.901,23"
                                                                    << "C";
    // In binary floating point 0.1 + 0.2 is slightly more than 0.3, so the product lies a tiny
    // fraction above 300 million. The fraction must vanish from the text, but the value stays
    // positive and gets D.
    QTest::newRow("a sum of cents rounds to the cent") << (0.1 + 0.2) * 1e9 << "300.000.000,00"
                                                       << "D";
}

// Both functions are static and take just the number, so no database or layout is needed.
void tst_ReportForm::footerTotal()
{
    QFETCH(double, total);
    QFETCH(QString, text);
    QFETCH(QString, sign);
    QCOMPARE(IncomeStatementLayout::textoTotal(total), text);
    QCOMPARE(IncomeStatementLayout::siglaTotal(total), sign);
}

// Follows one ordinary run from the choices to the page: headings, option boxes, account lines and
// the result line. Other tests reuse its figures, so a change to the fixture's postings shows up
// here first.
void tst_ReportForm::reportPages()
{
    DreFixture fixture;
    Statement dre;
    dre.print(choices());

    QCOMPARE(dre.layout.ppRelatorio->pageCount(), 1);
    const Page &page = dre.layout.ppRelatorio->pages().front();
    QCOMPARE(texts(page, QStringLiteral("ppLBEmpresa")),
             QStringList{QStringLiteral("01 - Alfa Comércio Ltda")});
    QCOMPARE(texts(page, QStringLiteral("ppLbCNPJ")),
             QStringList{QStringLiteral("CNPJ: 00.000.001/0001-00      Insc. Estadual: IE-1")});
    QCOMPARE(texts(page, QStringLiteral("ppLbFilial")), QStringList{QStringLiteral("0 / 3 / 5")});
    QCOMPARE(texts(page, QStringLiteral("ppLabel10")), QStringList{QStringLiteral("<Todos>")});
    QCOMPARE(texts(page, QStringLiteral("lblAnoAtual")), QStringList{QStringLiteral("2024")});
    QCOMPARE(texts(page, QStringLiteral("lblAnoAnterior")), QStringList{QStringLiteral("2023")});
    // No cost object listed: "Incluir Objetos Filhos" is absent.
    QVERIFY(!allTexts(page).contains(QStringLiteral("Incluir Objetos Filhos")));
    QVERIFY(dre.layout.myCheckBox1->isChecked());
    QVERIFY(!dre.layout.myCheckBoxPendente->isChecked());

    // One line per account; amounts without a minus sign, the sign beside them.
    QCOMPARE(texts(page, QStringLiteral("ppDBText23")).size(), 10);
    // The first line is account 3 with -1540. The amount column shows 1.540,00 and the separate
    // sign column C, by the same rule as the footer.
    QCOMPARE(texts(page, QStringLiteral("ppDBText27")).first(), QStringLiteral("1.540,00"));
    QCOMPARE(texts(page, QStringLiteral("ppDBText29")).first(), QStringLiteral("C"));
    // Index 3 is the fourth account, 3.1.02 in the order that batchPdfText lists. A line with a
    // zero amount shows 0 in the sign column, unlike the footer, where a zero total is marked C.
    QCOMPARE(texts(page, QStringLiteral("ppDBText26")).at(3), QStringLiteral("0,00"));
    QCOMPARE(texts(page, QStringLiteral("ppDBText30")).at(3), QStringLiteral("0"));

    // The result line: 3 (-1.540) + 4 (425) and 3 (-540) + 4 (600); deeper lines add nothing.
    QCOMPARE(texts(page, QStringLiteral("ppLabel5")), QStringList{QStringLiteral("Resultado")});
    QCOMPARE(texts(page, QStringLiteral("lblTotalAnoAtual")), QStringList{QStringLiteral("1.115,00")});
    QCOMPARE(texts(page, QStringLiteral("lblSiglaAnoAtual")), QStringList{QStringLiteral("C")});
    QCOMPARE(texts(page, QStringLiteral("lblTotalAnoAnterior")), QStringList{QStringLiteral("60,00")});
    QCOMPARE(texts(page, QStringLiteral("lblSiglaAnoAnterior")), QStringList{QStringLiteral("D")});
    QCOMPARE(texts(page, QStringLiteral("ppSystemVariable6")), QStringList{QStringLiteral("Página 1 de 1")});
}

// With the cover on, the pages shift by one: the cover comes first and the ten account lines are
// on the second page. The same Statement is then run again without it, to show that the cover
// setting does not stick to the layout.
void tst_ReportForm::coverPage()
{
    DreFixture fixture;
    Statement dre;
    IncomeStatementChoices c = choices();
    c.imprimirCapa = true;
    dre.print(c);
    QCOMPARE(dre.layout.ppRelatorio->pageCount(), 2);
    const Page &cover = dre.layout.ppRelatorio->pages().front();
    QCOMPARE(texts(cover, QStringLiteral("LabelAno")), QStringList{QStringLiteral("2024")});
    QCOMPARE(texts(cover, QStringLiteral("LabelEmpresaCapa")),
             QStringList{QStringLiteral("Alfa Comércio Ltda")});
    QCOMPARE(texts(cover, QStringLiteral("LabelEmpresaCNPJCapa")),
             QStringList{QStringLiteral("Alfa Comércio Ltda - CNPJ: 00.000.001/0001-00")});
    QCOMPARE(texts(cover, QStringLiteral("ppLabel17")), QStringList{QStringLiteral("31 de Dezembro")});
    // The cover carries no account line; without this check, lines printed on both pages would go
    // unnoticed.
    QVERIFY(texts(cover, QStringLiteral("ppDBText23")).isEmpty());
    QCOMPARE(texts(dre.layout.ppRelatorio->pages().at(1), QStringLiteral("ppDBText23")).size(), 10);

    // Cleared for the next run: the report starts with the page header.
    c.imprimirCapa = false;
    dre.print(c);
    QCOMPARE(dre.layout.ppRelatorio->pageCount(), 1);
    QVERIFY(texts(dre.layout.ppRelatorio->pages().front(), QStringLiteral("LabelAno")).isEmpty());
}

// The layout adds up its totals while it prints the lines, so each generation has to start from
// zero.
void tst_ReportForm::totalsRestartEveryGeneration()
{
    DreFixture fixture;
    Statement dre;
    dre.print(choices());
    dre.layout.ppRelatorio->generate(); // printing from the preview generates again
    QCOMPARE(texts(dre.layout.ppRelatorio->pages().front(), QStringLiteral("lblTotalAnoAtual")),
             QStringList{QStringLiteral("1.115,00")});
    // If the totals carried over from the first pass, the second would end at -2230. The field
    // keeps the sign that the printed label drops.
    QCOMPARE(dre.layout.TotalAnoAtual, -1115.0);
    // The run's result holds the same totals the footer prints.
    QCOMPARE(dre.statement.result().totalAtual, -1115.0);
    QCOMPARE(dre.statement.result().totalAnterior, dre.layout.TotalAnoAnterior);
}

void tst_ReportForm::lineSpacingByLevel()
{
    DreFixture fixture;
    fixture.exec(QStringLiteral(
        "INSERT INTO KORVA_FIS.CONTA_CONTABIL VALUES (4111, 1, '4.1.02.001', 'Luz', 41021, '04', NULL)"));
    Statement dre;
    dre.print(choices());
    const Page &page = dre.layout.ppRelatorio->pages().front();
    QVector<QRectF> rects;
    for (const auto &t : page.texts)
        if (t.element == QLatin1String("ppDBText23"))
            rects << t.mmRect;
    QCOMPARE(rects.size(), 11);
    // Levels 1 to 3 print in bands 7,94 mm high with the text 3,70 mm down; the level-4 line (the
    // last) has its text at the top of a band 3,88 mm high, which the result line follows.
    const qreal upperBand = 0.3126 * 25.4;
    // The sizes are given in inches and turned into millimetres at 25.4 per inch: 0.1458 is 3.70
    // mm, 0.3126 is 7.94 mm and 0.1526 is 3.88 mm.
    const qreal gap = 0.1458 * 25.4;
    const qreal lowerBand = 0.1526 * 25.4;
    // Two upper-level lines have their text at the same depth in the band, so the distance between
    // the texts is one full band, 7.94 mm. The tolerance of 0.01 mm absorbs rounding.
    QVERIFY(qAbs(rects.at(1).top() - rects.at(0).top() - upperBand) < 0.01);
    QVERIFY(qAbs(rects.at(10).top() - rects.at(9).top() - (upperBand - gap)) < 0.01);
    QRectF label5;
    for (const auto &t : page.texts)
        if (t.element == QLatin1String("ppLabel5"))
            label5 = t.mmRect;
    // The level-4 band takes 3.88 mm, and the result text sits 1.06 mm below the band's end, 4.94
    // mm in total.
    QVERIFY(qAbs(label5.top() - rects.at(10).top() - (lowerBand + 1.06)) < 0.01);
}

// A logo that cannot be loaded must neither stop the report nor be asked for again. Two
// generations with a loader that throws still make two calls, one per image, and not four.
void tst_ReportForm::logoTriedOnceEach()
{
    DreFixture fixture;
    Statement dre;
    dre.logoThrows = true;
    dre.print(choices());
    dre.layout.ppRelatorio->generate();
    QCOMPARE(dre.logoCalls, 2); // header and cover image, once in the life of the layout
    QVERIFY(dre.layout.ppImage1->picture().isNull());
}

void tst_ReportForm::branchStaging_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("matriz");
    QTest::addColumn<QStringList>("key1");
    QTest::addColumn<QStringList>("key2");

    QTest::newRow("head office only")
        << QStringList{"0"} << "Matriz" << 1 << QStringList{"0"} << QStringList{"0", "0"};
    QTest::newRow("one branch: its name")
        << QStringList{"3"} << "3-Alfa Filial Norte" << 0 << QStringList{"10"} << QStringList{"0", "10"};
    QTest::newRow("two branches joined with a slash, blank lines skipped")
        << QStringList{"3", "  ", "5"} << "3 / 5" << 0 << QStringList{"10", "11"}
        << QStringList{"0", "10", "0", "11"};
    // Nothing removes duplicates: both the caption and the keys repeat the branch.
    QTest::newRow("a branch twice is staged twice")
        << QStringList{"3", "3"} << "3 / 3" << 0 << QStringList{"10", "10"}
        << QStringList{"0", "10", "0", "10"};
    // An empty list is not refused. It stages nothing and the caption says that all branches are
    // meant.
    QTest::newRow("blank list") << QStringList{} << "<Todas>" << 0 << QStringList{} << QStringList{};
    // The head-office flag follows the accepted row (id 0), not the line's spelling.
    QTest::newRow("\" 0\" is the head office")
        << QStringList{" 0"} << "Matriz" << 1 << QStringList{"0"} << QStringList{"0", "0"};
    QTest::newRow("\"00\" is the head office")
        << QStringList{"00"} << "Matriz" << 1 << QStringList{"0"} << QStringList{"0", "0"};
    QTest::newRow("\"0.0\" is the head office")
        << QStringList{"0.0"} << "Matriz" << 1 << QStringList{"0"} << QStringList{"0", "0"};
}

void tst_ReportForm::branchStaging()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, caption);
    QFETCH(int, matriz);
    QFETCH(QStringList, key1);
    QFETCH(QStringList, key2);
    DreFixture fixture;
    Statement dre;
    dre.run(choices(lines));
    QCOMPARE(dre.action.legendaFilial(), caption);
    // The caption is computed by the action and must also have reached the printed label.
    QCOMPARE(dre.layout.ppLbFilial->text(), caption);
    QCOMPARE(dre.action.visualizaMatriz(), matriz);
    QCOMPARE(staged(1), key1);
    QCOMPARE(staged(2), key2);
    // Keys 4 to 14 are copies of key 2. Key 3 is left out of the loop because it holds the cost
    // objects, which costObjectCaption checks.
    for (int key = 4; key <= 14; ++key)
        QCOMPARE(staged(key), key2);
}

// The four forms the cost object box can take: empty, blanks alone, one code, several codes. Only
// a single code is shown with its description.
void tst_ReportForm::costObjectCaption_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("key3");
    QTest::newRow("blank: every cost object") << "" << false << "<Todos>" << QStringList{};
    QTest::newRow("only blanks and line breaks") << " \n \n" << false << "" << QStringList{};
    QTest::newRow("one: code and description") << "20" << true << "20 - Loja" << QStringList{"20"};
    // Windows line ends are accepted, and the break after the last code adds no third, empty code.
    // An empty line between two codes is another matter: refusals shows that it is refused.
    QTest::newRow("two: codes joined with a dash") << "20\r\n30\r\n"
                                                   << true << "20 - 30" << QStringList{"20", "30"};
}

void tst_ReportForm::costObjectCaption()
{
    QFETCH(QString, memo);
    QFETCH(bool, enabled);
    QFETCH(QString, caption);
    QFETCH(QStringList, key3);
    DreFixture fixture;
    Statement dre;
    IncomeStatementChoices c = choices();
    c.objetosTexto = memo;
    // Set directly instead of through escolheObjetosFilhos, so that this test covers just what the
    // layout does with the flag: it shows or hides the box and its label.
    c.objetosFilhosHabilitado = enabled;
    dre.run(c);
    QCOMPARE(dre.layout.ppLabel10->text(), caption);
    QCOMPARE(dre.action.todosObjCusto(), memo.trimmed().isEmpty() ? 1 : 0);
    QCOMPARE(staged(3), key3);
    QCOMPARE(dre.layout.myCheckBox2->isVisible(), enabled);
    QCOMPARE(dre.layout.ppLabel11->isVisible(), enabled);
}

// Covers the rule linking the cost object list to the children option. Without a cost object the
// option is disabled and counts as chosen, whatever was wanted; with one, the user's wish decides.
void tst_ReportForm::childCostObjects_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<bool>("wanted");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("included");
    QTest::newRow("no cost object: the box is off and the children count") << "" << false << false << true;
    QTest::newRow("blanks and line breaks are no cost object") << " \n \n" << false << false << true;
    QTest::newRow("cost objects listed: left out when not wanted") << "20" << false << true << false;
    QTest::newRow("cost objects listed: included when wanted") << "20\n30" << true << true << true;
}

void tst_ReportForm::childCostObjects()
{
    QFETCH(QString, memo);
    QFETCH(bool, wanted);
    QFETCH(bool, enabled);
    QFETCH(bool, included);
    IncomeStatementChoices c;
    c.objetosTexto = memo;
    // Must come after objetosTexto is set, because both the enabled flag and the result depend on
    // that text.
    c.escolheObjetosFilhos(wanted);
    QCOMPARE(c.objetosFilhosHabilitado, enabled);
    QCOMPARE(c.objetosFilhos, included);
    QCOMPARE(IncomeStatementChoices::objetosFilhosHabilitados(memo), enabled);
}

// Each row gives the message, the icon, the box that gets the focus and what key 2 holds
// afterwards. The test puts a 7 under key 2 beforehand. If the 7 is still there, the refusal came
// before the keys were emptied; any other content shows how far the staging had got.
void tst_ReportForm::refusals_data()
{
    QTest::addColumn<QStringList>("branches");
    QTest::addColumn<QString>("costObjects");
    QTest::addColumn<QString>("year");
    QTest::addColumn<bool>("disregardClosing");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("focus");
    QTest::addColumn<QStringList>("key2");

    const int warning = int(IncomeStatementRefusal::Icon::Warning);
    const int error = int(IncomeStatementRefusal::Icon::Error);
    QTest::newRow("no closing for the year: nothing staged")
        << QStringList{"0"} << ""
        << "2023" << true
        << "Para utilizar a opção \"Desconsiderar Encerramento Exercício\" é necessário existir Encerramento "
           "do "
           "Exercício Contábil para o período informado! Por favor, verifique!"
        << warning << int(IncomeStatementRefusal::Focus::None) << QStringList{"7"};
    QTest::newRow("year below the year box's range: nothing staged")
        << QStringList{"0"} << ""
        << "205" << false << "Ano (205) inválido! Informe um ano entre 1980 e 9999." << warning
        << int(IncomeStatementRefusal::Focus::Ano) << QStringList{"7"};
    QTest::newRow("year just below the range")
        << QStringList{"0"} << ""
        << "1979" << false << "Ano (1979) inválido! Informe um ano entre 1980 e 9999." << warning
        << int(IncomeStatementRefusal::Focus::Ano) << QStringList{"7"};
    // The disregard option is on as well, and the message is still the one about the year: the
    // range is checked before the closing.
    QTest::newRow("year above it, with the closing option")
        << QStringList{"0"} << ""
        << "10000" << true << "Ano (10000) inválido! Informe um ano entre 1980 e 9999." << warning
        << int(IncomeStatementRefusal::Focus::Ano) << QStringList{"7"};
    // Subtracting one from the smallest 32-bit integer overflows, which is undefined behaviour in
    // C++. The range check therefore has to come before the previous year is worked out for the
    // closing check.
    QTest::newRow("the smallest integer: no year before it to compute")
        << QStringList{"0"} << ""
        << "-2147483648" << true << "Ano (-2147483648) inválido! Informe um ano entre 1980 e 9999." << warning
        << int(IncomeStatementRefusal::Focus::Ano) << QStringList{"7"};
    // Branch 3 has staged 0 and 10. Branch 42 adds its leading 0 and is then refused, which leaves
    // 0, 10, 0, and branch 5 is not reached.
    QTest::newRow("unregistered branch: earlier branches and its zero stay staged")
        << QStringList{"3", "42", "5"} << ""
        << "2024" << false << "Filial (42) não cadastrada para empresa informada!" << error
        << int(IncomeStatementRefusal::Focus::Filiais) << QStringList{"0", "10", "0"};
    // The message quotes the line with its leading blank, exactly as typed, although the blank
    // plays no part in finding the branch.
    QTest::newRow("inactive branch, line as typed")
        << QStringList{" 7"} << ""
        << "2024" << false << "Filial ( 7) não cadastrada para empresa informada!" << error
        << int(IncomeStatementRefusal::Focus::Filiais) << QStringList{"0"};
    // Cost objects are checked after the branches, so the head office's 0, 0 is already under key
    // 2 when 99 is refused.
    QTest::newRow("unregistered cost object")
        << QStringList{"0"} << "20\n99"
        << "2024" << false << "Objeto Custo (99) não cadastrado!" << error
        << int(IncomeStatementRefusal::Focus::ObjetosCusto) << QStringList{"0", "0"};
    QTest::newRow("a blank line between cost objects")
        << QStringList{"0"} << "20\n\n30"
        << "2024" << false << "Objeto Custo () não cadastrado!" << error
        << int(IncomeStatementRefusal::Focus::ObjetosCusto) << QStringList{"0", "0"};
}

// The range's own ends are years like any other: the action runs and reads both years.
void tst_ReportForm::yearRangeBoundsAccepted_data()
{
    QTest::addColumn<QString>("year");
    QTest::newRow("lowest") << QStringLiteral("1980");
    QTest::newRow("highest") << QStringLiteral("9999");
}

void tst_ReportForm::yearRangeBoundsAccepted()
{
    QFETCH(QString, year);
    DreFixture fixture;
    Statement dre;
    IncomeStatementChoices c = choices(QStringList{"0"});
    c.anoTexto = year;
    // For 1980 the comparison year is 1979. The range applies to the chosen year and not to the
    // one before it, so the run is accepted.
    dre.run(c);
    QCOMPARE(dre.action.ano(), year.toInt());
    QVERIFY(dre.action.Q_Relatorio->isActive());
}

// After a refusal the keys stay as they were at that moment and the report query is not open.
// Nothing is cleaned up at this point; the next action empties the keys, as
// nextActionEmptiesKeysFirst shows.
void tst_ReportForm::refusals()
{
    QFETCH(QStringList, branches);
    QFETCH(QString, costObjects);
    QFETCH(QString, year);
    QFETCH(bool, disregardClosing);
    QFETCH(QString, message);
    QFETCH(int, icon);
    QFETCH(int, focus);
    QFETCH(QStringList, key2);

    DreFixture fixture;
    fixture.stage(2, 7); // left over by an earlier action
    Statement dre;
    IncomeStatementChoices c = choices(branches);
    c.objetosTexto = costObjects;
    c.anoTexto = year;
    c.desconsiderarEncerramento = disregardClosing;
    try {
        dre.run(c);
        // QFAIL returns from the function, so the checks after the catch run only when the action
        // was refused.
        QFAIL("the action went on");
    } catch (const IncomeStatementRefusal &refusal) {
        QCOMPARE(refusal.message(), message);
        QCOMPARE(int(refusal.icon()), icon);
        QCOMPARE(int(refusal.focus()), focus);
    }
    QCOMPARE(staged(2), key2);
    QVERIFY(!dre.action.Q_Relatorio->isActive());
}

// A year that is not a number raises ConvertError and not a refusal, so the range message is not
// used for it. How far the run gets depends on which step needs the year as a number first.
void tst_ReportForm::badYear()
{
    DreFixture fixture;
    Statement dre;
    IncomeStatementChoices c = choices({QStringLiteral("3")});
    c.anoTexto = QStringLiteral("20x4");
    // Without the closing check the conversion fails at the report query, after the staging.
    QVERIFY_THROWS_EXCEPTION(platform::ConvertError, dre.statement.run(c));
    QCOMPARE(staged(2), (QStringList{"0", "10"}));
    // With it, at the closing check, before anything is staged.
    fixture.clearKeys();
    c.desconsiderarEncerramento = true;
    QVERIFY_THROWS_EXCEPTION(platform::ConvertError, dre.statement.run(c));
    QVERIFY(staged(2).isEmpty());
}

// A line that is no number fails in the server, whose wording differs between the two. The test
// looks for a typical part of each message and for the caption of the line, which the action adds
// and which is the same on both.
void tst_ReportForm::notANumberLine()
{
    DreFixture fixture;
    Statement dre;
    // Still the server's error for the error dialog, naming the line it was about.
    try {
        dre.run(choices({QStringLiteral("0"), QStringLiteral("3a")}));
        QFAIL("the action went on");
    } catch (const IncomeStatementLineError &e) {
        QVERIFY2(e.message().contains(fixture.testServer().isPostgreSQL()
                                          ? QStringLiteral("invalid input syntax for type numeric")
                                          : QStringLiteral("ORA-01722")),
                 qPrintable(e.message()));
        QCOMPARE(e.lineCaption(), QStringLiteral("Filial (3a)"));
    }
    IncomeStatementChoices c = choices();
    c.objetosTexto = QStringLiteral("20\nloja");
    try {
        dre.run(c);
        QFAIL("the action went on");
    } catch (const IncomeStatementLineError &e) {
        QCOMPARE(e.lineCaption(), QStringLiteral("Objeto Custo (loja)"));
    }
}

// The first run stops at branch 42 with rows already under key 2. If the second run added to them,
// branch 5 would be reported together with branch 3.
void tst_ReportForm::nextActionEmptiesKeysFirst()
{
    DreFixture fixture;
    Statement dre;
    IncomeStatementChoices c = choices({QStringLiteral("3"), QStringLiteral("42")});
    c.objetosTexto = QStringLiteral("20");
    QVERIFY_THROWS_EXCEPTION(IncomeStatementRefusal, dre.statement.run(c));
    c = choices({QStringLiteral("5")});
    dre.run(c);
    QCOMPARE(staged(1), QStringList{QStringLiteral("11")});
    QCOMPARE(staged(2), (QStringList{"0", "11"}));
    QVERIFY(staged(3).isEmpty());
    QVERIFY(dre.action.Q_Relatorio->isActive());
}

void tst_ReportForm::closingOfEitherYearAllowsDisregardingIt_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("previous");
    // Postings without the closing: 2024 3.1.01 -800 (branch 3), 4.1.01 +150 (head office);
    // 2023 3.1.01 -100. 2024 is closed, 2023's closing was cancelled, 2025 has none.
    QTest::newRow("the chosen year is closed") << "2024"
                                               << "650,00"
                                               << "100,00";
    // Nothing is posted in 2025, so the current column is zero and the 650,00 of 2024 moves to the
    // previous column.
    QTest::newRow("only the year before is closed: this year against last year's closed books") << "2025"
                                                                                                << "0,00"
                                                                                                << "650,00";
}

// Disregarding the closing needs a closing in the chosen year or in the year before. These rows
// cover the accepted cases; refusals covers 2023, where neither year has one.
void tst_ReportForm::closingOfEitherYearAllowsDisregardingIt()
{
    QFETCH(QString, year);
    QFETCH(QString, current);
    QFETCH(QString, previous);
    DreFixture fixture;
    Statement dre;
    IncomeStatementChoices c = choices();
    c.anoTexto = year;
    c.desconsiderarEncerramento = true;
    dre.print(c);
    const Page &page = dre.layout.ppRelatorio->pages().front();
    QCOMPARE(texts(page, QStringLiteral("lblTotalAnoAtual")), QStringList{current});
    QCOMPARE(texts(page, QStringLiteral("lblTotalAnoAnterior")), QStringList{previous});
    QVERIFY(dre.layout.myCheckBoxPendente->isChecked());
}

// Shows the difference between a branch's code and its record. The user sees code 3, the keys
// receive record 4, and whether code 3 is accepted at all depends on the company chosen.
void tst_ReportForm::demoAffiliatedCompanyReportsItsDefaultBranches()
{
    DemoServer demo;
    // Company 04 is an affiliated branch of the group (record 4, code 3): leaving the company box
    // lists the head office and that record, and the action accepts what the list offers.
    const QStringList lines = DemoServer::filiaisPadrao(4);
    QCOMPARE(lines, (QStringList{"0", "3"}));
    Statement dre;
    IncomeStatementChoices c;
    c.empresa = DemoServer::empresa(4);
    // The lookup returns a default company when it finds nothing, so this confirms that company 4
    // was found before its data is used.
    QCOMPARE(c.empresa.codigo, 4.0);
    c.filiais = lines;
    c.anoTexto = QStringLiteral("2025");
    dre.run(c);
    QCOMPARE(staged(1), (QStringList{"0", "4"}));
    QCOMPARE(dre.action.legendaFilial(), QStringLiteral("0 / 3"));
    QCOMPARE(dre.action.visualizaMatriz(), 1);

    // Its own branch alone: named as the branch check names branches, with movement of its own.
    c.filiais = QStringList{QStringLiteral("3")};
    dre.run(c);
    QCOMPARE(dre.action.legendaFilial(), QStringLiteral("3-Indústria Pão de Açúcar Ltda"));
    QCOMPARE(dre.action.visualizaMatriz(), 0);
    dre.layout.ppRelatorio->generate();
    QVERIFY(dre.layout.TotalAnoAtual != 0);

    // The group head's list does not offer that record: there it stays refused.
    c.empresa = DemoServer::empresa(1);
    QVERIFY(!DemoServer::filiaisPadrao(1).contains(QStringLiteral("3")));
    QVERIFY_THROWS_EXCEPTION(IncomeStatementRefusal, dre.statement.run(c));
}

// Uses the demo's two kinds of year, 2024 closed and 2025 open. Closing entries bring the result
// accounts of a closed year to zero, so the previous column is zero with them and has figures
// without them.
void tst_ReportForm::demoCurrentYearAgainstTheClosedOne()
{
    DemoServer demo;
    Statement dre;
    IncomeStatementChoices c;
    c.empresa = DemoServer::empresa(1);
    c.filiais = DemoServer::filiaisPadrao(1);
    c.anoTexto = QStringLiteral("2025");

    // The closing books every branch's result accounts in that branch: any list nets to zero.
    for (const QStringList &filiais : {c.filiais, QStringList{"0"}, QStringList{"1"}, QStringList{"2"}}) {
        c.filiais = filiais;
        dre.run(c);
        dre.layout.ppRelatorio->generate();
        // Sums of cents in floating point may miss zero by a trace, so anything under half a cent
        // counts as zero.
        QVERIFY2(qAbs(dre.layout.TotalAnoAnterior) < 0.005, qPrintable(filiais.join(QLatin1Char(','))));
        QVERIFY(dre.layout.TotalAnoAtual != 0);
    }

    // Leaving the closing out: figures in both years' columns.
    c.filiais = DemoServer::filiaisPadrao(1);
    c.desconsiderarEncerramento = true;
    dre.print(c);
    QVERIFY(dre.layout.TotalAnoAtual != 0);
    QVERIFY(qAbs(dre.layout.TotalAnoAnterior) > 1);

    // Neither 2026 nor 2025 is closed: the option is refused with its warning.
    c.anoTexto = QStringLiteral("2026");
    try {
        dre.run(c);
        QFAIL("the action went on");
    } catch (const IncomeStatementRefusal &refusal) {
        QCOMPARE(refusal.message(), kClosingWarning);
    }
}

// The state a user finds on opening: the session's company chosen, the year taken from the clock,
// no branches yet and no cost object. With the cost object list empty, the children box is checked
// and disabled, as childCostObjects describes.
void tst_ReportForm::formOpens()
{
    FormRig rig;
    auto *form = rig.form;
    QCOMPARE(form->windowTitle(), QStringLiteral("Demonstrativo de Resultado Anual"));
    QCOMPARE(form->DBLookupComboBox1->currentText(), QStringLiteral("01 - Alfa Comércio Ltda"));
    QCOMPARE(form->DBLookupComboBox1->count(), 2);
    QCOMPARE(form->NumEdit2->text(), QStringLiteral("2024"));
    QVERIFY(form->MemoFilial->toPlainText().isEmpty());
    QVERIFY(form->Label11->isVisible());
    QCOMPARE(form->Label11->text(), QStringLiteral("<Todos>"));
    QVERIFY(form->ckObjetosFilhos->isChecked());
    QVERIFY(!form->ckObjetosFilhos->isEnabled());
    QVERIFY(form->CheckBox1->isChecked());
    QVERIFY(!form->CheckBox2->isChecked());
    QVERIFY(!form->B_Exportar->isVisible());
    // A year out of range only beeps: the tooltip says the range.
    QCOMPARE(form->NumEdit2->toolTip(), QStringLiteral("Informe um ano entre 1980 e 9999."));
    QVERIFY(rig.errors.isEmpty());

    // The session's company missing from the list: the combo shows nothing.
    rig.fixture.exec(QStringLiteral("SELECT PKG_KORVA_SET_EMPRESA(2)"));
    // Runs the opening steps again on the same form, so that it picks up the session company
    // changed on the line above.
    form->FormShow();
    QCOMPARE(form->DBLookupComboBox1->currentIndex(), -1);
}

// Branches are filled in when the company box is left, not when a company is picked. The form
// refills them only if the company has changed, so that edits survive a second visit to the box.
void tst_ReportForm::leavingTheCompanyFillsBranches()
{
    FormRig rig;
    auto *form = rig.form;
    rig.leaveCompany();
    QCOMPARE(form->MemoFilial->toPlainText(), QStringLiteral("0\n3\n5"));
    // The same company again keeps the user's edits.
    form->MemoFilial->setPlainText(QStringLiteral("3"));
    rig.leaveCompany();
    QCOMPARE(form->MemoFilial->toPlainText(), QStringLiteral("3"));
    // Another company replaces them (company 4 has no branches: the head office only).
    form->DBLookupComboBox1->setCurrentIndex(1);
    rig.leaveCompany();
    QCOMPARE(form->MemoFilial->toPlainText(), QStringLiteral("0"));
    QVERIFY(rig.errors.isEmpty());
}

// The children box follows the cost object list, and it does so when the list loses focus; typing
// alone is not enough. Hence the move to the year box each time.
void tst_ReportForm::costObjectListEnablesChildren()
{
    FormRig rig;
    auto *form = rig.form;
    form->ckObjetosFilhos->setChecked(true);
    form->Memo->setFocus();
    QTest::keyClicks(form->Memo, QStringLiteral("20"));
    form->NumEdit2->setFocus();
    QVERIFY(form->ckObjetosFilhos->isEnabled());
    QVERIFY(form->ckObjetosFilhos->isChecked());
    QVERIFY(form->Label11->isHidden());
    // Unchecked on purpose: once the list is blank again, the box must be found checked, which
    // proves that the form sets it back.
    form->ckObjetosFilhos->setChecked(false);

    form->Memo->setPlainText(QStringLiteral("  \n \n"));
    form->Memo->setFocus();
    form->NumEdit2->setFocus();
    QVERIFY(!form->ckObjetosFilhos->isEnabled());
    QVERIFY(form->ckObjetosFilhos->isChecked());
    QVERIFY(form->Label11->isVisible());
}

void tst_ReportForm::branchLookupAppendsTheChoice()
{
    FormRig rig;
    auto *form = rig.form;
    rig.leaveCompany();
    // Armed before the key is pressed, because F3 does not return until the lookup has closed.
    whenModal([](QDialog *dialog) {
        auto *lookup = qobject_cast<TF_PesquisaGlobal5 *>(dialog);
        QVERIFY(lookup);
        QCOMPARE(lookup->Query->recordCount(), 3); // head office, 3 and 5 of company 1
        QTest::keyClicks(lookup->Word_Search, QStringLiteral("sul"));
        QTest::keyClick(lookup->Word_Search, Qt::Key_Return); // one match: confirmed at once
    });
    QTest::keyClick(form->MemoFilial, Qt::Key_F3);
    QCOMPARE(form->MemoFilial->toPlainText(), QStringLiteral("0\n3\n5\n5")); // duplicates are not checked

    // A cancelled lookup changes nothing, and the button hands the focus back to the branch box,
    // where typing can go on.
    whenModal([](QDialog *dialog) { dialog->reject(); });
    form->b_filial->click();
    QCOMPARE(form->MemoFilial->toPlainText(), QStringLiteral("0\n3\n5\n5"));
    QCOMPARE(form->focusWidget(), form->MemoFilial);
    QVERIFY(rig.errors.isEmpty());
}

// The same lookup window over another statement. The text typed is a middle part of the
// description, so the search is not tied to its beginning. The list was empty, so the code goes in
// without a line break before it.
void tst_ReportForm::costObjectLookupByF3()
{
    FormRig rig;
    auto *form = rig.form;
    form->Memo->setFocus();
    whenModal([](QDialog *dialog) {
        auto *lookup = qobject_cast<TF_PesquisaGlobal5 *>(dialog);
        QCOMPARE(lookup->Query->recordCount(), 4);
        QTest::keyClicks(lookup->Word_Search, QStringLiteral("brica"));
        QTest::keyClick(lookup->Word_Search, Qt::Key_Return);
    });
    QTest::keyClick(form->Memo, Qt::Key_F3);
    QCOMPARE(form->Memo->toPlainText(), QStringLiteral("30"));
    // Other keys reach the memo.
    QTest::keyClick(form->Memo, Qt::Key_A);
    QCOMPARE(form->Memo->toPlainText(), QStringLiteral("30a"));
    QVERIFY(rig.errors.isEmpty());
}

// The company code is kept as a floating-point value but must enter the statement as 12, with no
// decimal part. In both dialects a code of 0 compares the company column with itself and so does
// not restrict it. No opening brace may remain, as that would be a placeholder not filled in.
void tst_ReportForm::lookupStatementTakesTheCompanyAsInteger()
{
    DreFixture fixture;
    const QString text = TF_RelDemonstrativoResultadoAnual::statementPesquisaFilial(12);
    QVERIFY(text.contains(DreFixture::server() == testserver::ServerKind::PostgreSQL
                              ? QLatin1String("CASE WHEN 12 = 0 THEN F.CODIGO_EMPRESA ELSE 12 END")
                              : QLatin1String("DECODE( 12 ,0,F.CODIGO_EMPRESA, 12 )")));
    QVERIFY(!text.contains(QLatin1Char('{')));
}

// The whole route from the button to the printer. One document with two pages goes out, and the
// total is the one reportPages expects, since the branch list filled by the form equals the
// default of choices.
void tst_ReportForm::printButtonPrints()
{
    FormRig rig;
    auto *form = rig.form;
    rig.leaveCompany();
    form->CheckBoxImprimirCapa->setChecked(true);
    form->B_Imprime->click();
    QVERIFY2(rig.errors.isEmpty(), qPrintable(rig.errors.join(QLatin1Char('\n'))));
    QVERIFY(rig.boxes->shown.isEmpty());
    QCOMPARE(rig.printer->documentsStarted, 1);
    QCOMPARE(rig.printer->printedPages.size(), 2); // cover and lines
    QCOMPARE(form->layout().ppRelatorio->deviceType(), platform::report::DeviceType::Printer);
    QCOMPARE(form->layout().lblTotalAnoAtual->text(), QStringLiteral("1.115,00"));
    QCOMPARE(form->layout().LabelCidadeCapa->text(), QStringLiteral("Cidade 1 - SP"));
    QVERIFY(form->Q_Relatorio->isActive()); // stays open until the next action
}

void tst_ReportForm::previewShowsAndReleasesTheWindow()
{
    FormRig rig;
    auto *form = rig.form;
    rig.leaveCompany();
    // A QPointer becomes null when its object is destroyed, so it can tell afterwards whether the
    // preview window was really released.
    QPointer<TF_Preview> seen;
    // Capturing by reference is sound because the click below blocks until the window is closed,
    // and the locals are still alive until then. The helper closes the window after the body.
    whenModal([&](QDialog *dialog) {
        seen = qobject_cast<TF_Preview *>(dialog);
        QVERIFY(seen);
        QCOMPARE(F_Preview, seen.data());
        QVERIFY(seen->isExecuted());
        QCOMPARE(form->layout().ppRelatorio->pageCount(), 1);
    });
    form->B_Visualiza->click();
    QVERIFY2(rig.errors.isEmpty(), qPrintable(rig.errors.join(QLatin1Char('\n'))));
    QVERIFY(seen.isNull()); // released
    QVERIFY(!F_Preview);
    // Looking at the preview and closing it must not start a print job.
    QCOMPARE(rig.printer->documentsStarted, 0);
}

void tst_ReportForm::refusedBranchMessageAndFocus()
{
    FormRig rig;
    auto *form = rig.form;
    rig.leaveCompany();
    form->MemoFilial->setPlainText(QStringLiteral("3\n42"));
    // The focus is put elsewhere first, so that finding it in the branch box later proves the form
    // moved it there.
    form->NumEdit2->setFocus();
    form->B_Imprime->click();
    QVERIFY2(rig.errors.isEmpty(), qPrintable(rig.errors.join(QLatin1Char('\n'))));
    QCOMPARE(rig.printer->documentsStarted, 0);
    QCOMPARE(rig.boxes->shown.size(), 1);
    QCOMPARE(rig.boxes->shown.first().kind, platform::app::MessageBoxes::Kind::Error);
    QCOMPARE(rig.boxes->shown.first().text,
             QStringLiteral("Filial (42) não cadastrada para empresa informada!"));
    QCOMPARE(rig.boxes->shown.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(form->focusWidget(), form->MemoFilial);
    QVERIFY(rig.errors.isEmpty()); // the abort is silent
    QCOMPARE(rig.printer->documentsStarted, 0);

    // The closing warning.
    form->MemoFilial->setPlainText(QStringLiteral("0"));
    // Neither 2023 nor 2022 has a valid closing, so this choice is refused. The second box is a
    // warning where the first was an error, and again nothing reaches the error handler.
    form->CheckBox2->setChecked(true);
    form->NumEdit2->setValue(2023);
    form->B_Imprime->click();
    QCOMPARE(rig.boxes->shown.size(), 2);
    QCOMPARE(rig.boxes->shown.last().kind, platform::app::MessageBoxes::Kind::Warning);
    QCOMPARE(rig.boxes->shown.last().text, kClosingWarning);
    QVERIFY(rig.errors.isEmpty());
}

// A year that cannot be converted is no refusal, so it goes to the application's error handler and
// not to a message box. The second click checks that the failed run left nothing behind that
// blocks the next one: still one error, now one document.
void tst_ReportForm::badYearReachesTheErrorHandler()
{
    FormRig rig;
    auto *form = rig.form;
    rig.leaveCompany();
    form->MemoFilial->setPlainText(QStringLiteral("0"));
    form->NumEdit2->setText(QStringLiteral("20,4"));
    form->B_Imprime->click();
    QCOMPARE(rig.errors.size(), 1);
    QCOMPARE(rig.printer->documentsStarted, 0);
    // The form stays usable.
    form->NumEdit2->setText(QStringLiteral("2024"));
    form->B_Imprime->click();
    QCOMPARE(rig.errors.size(), 1);
    QCOMPARE(rig.printer->documentsStarted, 1);
}

// Calling click() does not move the focus, so the year box has not yet checked its text when the
// button's action starts. The form must have it checked first and stop there, with no message and
// no error.
void tst_ReportForm::outOfRangeYearTypedThenClickedRunsNothing()
{
    FormRig rig;
    auto *form = rig.form;
    rig.leaveCompany();
    form->MemoFilial->setPlainText(QStringLiteral("0"));
    form->NumEdit2->setFocus();
    QVERIFY(form->NumEdit2->hasFocus());
    form->NumEdit2->selectAll();
    QTest::keyClicks(form->NumEdit2, QStringLiteral("205"));
    form->B_Imprime->click(); // without leaving the box first
    QCOMPARE(rig.printer->documentsStarted, 0);
    QVERIFY(rig.errors.isEmpty());
    QVERIFY(rig.boxes->shown.isEmpty());
    QVERIFY(form->NumEdit2->hasFocus());
    // The rejected text is left selected, which is why the next typing replaces it: 2024 and not
    // 2052024.
    QCOMPARE(form->NumEdit2->selectedText(), QStringLiteral("205"));
    QVERIFY(!form->isActionRunning());

    QTest::keyClicks(form->NumEdit2, QStringLiteral("2024"));
    form->B_Imprime->click();
    QCOMPARE(rig.printer->documentsStarted, 1);
}

namespace {
// Fails at the first step of printing. The attempt is counted before the throw, so a test can tell
// a failed print from one that was not tried.
class BrokenPrinter : public platform::report::RecordingPrinter
{
public:
    QPainter *begin(const platform::report::PrintJob &) override
    {
        ++documentsStarted;
        throw platform::Error(QStringLiteral("impressora desligada"));
    }
};
} // namespace

// An error from the printer is swallowed: no message and no call to the error handler. The count
// of one shows that the silence does not come from skipping the print.
void tst_ReportForm::failingPrinterIsSilent()
{
    FormRig rig;
    const auto printer = std::make_shared<BrokenPrinter>();
    // Takes the place of the rig's recorder, whose destructor later resets the printer for both.
    platform::report::setPrinter(printer);
    rig.leaveCompany();
    rig.form->MemoFilial->setPlainText(QStringLiteral("0"));
    rig.form->B_Imprime->click();
    QCOMPARE(printer->documentsStarted, 1); // printing was attempted, and it failed
    QVERIFY(rig.errors.isEmpty());
    QVERIFY(rig.boxes->shown.isEmpty());
    QVERIFY(!rig.form->isActionRunning());
}

// Needs a user with no permitted company, so it uses the demo database and sets up the recorders
// itself instead of through FormRig, which runs on the fixture. The clock is left alone, as
// nothing here depends on the year.
void tst_ReportForm::userAllowedNoCompanyIsTold()
{
    // The demo's users are KORVA and OPERADOR; this one has no row among the permitted companies.
    DemoServer demo(QStringLiteral("VISITANTE"));
    auto boxes = std::make_shared<platform::app::RecordingMessageBoxes>();
    auto printer = std::make_shared<platform::report::RecordingPrinter>();
    QStringList errors;
    platform::app::setMessages(boxes);
    platform::report::setPrinter(printer);
    platform::app::Application::instance().setExceptionHandler(
        [&](std::exception_ptr error) { errors << platform::app::Application::messageOf(error); });
    // Restores the seams even when a check returns early. It is declared after errors and before
    // the form, so the form goes first, then the handler that refers to errors, and errors itself
    // last.
    struct Restore
    {
        ~Restore()
        {
            platform::app::Application::instance().setExceptionHandler({});
            platform::app::setMessages(nullptr);
            platform::report::setPrinter(nullptr);
        }
    } restore;
    const QString message = QStringLiteral(
        "Nenhuma empresa está liberada para o usuário: não há empresa para emitir o relatório.");

    TF_RelDemonstrativoResultadoAnual form;
    form.show();
    QCOMPARE(form.DBLookupComboBox1->count(), 0);
    // Told once the form is on screen.
    QTRY_COMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown.last().kind, platform::app::MessageBoxes::Kind::Warning);
    QCOMPARE(boxes->shown.last().text, message);

    // Neither action runs: no empty report with a logo, no preview.
    bool previewed = false;
    // Watches for a preview that should not open. If one did, the click would block in its modal
    // loop; the timer would note it and close it, so the test would fail and not hang.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (F_Preview) {
            previewed = true;
            F_Preview->close();
        }
    });
    closer.start();
    form.B_Visualiza->click();
    form.B_Imprime->click();
    QCoreApplication::processEvents();
    QVERIFY(!previewed);
    QCOMPARE(printer->documentsStarted, 0);
    // One message from opening the form and one for each of the two buttons.
    QCOMPARE(boxes->shown.size(), 3);
    QCOMPARE(boxes->shown[1].text, message);
    QCOMPARE(boxes->shown[2].text, message);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
}

// Unlike userAllowedNoCompanyIsTold, there are companies to choose from here and none is chosen,
// so the message asks for one and the focus goes to the company box.
void tst_ReportForm::noCompanyChosenRunsNothing()
{
    FormRig rig;
    auto *form = rig.form;
    // The session's company is not among the user's: the box shows none.
    rig.fixture.exec(QStringLiteral("SELECT PKG_KORVA_SET_EMPRESA(2)"));
    form->FormShow();
    QCOMPARE(form->DBLookupComboBox1->currentIndex(), -1);
    form->NumEdit2->setFocus();
    form->B_Imprime->click();
    QCOMPARE(rig.printer->documentsStarted, 0);
    QCOMPARE(rig.boxes->shown.size(), 1);
    QCOMPARE(rig.boxes->shown.first().text, QStringLiteral("Informe a empresa."));
    QCOMPARE(form->focusWidget(), form->DBLookupComboBox1);
    QVERIFY(rig.errors.isEmpty());

    // Chosen, it runs.
    form->DBLookupComboBox1->setCurrentIndex(0);
    // Leaving the box fills in the branches of the company just chosen, as a user's own way to the
    // button would.
    rig.leaveCompany();
    form->B_Imprime->click();
    QCOMPARE(rig.printer->documentsStarted, 1);
}


// Exit status 0 is success, 2 means the command line itself is wrong, and 3 means the request was
// understood but refused. Each row ends with --out because the test appends the path of the PDF as
// the last argument.
void tst_ReportForm::batch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err"); // for bad arguments: what the message starts with

    const int refused = 3, badArguments = 2;
    const QStringList base{"--company", "1", "--year", "2024", "--out"};
    QTest::newRow("default branches") << base << 0 << "";
    QTest::newRow("unregistered branch: the form's message")
        << QStringList{"--company", "1", "--year", "2024", "--branches", "0,42", "--out"} << refused
        << "Filial (42) não cadastrada para empresa informada!\n";
    QTest::newRow("blank line between cost objects")
        << QStringList{"--company", "1", "--year", "2024", "--cost-objects", "20,,30", "--out"} << refused
        << "Objeto Custo () não cadastrado!\n";
    QTest::newRow("no closing for 2023 nor 2022")
        << QStringList{"--company", "1", "--year", "2023", "--desconsidera-encerramento", "--out"} << refused
        << kClosingWarning + QLatin1Char('\n');
    // The year contains the letter O in place of a zero. It counts as a refusal with status 3, not
    // as a wrong command line.
    QTest::newRow("year not a whole number") << QStringList{"--company", "1", "--year", "2O24", "--out"}
                                             << refused << "'2O24' não é um valor inteiro válido\n";
    QTest::newRow("year below 1980") << QStringList{"--company", "1", "--year", "205", "--out"} << refused
                                     << "Ano (205) inválido! Informe um ano entre 1980 e 9999.\n";
    QTest::newRow("the smallest integer as the year")
        << QStringList{"--company", "1", "--year", "-2147483648", "--out"} << refused
        << "Ano (-2147483648) inválido! Informe um ano entre 1980 e 9999.\n";
    // The caption of the failing line comes first and the translated server message follows. It is
    // the same kind of caption that notANumberLine finds in the exception.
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
    // A company that is present but unreadable must not be reported as missing, which would send
    // the user looking for the wrong mistake.
    QTest::newRow("malformed company: malformed, not missing")
        << QStringList{"--company", "1x", "--year", "2024", "--out"} << badArguments
        << "--company: \"1x\" não é um código de empresa.\n";
    QTest::newRow("missing company") << QStringList{"--year", "2024", "--out"} << badArguments
                                     << "Falta(m) a(s) opção(ões) obrigatória(s): --company.\n";
    QTest::newRow("unknown option") << QStringList{"--company", "1", "--year", "2024", "--bogus", "--out"}
                                    << badArguments
                                    << "Opção desconhecida 'bogus'.\n"; // Qt's own text, in Portuguese
}

// Runs the batch front end once per row and compares its error text, its status and whether the
// PDF exists. A successful run must leave the error text empty.
void tst_ReportForm::batch()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, err);
    DreFixture fixture;
    // The server's words for a malformed number, on each server, and their translation.
    fixture.exec(QStringLiteral("INSERT INTO KORVA_GER.ERRO_MENSAGEM VALUES (1, 'ORA-01722', "
                                "'Valor numérico inválido. Verifique os números informados.')"));
    fixture.exec(
        QStringLiteral("INSERT INTO KORVA_GER.ERRO_MENSAGEM VALUES (2, 'invalid input syntax for type "
                       "numeric', 'Valor numérico inválido. Verifique os números informados.')"));
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("dre.pdf"));
    const BatchRun run = runBatch(fixture, arguments << pdf);
    // Wrong arguments are followed by a hint about --help, so the beginning and the end are
    // checked separately. Other messages must match in full.
    if (status == 2) {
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

// Reads the finished PDF back as text, so it covers fonts and encoding as well as the figures. The
// choices match those of reportPages with the cover added, hence the same result line.
void tst_ReportForm::batchPdfText()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    DreFixture fixture;
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("dre.pdf"));
    const BatchRun run = runBatch(fixture, {"--company", "1", "--year", "2024", "--branches", "0,3,5",
                                            "--sem-saldo", "--capa", "--out", pdf});
    QCOMPARE(run.status, 0);
    QProcess text;
    // The -layout option keeps the columns side by side, which the row pattern below relies on,
    // and the final dash sends the text to standard output.
    text.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString pages = QString::fromUtf8(text.readAllStandardOutput());
    // pdftotext ends each page with a form feed, so the piece after the last one is empty and has
    // to be dropped.
    const QStringList sheets = pages.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(sheets.size(), 2);
    QVERIFY(sheets.at(0).contains(QStringLiteral("Demonstrações")));
    QVERIFY(sheets.at(0).contains(QLatin1String("31 de Dezembro")));
    const QString lines = sheets.at(1);
    for (const char *header :
         {"Demonstrativo de Resultado Anual", "Empresa: 01 - Alfa Comércio Ltda", "Filial: 0 / 3 / 5",
          "Objetos de Custo: <Todos>", "Classificação", "Descrição"})
        QVERIFY2(lines.contains(QString::fromUtf8(header)), header);
    // An account line is a classification, a description, then an amount and a sign for each of
    // the two years. The sign may also be 0, for a zero amount. Headings and the result line do
    // not match because they do not begin with a digit.
    const QRegularExpression row(
        QStringLiteral("^\\s*(\\d[\\d.]*)\\s+\\S.*\\s([CD0])\\s+\\S+\\s+([CD0])\\s*$"),
        QRegularExpression::MultilineOption);
    QStringList classifications;
    for (auto it = row.globalMatch(lines); it.hasNext();)
        classifications << it.next().captured(1);
    QCOMPARE(
        classifications,
        QString::fromLatin1("3 3.1 3.1.01 3.1.02 3.2 3.2.01 4 4.1 4.1.01 4.1.02").split(QLatin1Char(' ')));
    QVERIFY(
        QRegularExpression(QStringLiteral("Resultado\\s+1\\.115,00 C\\s+60,00 D")).match(lines).hasMatch());
    // The cover counts as a page, so the lines are on page 2 of 2.
    QVERIFY(lines.contains(QStringLiteral("Página 2 de 2")));
}

namespace {

/// The text of a PDF, or a null string when pdftotext is not there.
QString pdfText(const QString &pdf)
{
    // Looked up again here because the helper can be called on its own. batchTakesTheFormsDefaults
    // skips itself beforehand, since a missing text would satisfy its check that an account is
    // absent.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return {};
    QProcess text;
    text.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

} // namespace

// Runs the batch without the option, then with its negative form. The option unset must behave
// like the form's checked box.
void tst_ReportForm::batchTakesTheFormsDefaults()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    DreFixture fixture;
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("dre.pdf"));
    // "Listar Contas Sem Saldo" is checked in the form: 4.1.02 has no movement and is listed.
    QCOMPARE(runBatch(fixture, {"--company", "1", "--year", "2024", "--out", pdf}).status, 0);
    QVERIFY(pdfText(pdf).contains(QStringLiteral("4.1.02")));
    // Written to the same path, so the second PDF takes the place of the first before it is read.
    QCOMPARE(runBatch(fixture, {"--company", "1", "--year", "2024", "--no-sem-saldo", "--out", pdf}).status,
             0);
    const QString without = pdfText(pdf);
    QVERIFY(!without.contains(QStringLiteral("4.1.02")));
    // Shows that the text was really read: an empty text would also lack 4.1.02.
    QVERIFY(without.contains(QStringLiteral("4.1.01")));
}

// The batch front end runs the report's core and engine only: no widgets library is loaded.
void tst_ReportForm::batchLoadsNoWidgets()
{
    const QString ldd = QStandardPaths::findExecutable(QStringLiteral("ldd"));
    if (ldd.isEmpty())
        QSKIP("ldd is not installed");
    QProcess process;
    // ldd lists the shared libraries a program is linked to, directly or through other libraries;
    // one opened at run time would not appear. The build directory comes from the environment, so
    // KORVA_BINARY_DIR must be set.
    process.start(ldd, {qEnvironmentVariable("KORVA_BINARY_DIR") + QStringLiteral("/host/korva-dre-batch")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QString libraries = QString::fromLocal8Bit(process.readAllStandardOutput());
    // The library that must be there is checked first, so that empty or unrelated output cannot
    // pass for an absence of widgets.
    QVERIFY(libraries.contains(QLatin1String("libQt6Gui")));
    QVERIFY2(!libraries.contains(QLatin1String("libQt6Widgets")), qPrintable(libraries));
    QVERIFY2(!libraries.contains(QLatin1String("libQt6PrintSupport")), qPrintable(libraries));
}

// One pass per server: the same test bodies on SQLite and on PostgreSQL.
int main(int argc, char *argv[])
{
    // Created once for all passes, since Qt allows a single application object at a time.
    QApplication app(argc, argv);
    int failed = 0;
    for (const testserver::ServerKind kind : testserver::servers()) {
        // Must come before the test object runs: the fixtures, DemoServer and staged ask for the
        // current server whenever they need it.
        DreFixture::setServer(kind);
        std::printf("********* Server: %s *********\n", qPrintable(server::serverKindName(kind)));
        tst_ReportForm test;
        // Adds one for a server on which any test failed, so the exit code counts servers and is 0
        // only if all of them passed.
        failed += QTest::qExec(&test, argc, argv) != 0;
    }
    return failed;
}
#include "tst_report_form.moc"
