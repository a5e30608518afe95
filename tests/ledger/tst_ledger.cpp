/*
 * Tests the drill-down from one line of the yearly income statement to the accounting items behind
 * it, for the chosen year and the year before. The tests that use the classes directly run an
 * IncomeStatement first and then pass it with a line's classification to AccountLedger, which
 * returns items, subtotals by account and a comparison with the statement's own amount. Fixture
 * cases compare exact figures, while the demo case checks general rules on every line. The batch
 * cases go through runBatch and inspect exit status, output and files. The main function repeats
 * the class for the servers that forEachServer goes through.
 */
#include "report_query/BatchRun.h"
#include "support/PdfText.h"
#include "report_query/DreFixture.h"
#include "export/XlsxReader.h"
#include "support/DemoServer.h"
#include "support/TestServer.h"

#include "reports/core/AccountLedger.h"
#include "reports/core/AccountLedgerLayout.h"
#include "reports/core/AccountLedgerSheet.h"
#include "reports/core/IncomeStatement.h"
#include "reports/core/IncomeStatementAction.h"
#include "reports/core/IncomeStatementChoices.h"
#include "reports/core/IncomeStatementRefusal.h"

#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/report/Report.h"

#include <QFileInfo>
#include <QHash>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <utility>

namespace {

/// The choices of company `codigo` as the form builds them from its list.
IncomeStatementChoices choices(double codigo, const QStringList &filiais, const QString &ano, bool desconsidera,
                               const QString &objetos = {})
{
    platform::db::Query Q_Empresa;
    Q_Empresa.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Empresa"));
    Q_Empresa.open();
    // Stops with the query on the wanted company, because fromQuery below takes the company from
    // the query itself. The code must be in the list; otherwise the loop runs to the end and
    // leaves no matching row.
    for (Q_Empresa.first(); !Q_Empresa.eof(); Q_Empresa.next())
        if (Q_Empresa.fieldByName(QStringLiteral("Código")).asFloat() == codigo)
            break;
    IncomeStatementChoices c;
    c.empresa = EmpresaEscolhida::fromQuery(Q_Empresa);
    c.filiais = filiais;
    c.anoTexto = ano;
    // The fixture row with the head office left out relies on such lines being present: 4.1.01 is
    // zero in both years there and must still be accepted by the ledger.
    c.listarSemSaldo = true;
    c.desconsiderarEncerramento = desconsidera;
    c.objetosTexto = objetos;
    c.escolheObjetosFilhos(true);
    return c;
}

/// Year, posting, account, branch, cost object and signed amount of each item.
QStringList itens(const AccountLedgerResult &r)
{
    // A sample entry is "2024 2024-03-10 #1 3.1.01 f3 o -800.00". Nothing follows the "o" when the
    // item has no cost object. The order of the list is kept, so comparing it also checks the
    // sorting.
    QStringList list;
    // The arg call with five strings fills %2 to %6 in one pass, so a percent sign inside a value
    // is not taken for a placeholder. The amount then goes into %7.
    for (const AccountLedgerItem &i : r.itens)
        list << QStringLiteral("%1 %2 #%3 %4 f%5 o%6 %7")
                    .arg(i.ano)
                    .arg(i.data.toString(Qt::ISODate), i.lancamento, i.classificacao, i.filial, i.objetoCusto)
                    .arg(i.valor.decimalText());
    return list;
}

using testpdf::pdfText;

} // namespace

class tst_Ledger : public QObject
{
    Q_OBJECT
private slots:
    void fixtureItemsAndTieOut_data();
    void fixtureItemsAndTieOut();
    void refusesALineTheStatementHasNot();
    void siblingIsNoSubAccount();
    void demoEveryLineTiesOut_data();
    void demoEveryLineTiesOut();
    void sqliteReadsTheLinesItems();
    void batchWritesTheLedger();
    void batchRefusesAnUnknownLine();
};

// DreFixture.cpp gives the figures. Balances against postings (2024 and 2023): 3.1.01 reads
// -1190 and -500 from its balances while its postings sum 0 (sale and closing) and -100; without
// the closing the statement reads the postings themselves.
void tst_Ledger::fixtureItemsAndTieOut_data()
{
    QTest::addColumn<QStringList>("filiais");
    QTest::addColumn<bool>("desconsidera");
    QTest::addColumn<QString>("objetos");
    QTest::addColumn<QString>("linha");
    QTest::addColumn<QStringList>("esperados");
    // Amounts are signed, with credit negative and debit positive. Each difference is the
    // statement's amount minus the sum of the listed items.
    QTest::addColumn<double>("demonstrativo");
    QTest::addColumn<double>("diferenca");
    QTest::addColumn<double>("demonstrativoAnterior");
    QTest::addColumn<double>("diferencaAnterior");

    const QStringList todas{QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("5")};
    // The items of 2024 sum to -800 + 800 = 0, so the difference is -1190 - 0 = -1190. For 2023 it
    // is -500 - (-100) = -400.
    QTest::newRow("balances: the closing is listed, the balances disagree")
        << todas << false << QString() << QStringLiteral("3.1.01")
        << QStringList{QStringLiteral("2024 2024-03-10 #1 3.1.01 f3 o -800.00"),
                       QStringLiteral("2024 2024-12-31 #2 3.1.01 f3 o 800.00"),
                       QStringLiteral("2023 2023-07-01 #4 3.1.01 f3 o -100.00")}
        << -1190.0 << -1190.0 << -500.0 << -400.0;
    // Leaving out the closing removes posting #2, so the items of 2024 sum to -800. The statement
    // now reads the same postings, and both differences become zero.
    QTest::newRow("postings without the closing tie out")
        << todas << true << QString() << QStringLiteral("3.1.01")
        << QStringList{QStringLiteral("2024 2024-03-10 #1 3.1.01 f3 o -800.00"),
                       QStringLiteral("2023 2023-07-01 #4 3.1.01 f3 o -100.00")}
        << -800.0 << 0.0 << -100.0 << 0.0;
    QTest::newRow("a top-level line lists its sub-accounts")
        << todas << true << QString() << QStringLiteral("3")
        << QStringList{QStringLiteral("2024 2024-03-10 #1 3.1.01 f3 o -800.00"),
                       QStringLiteral("2023 2023-07-01 #4 3.1.01 f3 o -100.00")}
        << -800.0 << 0.0 << -100.0 << 0.0;
    // Branch 0 is the head office, shown as f0 in the item. The line asked for is 4, while the
    // item sits in its sub-account 4.1.01; 2023 has no items and a zero amount.
    QTest::newRow("the head office item, head office chosen")
        << todas << true << QString() << QStringLiteral("4")
        << QStringList{QStringLiteral("2024 2024-05-05 #3 4.1.01 f0 o 150.00")} << 150.0 << 0.0 << 0.0 << 0.0;
    // Without branch 0 the 150 disappears from the statement as well as from the list, so the two
    // sides still agree at zero.
    QTest::newRow("the head office item, head office left out")
        << QStringList{QStringLiteral("3")} << true << QString() << QStringLiteral("4.1.01") << QStringList{}
        << 0.0 << 0.0 << 0.0 << 0.0;
    // The balances give 425 and 600 for cost object 20, but no item carries that object. The item
    // sum is zero in both years, and the whole amount shows as the difference.
    QTest::newRow("cost objects chosen: items without one are left out, balances disagree")
        << todas << false << QStringLiteral("20") << QStringLiteral("4.1.01") << QStringList{} << 425.0 << 425.0
        << 600.0 << 600.0;
}

void tst_Ledger::fixtureItemsAndTieOut()
{
    QFETCH(QStringList, filiais);
    QFETCH(bool, desconsidera);
    QFETCH(QString, objetos);
    QFETCH(QString, linha);
    QFETCH(QStringList, esperados);
    QFETCH(double, demonstrativo);
    QFETCH(double, diferenca);
    QFETCH(double, demonstrativoAnterior);
    QFETCH(double, diferencaAnterior);

    // Must come first, because choices() already queries the database for the company list.
    DreFixture fixture;
    IncomeStatement statement;
    statement.run(choices(1, filiais, QStringLiteral("2024"), desconsidera, objetos));
    AccountLedger ledger;
    // The ledger works on the statement as it was last run, so run has to be called on the
    // statement before this.
    const AccountLedgerResult r = ledger.run(statement, linha);
    QCOMPARE(itens(r), esperados);
    // True when the statement took its amounts from balances, false when it summed the postings.
    QCOMPARE(r.saldos, !desconsidera);
    QCOMPARE(r.atual.ano, 2024);
    QCOMPARE(r.anterior.ano, 2023);
    QCOMPARE(r.atual.demonstrativo.toDouble(), demonstrativo);
    QCOMPARE(r.atual.diferenca().toDouble(), diferenca);
    QCOMPARE(r.anterior.demonstrativo.toDouble(), demonstrativoAnterior);
    QCOMPARE(r.anterior.diferenca().toDouble(), diferencaAnterior);
    // The list holds the items of both years together, so the two yearly counts must add up to its
    // length.
    QCOMPARE(r.atual.itens + r.anterior.itens, int(esperados.size()));
    // The words go with a difference only.
    QCOMPARE(AccountLedgerLayout::aviso(r, false).isEmpty(), diferenca == 0);
    if (diferenca != 0 && !desconsidera)
        QCOMPARE(AccountLedgerLayout::aviso(r, false), QStringLiteral("Diferença entre saldos e lançamentos"));

    // The printed report carries the items, the subtotals and the tie-out.
    AccountLedgerLayout layout;
    layout.fill(r);
    QVERIFY(layout.report->generate() >= 1);
    QString texto;
    // Each drawn text ends with a line break, so two neighbouring texts cannot run together into a
    // phrase that was never printed.
    for (const platform::report::Page &page : layout.report->pages())
        for (const platform::report::DrawnText &t : page.texts)
            texto += t.text + QLatin1Char('\n');
    QVERIFY(texto.contains(QStringLiteral("Razão da Conta")));
    QVERIFY(texto.contains(QStringLiteral("Exercício 2024")));
    QVERIFY(texto.contains(QStringLiteral("Exercício 2023")));
    QVERIFY(texto.contains(QStringLiteral("Conferência com o demonstrativo")));
    QCOMPARE(texto.contains(QStringLiteral("Nenhum lançamento no exercício.")),
             r.atual.itens == 0 || r.anterior.itens == 0);
    // The report covers both years, so a difference in either one brings the words, but only when
    // the amounts come from balances.
    QCOMPARE(texto.contains(QStringLiteral("Diferença entre saldos e lançamentos")),
             !desconsidera && (diferenca != 0 || diferencaAnterior != 0));
}

// "3.10" follows "3.1" as text but is its sibling: neither line lists the other's items.
void tst_Ledger::siblingIsNoSubAccount()
{
    DreFixture fixture;
    fixture.exec("INSERT INTO KORVA_FIS.CONTA_CONTABIL VALUES (3100, 1, '3.10', 'Outras receitas', 3110, '04', NULL)");
    // The new item belongs to posting #1 and thereby gets its date, 2024-03-10. The 55 marked 'C'
    // is a credit and comes out as -55.00.
    fixture.exec("INSERT INTO KORVA_FIS.ITEM_LANCAMENTO_CONTABIL VALUES (7, 1, 3100, 10, NULL, 'C', 55)");
    IncomeStatement statement;
    statement.run(choices(1, {QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("5")}, QStringLiteral("2024"),
                          true));
    AccountLedger ledger;
    // A plain prefix comparison would count 3.10 under 3.1 and give -855 instead of -800. The
    // separating dot has to be part of the test.
    const AccountLedgerResult vendas = ledger.run(statement, QStringLiteral("3.1"));
    QCOMPARE(itens(vendas), (QStringList{QStringLiteral("2024 2024-03-10 #1 3.1.01 f3 o -800.00"),
                                         QStringLiteral("2023 2023-07-01 #4 3.1.01 f3 o -100.00")}));
    QVERIFY(vendas.atual.diferenca().isZero());
    const AccountLedgerResult outras = ledger.run(statement, QStringLiteral("3.10"));
    QCOMPARE(itens(outras), QStringList{QStringLiteral("2024 2024-03-10 #1 3.10 f3 o -55.00")});
    QVERIFY(outras.atual.diferenca().isZero());
}

void tst_Ledger::refusesALineTheStatementHasNot()
{
    DreFixture fixture;
    AccountLedger ledger;
    IncomeStatement statement;
    // Before any run there is no line at all.
    QVERIFY_THROWS_EXCEPTION(IncomeStatementRefusal, ledger.run(statement, QStringLiteral("3")));
    statement.run(choices(1, {QStringLiteral("0"), QStringLiteral("3")}, QStringLiteral("2024"), false));
    // None of these may be matched loosely. In particular, 3.1.0 is the beginning of the text
    // 3.1.01 but not a line, and the empty string is the beginning of every classification.
    for (const QString &linha : {QStringLiteral("9.9"), QStringLiteral("1.1"), QStringLiteral("3.1.0"), QString()}) {
        // Written out instead of using the throw macro because the message is compared too, and it
        // has to name the refused line.
        try {
            ledger.run(statement, linha);
            QFAIL(qPrintable(linha + QStringLiteral(" was accepted")));
        } catch (const IncomeStatementRefusal &refusal) {
            QCOMPARE(refusal.message(), AccountLedger::mensagemLinha(linha));
        }
    }
    // The classification as the statement prints it, with its trailing blank, is the line itself.
    QCOMPARE(ledger.run(statement, QStringLiteral("3.1.01 ")).classificacao, QStringLiteral("3.1.01"));
}

// The two rows run the same checks on the two sources of the statement's amounts: stored balances
// and summed postings.
void tst_Ledger::demoEveryLineTiesOut_data()
{
    QTest::addColumn<bool>("desconsidera");
    QTest::newRow("balances") << false;
    QTest::newRow("postings without the closing") << true;
}

// On the demo the balances are the postings summed: every line of both years ties out, on both
// paths. A balance changed by hand shows as a difference of exactly that much on its line and
// every line above it, and nowhere else.
void tst_Ledger::demoEveryLineTiesOut()
{
    QFETCH(bool, desconsidera);
    testserver::AdoptedDemo demo;
    // Built once and kept constant, because the statement is run a second time with the same
    // choices after a balance has been changed.
    const IncomeStatementChoices escolhas = [&] {
        IncomeStatementChoices c = choices(1, {}, QStringLiteral("2025"), desconsidera);
        platform::db::Query Q_Filial;
        // Needs the company code that choices() has just filled in, which is why the branches are
        // first passed empty and set here.
        c.filiais = IncomeStatementAction::filiaisPadrao(Q_Filial, c.empresa.codigo);
        return c;
    }();
    IncomeStatement statement;
    statement.run(escolhas);
    const QList<IncomeStatementLine> lines = statement.result().lines;
    // Keeps the loop below from passing without checking anything on a nearly empty statement. The
    // two counters serve the same purpose for lines with items and for results grouped by account.
    QVERIFY(lines.size() > 10);
    AccountLedger ledger;
    int comItens = 0;
    int porConta = 0;
    for (const IncomeStatementLine &line : lines) {
        const AccountLedgerResult r = ledger.run(statement, line.classificacao);
        QVERIFY2(r.atual.confere() && r.anterior.confere(),
                 qPrintable(QStringLiteral("%1: %2 against %3, %4 against %5")
                                .arg(line.classificacao)
                                .arg(r.atual.demonstrativo.text(), r.atual.lancamentos.text(),
                                     r.anterior.demonstrativo.text(), r.anterior.lancamentos.text())));
        comItens += !r.itens.isEmpty();
        porConta += r.porConta();
        // Grouped by account: each account once a year, its items in date order, the year's sum
        // and count the sum of its accounts'.
        QHash<QString, bool> vistas;
        // Runs on through r.itens across accounts and years and is never reset. The nested loops
        // therefore also prove the order of the list: the chosen year first, then the year before,
        // each in the order of its subtotals.
        qsizetype item = 0;
        for (const AccountLedgerTieOut *t : {&r.atual, &r.anterior}) {
            platform::money::MoneySum soma;
            int itens = 0;
            for (const AccountLedgerSubtotal &conta : r.contas) {
                if (conta.ano != t->ano)
                    continue;
                // The hash creates a missing key as false, and exchange returns that old value
                // while setting it to true. The first visit passes, and a second subtotal for the
                // same year and account fails.
                QVERIFY2(!std::exchange(vistas[QString::number(conta.ano) + conta.classificacao], true),
                         qPrintable(line.classificacao + QStringLiteral(": ") + conta.classificacao));
                platform::money::MoneySum daConta;
                // The subtotal's own count decides how many of the following items belong to it. A
                // wrong count shifts the position, and the comparison of classifications then
                // fails at the next account.
                for (int i = 0; i < conta.itens; ++i, ++item) {
                    const AccountLedgerItem &it = r.itens.at(item);
                    QCOMPARE(it.classificacao, conta.classificacao);
                    QCOMPARE(it.ano, t->ano);
                    // Dates are compared only within one account, since the next account starts
                    // again from its earliest date. Equal dates are allowed.
                    if (i > 0)
                        QVERIFY(r.itens.at(item - 1).data <= it.data);
                    daConta += it.valor;
                }
                QCOMPARE(*daConta.total(), conta.total);
                soma += conta.total;
                itens += conta.itens;
            }
            QCOMPARE(*soma.total(), t->lancamentos);
            QCOMPARE(itens, t->itens);
        }
        // No item may be left over without a subtotal.
        QCOMPARE(item, r.itens.size());
    }
    QVERIFY(comItens > 5);
    QVERIFY(porConta > 0);
    // The rest changes a stored balance, which has no effect when the statement is computed from
    // the postings.
    if (desconsidera)
        return;

    // One balance row of a leaf account gets 12,34 more debit.
    QString folha;
    // Looks for the first line below level 2 that has items in the chosen year and no line beneath
    // it. A leaf is needed so that the changed balance belongs to this very account and carries up
    // to the lines above.
    for (const IncomeStatementLine &line : lines) {
        const AccountLedgerResult r = ledger.run(statement, line.classificacao);
        if (line.nivel > 2 && r.atual.itens > 0) {
            bool temFilhas = false;
            // The added dot keeps a sibling from counting as a child: 3.10 does not start with
            // "3.1.".
            for (const IncomeStatementLine &other : lines)
                temFilhas |= other.classificacao.startsWith(line.classificacao + QLatin1Char('.'));
            if (!temFilhas) {
                folha = line.classificacao;
                break;
            }
        }
    }
    QVERIFY(!folha.isEmpty());
    {
        // The block ends the query's life before the statement reads the balances again.
        QSqlQuery q(demo.connection());
        // Picks the earliest balance date from 2025 on that has a row with a branch. The outer
        // condition names only account and date, so more than one row may change. The
        // classification appears twice in the text and is therefore bound twice.
        const QString sql = demo.server().sql(QStringLiteral(
            "UPDATE KORVA_FIS.SALDO_CONTA SET TOTAL_DEBITO = TOTAL_DEBITO + 12.34 "
            "WHERE CODIGO_CONTA_CONTABIL = (SELECT CODIGO_CONTA_CONTABIL FROM KORVA_FIS.CONTA_CONTABIL "
            "WHERE CODIGO_EMPRESA = 1 AND CLASSIFICACAO = ?) AND DATA = (SELECT MIN(DATA) FROM "
            "KORVA_FIS.SALDO_CONTA WHERE DATA >= '2025-01-01' AND ID_FILIAL IS NOT NULL AND "
            "CODIGO_CONTA_CONTABIL = (SELECT CODIGO_CONTA_CONTABIL FROM KORVA_FIS.CONTA_CONTABIL "
            "WHERE CODIGO_EMPRESA = 1 AND CLASSIFICACAO = ?))"));
        QVERIFY(q.prepare(sql));
        q.addBindValue(folha);
        q.addBindValue(folha);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QVERIFY(q.numRowsAffected() >= 1);
    }
    // The statement has to run again to pick up the changed balance; its earlier result still
    // holds the old amounts.
    statement.run(escolhas);
    for (const IncomeStatementLine &line : statement.result().lines) {
        const AccountLedgerResult r = ledger.run(statement, line.classificacao);
        // The comparison runs the other way round here: the leaf must start with the line. For a
        // leaf 3.1.01 this holds for 3.1.01, 3.1 and 3, but not for 3.2.
        const bool acima = folha == line.classificacao || folha.startsWith(line.classificacao + QLatin1Char('.'));
        // The changed row is dated 2025 or later, so the year before must still agree on every
        // line.
        QVERIFY(r.anterior.confere());
        if (!acima) {
            QVERIFY2(r.atual.confere(), qPrintable(line.classificacao));
            continue;
        }
        // Debit counts as positive, so extra debit in the balances raises the statement above the
        // sum of its items.
        QVERIFY2(r.atual.diferenca().isPositive(), qPrintable(line.classificacao));
        // Each changed row adds 1234 cents, so one row gives 1234 and two rows give 2468. The
        // remainder is zero in both cases.
        QVERIFY(r.atual.diferenca().cents() % 1234 == 0);
        QCOMPARE(AccountLedgerLayout::aviso(r, false), AccountLedgerResult::mensagemDiferenca());
    }
}

// The drill-down reads its line's items, not every item of the two years: each of the line's
// accounts reads its own items from the covering (account, posting, ...) index, and each item its
// posting by key.
void tst_Ledger::sqliteReadsTheLinesItems()
{
    if (testserver::currentServer() != testserver::ServerKind::SQLite)
        QSKIP("the join order is SQLite's; PostgreSQL plans by its statistics (LedgerParityTest)");
    testserver::AdoptedDemo demo;
    QString text = platform::db::statementText(QStringLiteral("RelDemonstrativoResultadoAnual_Razao"),
                                               platform::db::Dialect::SQLite);
    // The values are written into the text so that the statement can be explained without binding
    // parameters.
    const QList<QPair<QString, QString>> literals{
        {QStringLiteral(":P_CODIGO_EMPRESA"), QStringLiteral("'1'")},
        {QStringLiteral(":ano_ant"), QStringLiteral("2024")},
        {QStringLiteral(":ano"), QStringLiteral("2025")},
        {QStringLiteral(":TODOS_OBJ_CUSTO"), QStringLiteral("1")},
        {QStringLiteral(":DESCONSIDERA_ENCERRAMENTO"), QStringLiteral("0")},
        {QStringLiteral(":INCLUIR_FILHOS"), QStringLiteral("'S'")},
        {QStringLiteral(":VISUALIZA_MATRIZ"), QStringLiteral("1")},
        {QStringLiteral(":CONTA_RESULTADO"), QStringLiteral("'N'")},
        {QStringLiteral(":CLASSIFICACAO"), QStringLiteral("'3'")}};
    // The word boundary keeps :ano from matching the start of :ano_ant, because the underscore
    // counts as a word character. The names are escaped so they are matched literally.
    for (const auto &[name, value] : literals)
        text.replace(QRegularExpression(QRegularExpression::escape(name) + QStringLiteral("\\b")), value);
    QSqlQuery analyze(demo.connection());
    // Must run before the explain, since SQLite chooses its plan from the statistics gathered
    // here.
    QVERIFY(analyze.exec(QStringLiteral("ANALYZE KORVA_FIS")));
    QSqlQuery explain(demo.connection());
    QVERIFY2(explain.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + text), qPrintable(explain.lastError().text()));
    QStringList plan;
    // The fourth column of EXPLAIN QUERY PLAN holds the readable description of a step.
    while (explain.next())
        plan << explain.value(3).toString();
    // The scan of A has to be the outer loop, with the item lookup inside it and the posting
    // lookup innermost. The positions in the plan show that nesting.
    const qsizetype accounts = plan.indexOf(QRegularExpression(QStringLiteral("^SCAN A$")));
    const qsizetype items = plan.indexOf(QStringLiteral(
        "SEARCH I USING COVERING INDEX ITEM_LANCAMENTO_CONTA (CODIGO_CONTA_CONTABIL=?)"));
    // An sqlite_autoindex is the index SQLite creates by itself for a key constraint. Using it
    // here means that one posting is fetched for each item instead of scanning the table.
    const qsizetype postings = plan.indexOf(QRegularExpression(
        QStringLiteral("^SEARCH L USING INDEX sqlite_autoindex_LANCAMENTO_CONTABIL_1 \\(ID_LANCAMENTO_CONTABIL=\\?\\)$")));
    // A step that is not found has position -1. Testing the first position against zero and the
    // others against the one before rules that out for all three.
    QVERIFY2(accounts >= 0 && items > accounts && postings > items, qPrintable(plan.join(QLatin1Char('\n'))));
}

void tst_Ledger::batchWritesTheLedger()
{
    DreFixture fixture;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("razao.pdf"));
    const QString xlsx = dir.filePath(QStringLiteral("razao.xlsx"));
    const BatchRun run = runBatch(fixture, {QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--year"),
                                            QStringLiteral("2024"), QStringLiteral("--razao"),
                                            QStringLiteral("3.1.01"), QStringLiteral("--out"), pdf,
                                            QStringLiteral("--xlsx"), xlsx});
    // A difference is a warning and not a failure: the status is 0 although a message goes to
    // standard error.
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // The fixture's -1190 is printed as 1.190,00 C, the C standing for credit. A zero amount has
    // neither side and is printed as 0,00 0.
    QVERIFY(run.out.contains(QStringLiteral("Conferência 2024 da conta 3.1.01: demonstrativo 1.190,00 C, "
                                            "lançamentos 0,00 0, diferença 1.190,00 C")));
    QVERIFY(run.out.contains(QStringLiteral("Conferência 2023 da conta 3.1.01")));
    QVERIFY(run.err.contains(QStringLiteral("Diferença entre saldos e lançamentos em 2024 na conta 3.1.01: "
                                            "1.190,00 C.")));
    QVERIFY(QFileInfo::exists(pdf));
    const QString text = pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("Razão da Conta")));
    QVERIFY(text.contains(QStringLiteral("3.1.01 - Vendas")));
    QVERIFY(text.contains(QStringLiteral("Página 1 de 1")));
    QVERIFY(text.contains(QStringLiteral("Diferença entre saldos e lançamentos")));
    // The workbook is inspected only where the reader is available; the checks on the PDF and the
    // output hold everywhere.
    if (XlsxReader::available()) {
        XlsxReader book(xlsx);
        QVERIFY2(book.ok(), qPrintable(book.error()));
        QCOMPARE(book.sheetNames(),
                 (QStringList{QStringLiteral("Razão"), QStringLiteral("Conferência"), QStringLiteral("Parâmetros")}));
        // Row 2 holds the first item, the sale of -800. The cell is read as a signed number, not
        // as text with a credit mark.
        QCOMPARE(book.cell(QStringLiteral("Razão"), QStringLiteral("I2")).value(QStringLiteral("value")).toDouble(),
                 -800.0);
        // The difference is stored as a formula over the two amounts beside it, so it follows them
        // when the sheet is edited. Rounding to two places removes floating point remains.
        QCOMPARE(book.cell(QStringLiteral("Conferência"), QStringLiteral("D2")).value(QStringLiteral("value")).toString(),
                 QStringLiteral("=ROUND(B2-C2,2)"));
        QCOMPARE(book.cell(QStringLiteral("Conferência"), QStringLiteral("E2")).value(QStringLiteral("value")).toString(),
                 QStringLiteral("Diferença entre saldos e lançamentos"));
    }

    // Without the closing the same line ties out: nothing on standard error.
    const BatchRun tie = runBatch(fixture, {QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--year"),
                                            QStringLiteral("2024"), QStringLiteral("--desconsidera-encerramento"),
                                            QStringLiteral("--razao"), QStringLiteral("3.1.01"),
                                            QStringLiteral("--out"), pdf});
    // The PDF path is the one from the first run, so this run writes over an existing file.
    QVERIFY2(tie.status == 0, qPrintable(tie.err));
    QVERIFY(tie.out.contains(QStringLiteral("diferença 0,00 0")));
    QVERIFY2(!tie.err.contains(QStringLiteral("Diferença")), qPrintable(tie.err));
}

void tst_Ledger::batchRefusesAnUnknownLine()
{
    DreFixture fixture;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("razao.pdf"));
    const BatchRun run = runBatch(fixture, {QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--year"),
                                            QStringLiteral("2024"), QStringLiteral("--razao"), QStringLiteral("9.9"),
                                            QStringLiteral("--out"), pdf});
    // The exit status separates two kinds of refusal: 3 for a classification that the statement
    // does not have, and 2 for a command line that cannot be accepted.
    QCOMPARE(run.status, 3);
    QCOMPARE(run.err.trimmed(), AccountLedger::mensagemLinha(QStringLiteral("9.9")));
    // A refused run must not leave a file behind that could be taken for a report.
    QVERIFY(!QFileInfo::exists(pdf));
    const BatchRun empty = runBatch(fixture, {QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--year"),
                                              QStringLiteral("2024"), QStringLiteral("--razao"), QStringLiteral(" "),
                                              QStringLiteral("--out"), pdf});
    // A blank value is refused as a usage error and is not looked up as a line.
    QCOMPARE(empty.status, 2);
    // The drill-down replaces the statement: the statement's own sections do not go with it.
    for (const char *other : {"--analise", "--conciliacao"}) {
        const BatchRun both = runBatch(fixture, {QStringLiteral("--company"), QStringLiteral("1"),
                                                 QStringLiteral("--year"), QStringLiteral("2024"),
                                                 QStringLiteral("--razao"), QStringLiteral("3.1"),
                                                 QString::fromLatin1(other), QStringLiteral("--out"), pdf});
        QCOMPARE(both.status, 2);
        // The message has to name the option that clashes, so the user knows which one to drop.
        QVERIFY2(both.err.contains(QString::fromLatin1(other)), qPrintable(both.err));
        QVERIFY(!QFileInfo::exists(pdf));
    }
}

int main(int argc, char *argv[])
{
    // A GUI application object is needed because the tests lay out pages and write a PDF, which
    // uses fonts. It is created once and shared by all server rounds.
    QGuiApplication app(argc, argv);
    // The lambda runs the whole class for one server, with a new test object each time so that no
    // state carries over. It returns the result of qExec, which is 0 when all tests passed, and
    // the value from forEachServer becomes the exit status.
    return testserver::forEachServer([&] {
        tst_Ledger test;
        return QTest::qExec(&test, argc, argv);
    });
}
#include "tst_ledger.moc"
