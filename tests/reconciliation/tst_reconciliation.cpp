// "Conciliação do resultado": on the hand-made fixture (DreFixture.cpp) every line of each choice
// to the cent, worked out by hand; on the demo, the remainder equal to the statement's
// "Resultado" in both years under every choice; the broken identity (a result account outside
// every top-level account) printed with its difference and failing the batch with status 4; the
// section printed only when switched on; the workbook's sheet "Conciliação".
#include "export/XlsxReader.h"
#include "support/PdfText.h"
#include "support/PageText.h"
#include "forms/controls/NumEdit.h"
#include "forms/print/U_Preview.h"
#include "platform/app/Application.h"
#include "platform/report/viewer/ReportViewer.h"
#include "reports/form/U_RelDemonstrativoResultadoAnual.h"
#include "report_query/BatchRun.h"
#include "report_query/DreFixture.h"
#include "support/DemoServer.h"

#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports/core/IncomeStatement.h"
#include "reports/core/IncomeStatementAction.h"
#include "reports/core/IncomeStatementChoices.h"
#include "reports/core/IncomeStatementAnalysis.h"
#include "reports/core/IncomeStatementAnalysisLayout.h"
#include "reports/core/IncomeStatementLayout.h"
#include "reports/core/ResultReconciliationNames.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Amounts = ReconciliationAmounts;
using Linha = ResultReconciliation::Linha;

/// Company 1 of the fixture, as its company list gives it.
EmpresaEscolhida alfa()
{
    EmpresaEscolhida e;
    e.codigo = 1;
    e.codigoTexto = QStringLiteral("1");
    e.empresa = QStringLiteral("01 - Alfa Comércio Ltda");
    e.razaoSocial = QStringLiteral("Alfa Comércio Ltda");
    return e;
}

/// A company of the demo, from its company list.
EmpresaEscolhida demoEmpresa(int code)
{
    platform::db::Query q;
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Empresa"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        if (q.fieldByName(QStringLiteral("Código")).asFloat() == code)
            return EmpresaEscolhida::fromQuery(q);
    return {};
}

/// The choices of one case, as the batch options spell them.
struct Escolhas
{
    QStringList filiais;
    QString objetos = {}; ///< one code per line
    bool encerramento = false;
    bool filhos = true;
    bool resultado = false;
};

IncomeStatementChoices choices(const EmpresaEscolhida &empresa, const QString &ano, const Escolhas &e)
{
    IncomeStatementChoices c;
    c.empresa = empresa;
    c.filiais = e.filiais;
    c.objetosTexto = e.objetos;
    c.anoTexto = ano;
    c.desconsiderarEncerramento = e.encerramento;
    c.somenteResultado = e.resultado;
    c.escolheObjetosFilhos(e.filhos);
    return c;
}

/// The lines taken away, "Linha=atual/anterior" in cents, in the order printed.
QStringList retiradas(const ResultReconciliation &r)
{
    QStringList lines;
    for (const ResultReconciliation::Retirada &retirada : r.retiradas)
        lines << QStringLiteral("%1=%2/%3")
                     .arg(int(retirada.linha))
                     .arg(retirada.valor.atual)
                     .arg(retirada.valor.anterior);
    return lines;
}

QString linha(Linha l, std::int64_t atual, std::int64_t anterior)
{
    return QStringLiteral("%1=%2/%3").arg(int(l)).arg(atual).arg(anterior);
}

using testpages::pageText;

using testpdf::pdfText;

/// A result account whose classification has no top-level account ("6.1" without "6"), with a
/// 2024 balance of 77,00 debit in branch 3: every line of the reconciliation sees it, the
/// statement's roll-up does not.
void contaSemTopo(DreFixture &fixture, const QString &date = QStringLiteral("2024-07-31"))
{
    fixture.exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL VALUES (610, 1, '6.1', 'Sem topo', 61, '04', NULL)"));
    fixture.exec(
        QStringLiteral("INSERT INTO KORVA_FIS.SALDO_CONTA VALUES (610, '%1 00:00:00', 10, NULL, 77, 0)").arg(date));
}

} // namespace

Q_DECLARE_METATYPE(Escolhas)
Q_DECLARE_METATYPE(ReconciliationAmounts)

class tst_Reconciliation : public QObject
{
    Q_OBJECT

private slots:
    void fixtureLines_data();
    void fixtureLines();
    void namesOfWhatWasLeftOut_data();
    void namesOfWhatWasLeftOut();
    void namesCutReadably_data();
    void namesCutReadably();
    void namesInThePdfTheWorkbookAndTheAnalysis();
    void demoRemainderIsResultado_data();
    void demoRemainderIsResultado();
    void brokenIdentity_data();
    void brokenIdentity();
    void sectionOnlyWhenAsked();
    void previewSwitch();
    void formOffersTheSwitch();
    void batchSectionAndStatus();
    void workbookSheet();
    void closedYearSaysSoUnderTheHeader_data();
    void closedYearSaysSoUnderTheHeader();
    void formHintsAClosedYear();
};

// Figures worked out by hand from DreFixture.cpp (company 1, 2024 against 2023; cents). Balances
// of the year: 2024 -1115,00 (the noon and 2025 rows outside the period), 2023 60,00. Postings:
// 2024 150,00 (closing 800,00 included), 2023 -100,00.
void tst_Reconciliation::fixtureLines_data()
{
    QTest::addColumn<Escolhas>("escolhas");
    QTest::addColumn<qint64>("movimentoAtual");
    QTest::addColumn<qint64>("movimentoAnterior");
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<qint64>("restanteAtual");
    QTest::addColumn<qint64>("restanteAnterior");

    const QStringList matrizE3{QStringLiteral("0"), QStringLiteral("3")};
    // Branch 5 (id 11) is not chosen: 3.1.02 -300 in 2024, 4.1.01 +600 in 2023.
    QTest::newRow("head office and branch 3")
        << Escolhas{matrizE3} << qint64(-111500) << qint64(6000)
        << QStringList{linha(Linha::Filiais, -30000, 60000), linha(Linha::Matriz, 0, 0),
                       linha(Linha::ObjetosCusto, 0, 0)}
        << qint64(-81500) << qint64(-54000);
    // Without the head office its rows without a branch go: 3.1.01 -200 (2024), 3.2.01 -40 (2023).
    QTest::newRow("branch 3 alone: the head-office rule")
        << Escolhas{{QStringLiteral("3")}} << qint64(-111500) << qint64(6000)
        << QStringList{linha(Linha::Filiais, -30000, 60000), linha(Linha::Matriz, -20000, -4000),
                       linha(Linha::ObjetosCusto, 0, 0)}
        << qint64(-61500) << qint64(-50000);
    // Cost object 20 with 21 and 22: rows without one, or with 30, go.
    QTest::newRow("cost object 20 with its descendants")
        << Escolhas{matrizE3, QStringLiteral("20")} << qint64(-111500) << qint64(6000)
        << QStringList{linha(Linha::Filiais, -30000, 60000), linha(Linha::Matriz, 0, 0),
                       linha(Linha::ObjetosCusto, -119000, -50000)}
        << qint64(37500) << qint64(-4000);
    QTest::newRow("cost object 20 alone")
        << Escolhas{matrizE3, QStringLiteral("20"), false, false} << qint64(-111500) << qint64(6000)
        << QStringList{linha(Linha::Filiais, -30000, 60000), linha(Linha::Matriz, 0, 0),
                       linha(Linha::ObjetosCusto, -121500, -54000)}
        << qint64(40000) << qint64(0);
    // 3.2.01 is in group 05.
    QTest::newRow("result group alone")
        << Escolhas{matrizE3, {}, false, true, true} << qint64(-111500) << qint64(6000)
        << QStringList{linha(Linha::Filiais, -30000, 60000), linha(Linha::Matriz, 0, 0),
                       linha(Linha::ObjetosCusto, 0, 0), linha(Linha::GrupoContas, -5000, -4000)}
        << qint64(-76500) << qint64(-50000);
    // From the postings: the 2024 closing (3.1.01 D 800) goes first.
    QTest::newRow("closing left out")
        << Escolhas{matrizE3, {}, true} << qint64(15000) << qint64(-10000)
        << QStringList{linha(Linha::Encerramento, 80000, 0), linha(Linha::Filiais, 0, 0),
                       linha(Linha::Matriz, 0, 0), linha(Linha::ObjetosCusto, 0, 0)}
        << qint64(-65000) << qint64(-10000);
    // Every choice at once: the posting 4.1.01 D 150 has no branch and no cost object.
    QTest::newRow("closing, branch 3 alone, cost object 30, result group")
        << Escolhas{{QStringLiteral("3")}, QStringLiteral("30"), true, true, true} << qint64(15000)
        << qint64(-10000)
        << QStringList{linha(Linha::Encerramento, 80000, 0), linha(Linha::Filiais, 0, 0),
                       linha(Linha::Matriz, 15000, 0), linha(Linha::ObjetosCusto, -80000, -10000),
                       linha(Linha::GrupoContas, 0, 0)}
        << qint64(0) << qint64(0);
}

void tst_Reconciliation::fixtureLines()
{
    QFETCH(Escolhas, escolhas);
    QFETCH(qint64, movimentoAtual);
    QFETCH(qint64, movimentoAnterior);
    QFETCH(QStringList, linhas);
    QFETCH(qint64, restanteAtual);
    QFETCH(qint64, restanteAnterior);
    DreFixture fixture;
    IncomeStatement statement;
    statement.setConciliacao(true);
    const IncomeStatementResult &result = statement.run(choices(alfa(), QStringLiteral("2024"), escolhas));
    QVERIFY(result.conciliacao.has_value());
    const ResultReconciliation &r = *result.conciliacao;
    QCOMPARE(r.lancamentos, escolhas.encerramento);
    QCOMPARE(r.movimento, (Amounts{movimentoAtual, movimentoAnterior}));
    QCOMPARE(retiradas(r), linhas);
    QCOMPARE(r.restante(), (Amounts{restanteAtual, restanteAnterior}));
    // The statement's own "Resultado", against the figures worked out for the fixture.
    QCOMPARE((Amounts{result.totalAtual.cents(), result.totalAnterior.cents()}),
             (Amounts{restanteAtual, restanteAnterior}));
    QCOMPARE(r.resultado, (Amounts{restanteAtual, restanteAnterior}));
    QVERIFY2(r.confere(), qPrintable(r.mensagemDivergencia(2024)));
    // Balances less postings, whatever the choices: -1115 - 150 and 60 - (-100).
    QCOMPARE(r.saldosMenosLancamentos, std::optional<Amounts>{});
    ResultReconciliation impressa = r;
    impressa.lerSaldosLancamentos(result.parametros);
    QCOMPARE(impressa.saldosMenosLancamentos, (std::optional<Amounts>{Amounts{-126500, 16000}}));
}

// The branches and cost objects a line took away, by name, from the company's lists: branch 5
// (Alfa Filial Sul) is the one active branch of company 1 left out of "0, 3" (7 is inactive);
// without a branch line every row goes, the head office's too; the cost objects after the rows
// without one, or, with the descendants included, the rule. A line that took nothing names none.
void tst_Reconciliation::namesOfWhatWasLeftOut_data()
{
    QTest::addColumn<Escolhas>("escolhas");
    QTest::addColumn<QStringList>("filiais");
    QTest::addColumn<QStringList>("objetos");
    const QStringList matrizE3{QStringLiteral("0"), QStringLiteral("3")};
    const QStringList sul{QStringLiteral("5 – Alfa Filial Sul")};
    const QString sem = QStringLiteral("sem objeto de custo");
    QTest::newRow("head office and branch 3") << Escolhas{matrizE3} << sul << QStringList();
    QTest::newRow("branch 3 alone: the head office is no line of its") << Escolhas{{QStringLiteral("3")}} << sul
                                                                        << QStringList();
    QTest::newRow("no branch: every one, the head office too")
        << Escolhas{{}} << QStringList{QStringLiteral("0 – Matriz"), QStringLiteral("3 – Alfa Filial Norte"), sul[0]}
        << QStringList();
    QTest::newRow("cost object 20 with its descendants")
        << Escolhas{matrizE3, QStringLiteral("20")} << sul
        << QStringList{sem, QStringLiteral("todos fora de 20 – Loja e seus filhos")};
    QTest::newRow("cost object 20 alone")
        << Escolhas{matrizE3, QStringLiteral("20"), false, false} << sul
        << QStringList{sem, QStringLiteral("21 – Loja centro"), QStringLiteral("22 – Caixa centro"),
                       QStringLiteral("30 – Fábrica")};
    QTest::newRow("closing left out: nothing taken, nothing named")
        << Escolhas{matrizE3, {}, true} << QStringList() << QStringList();
}

void tst_Reconciliation::namesOfWhatWasLeftOut()
{
    QFETCH(Escolhas, escolhas);
    QFETCH(QStringList, filiais);
    QFETCH(QStringList, objetos);
    DreFixture fixture;
    IncomeStatement statement;
    statement.setConciliacao(true);
    const IncomeStatementResult &result = statement.run(choices(alfa(), QStringLiteral("2024"), escolhas));
    QMap<Linha, QStringList> nomes;
    for (const ResultReconciliation::Retirada &retirada : result.conciliacao->retiradas)
        nomes.insert(retirada.linha, retirada.nomes);
    QCOMPARE(nomes.value(Linha::Filiais), filiais);
    QCOMPARE(nomes.value(Linha::ObjetosCusto), objetos);
    QCOMPARE(nomes.value(Linha::Matriz), QStringList());
}

void tst_Reconciliation::namesCutReadably_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << 1 << "F1";
    QTest::newRow("two") << 2 << "F1 e F2";
    QTest::newRow("three, the limit") << 3 << "F1, F2 e F3";
    QTest::newRow("four") << 4 << "F1, F2, F3 e mais 1";
    QTest::newRow("forty") << 40 << "F1, F2, F3 e mais 37";
}

void tst_Reconciliation::namesCutReadably()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QStringList nomes;
    for (int i = 1; i <= count; ++i)
        nomes << QStringLiteral("F%1").arg(i);
    QCOMPARE(ResultReconciliationNames::resumo(nomes, 3), text);
    ResultReconciliation::Retirada retirada{Linha::Filiais, {100, 0}, nomes};
    QCOMPARE(retirada.descricaoComNomes(3), QStringLiteral("(−) Filiais não escolhidas: ") + text);
    retirada.nomes.clear();
    QCOMPARE(retirada.descricaoComNomes(3), QStringLiteral("(−) Filiais não escolhidas"));
}

// The batch with branches and cost objects left out: the PDF names them on their lines (the cost
// objects cut after three), the workbook beside them (in full), and each year's "Confere" on the
// row that says so; with --analise the analysis carries the section too.
void tst_Reconciliation::namesInThePdfTheWorkbookAndTheAnalysis()
{
    DreFixture fixture;
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("dre.pdf"));
    const QString xlsx = out.filePath(QStringLiteral("dre.xlsx"));
    const QStringList run{"--company", "1", "--year", "2024", "--branches", "0,3", "--cost-objects", "20",
                          "--sem-filhos", "--conciliacao"};
    const BatchRun statement = runBatch(fixture, run + QStringList{"--out", pdf, "--xlsx", xlsx});
    QCOMPARE(statement.err, QString());
    QCOMPARE(statement.status, 0);
    const QString filiais = QStringLiteral("(−) Filiais não escolhidas: 5 – Alfa Filial Sul");
    const QString objetos = QStringLiteral("(−) Objetos de custo não escolhidos: sem objeto de custo, "
                                           "21 – Loja centro, 22 – Caixa centro e mais 1");
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(filiais), qPrintable(text.right(1500)));
    QVERIFY2(text.contains(objetos), qPrintable(text.right(1500)));

    const QString analise = out.filePath(QStringLiteral("analise.pdf"));
    QCOMPARE(runBatch(fixture, run + QStringList{"--analise", "--out", analise}).status, 0);
    const QString analysisText = pdfText(analise);
    QVERIFY(analysisText.contains(ResultReconciliation::titulo()));
    QVERIFY2(analysisText.contains(filiais), qPrintable(analysisText.right(1500)));
    QVERIFY(analysisText.contains(objetos));
    QVERIFY(analysisText.contains(QStringLiteral("confere com o resultado")));

    if (!XlsxReader::available())
        QSKIP("python3-openpyxl is not installed");
    const XlsxReader book(xlsx);
    QVERIFY2(book.ok(), qPrintable(book.error()));
    const auto value = [&](const QString &ref) {
        const QJsonObject c = book.cell(QStringLiteral("Conciliação"), ref);
        return c.value(QStringLiteral("type")).toString() == QLatin1String("f") ? c.value(QStringLiteral("cached"))
                                                                               : c.value(QStringLiteral("value"));
    };
    QCOMPARE(value(QStringLiteral("A3")).toString(), QStringLiteral("(−) Filiais não escolhidas"));
    QCOMPARE(value(QStringLiteral("D1")).toString(), QStringLiteral("Retirados"));
    QCOMPARE(value(QStringLiteral("D3")).toString(), QStringLiteral("5 – Alfa Filial Sul"));
    QCOMPARE(value(QStringLiteral("D4")).toString(), QString());
    QCOMPARE(value(QStringLiteral("D5")).toString(),
             QStringLiteral("sem objeto de custo, 21 – Loja centro, 22 – Caixa centro e 30 – Fábrica"));
    QCOMPARE(value(QStringLiteral("A9")).toString(), QStringLiteral("Confere com o Resultado"));
    QCOMPARE(value(QStringLiteral("B9")).toString(), QStringLiteral("Confere"));
    QCOMPARE(value(QStringLiteral("C9")).toString(), QStringLiteral("Confere"));
    QCOMPARE(book.cell(QStringLiteral("Conciliação"), QStringLiteral("B9")).value(QStringLiteral("value")).toString(),
             QStringLiteral("=IF(ROUND(B8,2)=0,\"Confere\",\"Não confere\")"));
}

// On the demo (November 2025: 2024 closed, 2025 open), every choice: the remainder is the
// statement's "Resultado" to the cent in both years, and the choice's own line takes something.
void tst_Reconciliation::demoRemainderIsResultado_data()
{
    QTest::addColumn<Escolhas>("escolhas");
    QTest::addColumn<int>("linha"); // the line that must take something away; -1: none
    QTest::addColumn<bool>("anterior"); // ... in the year before rather than this one

    QTest::newRow("default branches") << Escolhas{} << -1 << false;
    QTest::newRow("closing left out") << Escolhas{{}, {}, true} << int(Linha::Encerramento) << true;
    QTest::newRow("branch 1 alone") << Escolhas{{QStringLiteral("1")}} << int(Linha::Filiais) << false;
    QTest::newRow("branches 1 and 2, no head office: its rule")
        << Escolhas{{QStringLiteral("1"), QStringLiteral("2")}} << int(Linha::Matriz) << false;
    QTest::newRow("cost objects 11 and 2 with descendants")
        << Escolhas{{}, QStringLiteral("11\n2")} << int(Linha::ObjetosCusto) << false;
    QTest::newRow("cost objects 11 and 2 alone")
        << Escolhas{{}, QStringLiteral("11\n2"), false, false} << int(Linha::ObjetosCusto) << false;
    QTest::newRow("result group alone") << Escolhas{{}, {}, false, true, true} << int(Linha::GrupoContas) << false;
    QTest::newRow("every choice")
        << Escolhas{{QStringLiteral("1")}, QStringLiteral("1"), true, true, true} << int(Linha::Encerramento)
        << true;
}

void tst_Reconciliation::demoRemainderIsResultado()
{
    QFETCH(Escolhas, escolhas);
    QFETCH(int, linha);
    QFETCH(bool, anterior);
    testserver::AdoptedDemo demo;
    if (escolhas.filiais.isEmpty()) {
        platform::db::Query Q_Filial;
        escolhas.filiais = IncomeStatementAction::filiaisPadrao(Q_Filial, 1);
    }
    IncomeStatement statement;
    statement.setConciliacao(true);
    const IncomeStatementResult &result = statement.run(choices(demoEmpresa(1), QStringLiteral("2025"), escolhas));
    const ResultReconciliation &r = *result.conciliacao;
    QVERIFY2(r.confere(), qPrintable(r.mensagemDivergencia(2025)));
    QVERIFY(r.resultado.atual != 0);
    if (linha < 0)
        return;
    bool found = false;
    for (const ResultReconciliation::Retirada &retirada : r.retiradas)
        if (int(retirada.linha) == linha) {
            found = true;
            QVERIFY2((anterior ? retirada.valor.anterior : retirada.valor.atual) != 0,
                     qPrintable(retirada.descricao()));
        }
    QVERIFY(found);
}

// A result account the roll-up misses: the remainder keeps it, "Resultado" does not, and the
// difference is its amount, in its year alone.
void tst_Reconciliation::brokenIdentity_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<Amounts>("diferenca");
    QTest::addColumn<QString>("message");
    QTest::newRow("this year") << "2024-07-31" << Amounts{7700, 0}
                               << "A conciliação do resultado não confere (2024: restante -738,00, Resultado "
                                  "-815,00, diferença 77,00).";
    QTest::newRow("the year before only") << "2023-07-31" << Amounts{0, 7700} << "(2023: ";
}

void tst_Reconciliation::brokenIdentity()
{
    QFETCH(QString, date);
    QFETCH(Amounts, diferenca);
    QFETCH(QString, message);
    DreFixture fixture;
    contaSemTopo(fixture, date);
    IncomeStatement statement;
    statement.setConciliacao(true);
    const IncomeStatementResult &result =
        statement.run(choices(alfa(), QStringLiteral("2024"), Escolhas{{QStringLiteral("0"), QStringLiteral("3")}}));
    const ResultReconciliation &r = *result.conciliacao;
    QVERIFY(!r.confere());
    QCOMPARE(r.diferenca(), diferenca);
    QCOMPARE(r.situacao(), QStringLiteral("Não confere com o Resultado"));
    QVERIFY2(r.mensagemDivergencia(2024).contains(message), qPrintable(r.mensagemDivergencia(2024)));
}

// Off by default: the run reads no reconciliation and the pages are the statement's as before;
// switched on, the section follows "Resultado" with the figures of the run, read then, and laid
// out again when switched; a run with the section on reads them itself.
void tst_Reconciliation::sectionOnlyWhenAsked()
{
    DreFixture fixture;
    IncomeStatement statement;
    const IncomeStatementChoices escolhas =
        choices(alfa(), QStringLiteral("2024"), Escolhas{{QStringLiteral("0"), QStringLiteral("3")}});
    QVERIFY(!statement.run(escolhas).conciliacao);
    platform::report::Report &report = statement.report();
    QVERIFY(!statement.imprimirConciliacao());
    QVERIFY(!statement.result().conciliacao); // the run did not read it
    report.generate();
    const QString before = pageText(report);
    QVERIFY(before.contains(QStringLiteral("Resultado")));
    QVERIFY(!before.contains(ResultReconciliation::titulo()));

    statement.setImprimirConciliacao(true); // the run already made reads it now
    QVERIFY(statement.result().conciliacao);
    report.generate();
    const QString with = pageText(report);
    for (const QString &text :
         {ResultReconciliation::titulo(), QStringLiteral("Movimento das contas de resultado (saldos)"),
          QStringLiteral("(−) Filiais não escolhidas"), QStringLiteral("(=) Restante"),
          QStringLiteral("Diferença (restante menos Resultado): confere com o resultado"),
          QStringLiteral("1.115,00"), QStringLiteral("815,00"), QStringLiteral("1.265,00")})
        QVERIFY2(with.contains(text), qPrintable(text));
    // Only when the closing is left out and the result group listed alone.
    QVERIFY(!with.contains(ResultReconciliation::descricao(Linha::Encerramento)));
    QVERIFY(!with.contains(QStringLiteral("grupo de resultado")));

    statement.setImprimirConciliacao(false);
    report.generate();
    QCOMPARE(pageText(report), before);

    statement.setImprimirConciliacao(true);
    QVERIFY(statement.run(escolhas).conciliacao);
    report.generate();
    QCOMPARE(pageText(report), with);
}

// A switch in the preview: checked as its caller says, and each change lays the statement out
// again with or without the section.
void tst_Reconciliation::previewSwitch()
{
    DreFixture fixture;
    IncomeStatement statement;
    statement.run(choices(alfa(), QStringLiteral("2024"), Escolhas{{QStringLiteral("0"), QStringLiteral("3")}}));
    platform::report::Report &report = statement.report();
    TF_Preview preview;
    preview.ppViewer1->setReport(&report);
    QVERIFY(preview.callerActions().isEmpty());
    QList<bool> asked;
    PreviewAction conciliacao;
    conciliacao.caption = ResultReconciliation::titulo();
    conciliacao.checkable = true;
    conciliacao.handler = [&](const QString &, bool marcada) {
        asked << marcada;
        statement.setImprimirConciliacao(marcada);
    };
    preview.setActions({conciliacao});
    QAction *ConciliacaoResultado1 = preview.callerAction(ResultReconciliation::titulo());
    QVERIFY(ConciliacaoResultado1);
    QVERIFY(ConciliacaoResultado1->isCheckable());
    QVERIFY(!ConciliacaoResultado1->isChecked());

    ConciliacaoResultado1->trigger();
    QCOMPARE(asked, QList<bool>{true});
    QVERIFY(report.isGenerating() || report.pageCount() > 0);
    report.finishGeneration();
    QVERIFY(pageText(report).contains(ResultReconciliation::titulo()));

    ConciliacaoResultado1->trigger();
    QCOMPARE(asked, (QList<bool>{true, false}));
    report.finishGeneration();
    QVERIFY(pageText(report).contains(QStringLiteral("Resultado")));
    QVERIFY(!pageText(report).contains(ResultReconciliation::titulo()));
}

// The form's preview offers the switch; switched on, the statement on screen gains the section,
// and the switch keeps its state for the next preview of the form.
void tst_Reconciliation::formOffersTheSwitch()
{
    DreFixture fixture;
    QStringList errors;
    platform::app::Application::instance().setExceptionHandler(
        [&](std::exception_ptr error) { errors << platform::app::Application::messageOf(error); });
    fixture.exec(QStringLiteral("SELECT PKG_KORVA_SET_EMPRESA(1)"));
    auto *form = new TF_RelDemonstrativoResultadoAnual;
    form->show();
    QApplication::setActiveWindow(form);
    form->DBLookupComboBox1->setFocus();
    form->MemoFilial->setFocus(); // leaving the company fills the default branches
    bool offered = false, checkedAtFirst = true, checkedAgain = false;
    QString before, after;
    QStringList items;
    QTimer::singleShot(0, [&] {
        QPointer<TF_Preview> preview = qobject_cast<TF_Preview *>(QApplication::activeModalWidget());
        if (!preview)
            return;
        QAction *ConciliacaoResultado1 = preview->callerAction(ResultReconciliation::titulo());
        offered = ConciliacaoResultado1;
        if (!offered) {
            preview->reject();
            return;
        }
        for (QAction *action : preview->PopupMenu1->actions())
            if (!action->isSeparator())
                items << action->text();
        checkedAtFirst = ConciliacaoResultado1->isChecked();
        platform::report::Report *report = preview->ppViewer1->report();
        report->finishGeneration();
        before = pageText(*report);
        ConciliacaoResultado1->trigger();
        report->finishGeneration();
        after = pageText(*report);
        preview->reject();
    });
    form->B_Visualiza->click();
    QTimer::singleShot(0, [&] {
        if (auto *preview = qobject_cast<TF_Preview *>(QApplication::activeModalWidget())) {
            if (QAction *switched = preview->callerAction(ResultReconciliation::titulo()))
                checkedAgain = switched->isChecked();
            preview->reject();
        }
    });
    form->B_Visualiza->click();
    delete form;
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    QVERIFY(offered);
    // The statement's entries, after "Imprime".
    QCOMPARE(items.mid(0, 5), (QStringList{"Imprime", "Exportar planilha", "Análise horizontal e vertical",
                                           "Razão da conta", "Conciliação do resultado"}));
    QVERIFY(!checkedAtFirst);
    QVERIFY(!before.contains(ResultReconciliation::titulo()));
    QVERIFY(after.contains(ResultReconciliation::titulo()));
    QVERIFY(checkedAgain);
}

// The batch: --conciliacao prints the section; a remainder that is not "Resultado" still writes
// the PDF, with its difference, and exits with 4 (one company and many); without the option
// nothing changes.
void tst_Reconciliation::batchSectionAndStatus()
{
    DreFixture fixture;
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("dre.pdf"));
    const QStringList run{"--company", "1", "--year", "2024", "--branches", "0,3", "--out", pdf};

    BatchRun plain = runBatch(fixture, run);
    QCOMPARE(plain.status, 0);
    QVERIFY(!pdfText(pdf).contains(QStringLiteral("Conciliação")));

    BatchRun asked = runBatch(fixture, run + QStringList{"--conciliacao"});
    QCOMPARE(asked.err, QString());
    QCOMPARE(asked.status, 0);
    const QString text = pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("Conciliação do resultado")));
    QVERIFY(text.contains(QStringLiteral("confere com o resultado")));

    contaSemTopo(fixture);
    BatchRun broken = runBatch(fixture, run + QStringList{"--conciliacao"});
    QCOMPARE(broken.status, 4);
    QCOMPARE(broken.err, QStringLiteral("A conciliação do resultado não confere (2024: restante -738,00, "
                                        "Resultado -815,00, diferença 77,00).\n"));
    const QString brokenText = pdfText(pdf);
    QVERIFY(brokenText.contains(QStringLiteral("não confere com o resultado")));
    QVERIFY(brokenText.contains(QStringLiteral("77,00")));

    // The same data without the section is the statement as before, with its workbook too (whose
    // sheet holds the reconciliation all the same).
    QCOMPARE(runBatch(fixture, run).status, 0);
    const BatchRun withWorkbook = runBatch(fixture, run + QStringList{"--xlsx", out.filePath(QStringLiteral("dre.xlsx"))});
    QCOMPARE(withWorkbook.err, QString());
    QCOMPARE(withWorkbook.status, 0);

    // Many companies: the company is written, its status names the difference, the run exits 4.
    QTemporaryDir dir;
    BatchRun many = runBatch(fixture, {"--companies", "1", "--year", "2024", "--branches", "0,3", "--out-dir",
                                       dir.path(), "--jobs", "1", "--conciliacao"});
    QCOMPARE(many.status, 4);
    QVERIFY2(many.err.contains(QStringLiteral("gerado; A conciliação do resultado não confere")), qPrintable(many.err));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("DRE-1-2024.pdf"))));
}

// The sheet "Conciliação" is always there, the remainder and the difference as formulas; the
// informative row only when the section is printed too.
void tst_Reconciliation::workbookSheet()
{
    if (!XlsxReader::available())
        QSKIP("python3-openpyxl is not installed");
    DreFixture fixture;
    QTemporaryDir out;
    const QString xlsx = out.filePath(QStringLiteral("dre.xlsx"));
    QCOMPARE(runBatch(fixture, {"--company", "1", "--year", "2024", "--branches", "3", "--xlsx", xlsx}).status, 0);
    const XlsxReader book(xlsx);
    QVERIFY2(book.ok(), qPrintable(book.error()));
    QCOMPARE(book.sheetNames(),
             (QStringList{QStringLiteral("DRE"), QStringLiteral("Parâmetros"), QStringLiteral("Conciliação")}));
    const auto value = [&](const QString &ref) {
        const QJsonObject c = book.cell(QStringLiteral("Conciliação"), ref);
        return c.value(QStringLiteral("type")).toString() == QLatin1String("f") ? c.value(QStringLiteral("cached"))
                                                                               : c.value(QStringLiteral("value"));
    };
    const QStringList rows{QStringLiteral("Movimento das contas de resultado (saldos)"),
                           QStringLiteral("(−) Filiais não escolhidas"),
                           QStringLiteral("(−) Sem filial, zerado pela regra da matriz"),
                           QStringLiteral("(−) Objetos de custo não escolhidos"),
                           QStringLiteral("(=) Restante"),
                           QStringLiteral("Resultado do demonstrativo"),
                           QStringLiteral("Diferença (restante menos Resultado)"),
                           QStringLiteral("Confere com o Resultado")};
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(value(QStringLiteral("A%1").arg(i + 2)).toString(), rows.at(i));
    // The informative line is read only with the printed section.
    QCOMPARE(value(QStringLiteral("A10")).toString(), QString());
    const QString printed = out.filePath(QStringLiteral("impresso.xlsx"));
    QCOMPARE(runBatch(fixture, {"--company", "1", "--year", "2024", "--branches", "3", "--xlsx", printed,
                                "--conciliacao"})
                 .status,
             0);
    const XlsxReader withSection(printed);
    QVERIFY2(withSection.ok(), qPrintable(withSection.error()));
    const QJsonObject informativo = withSection.cell(QStringLiteral("Conciliação"), QStringLiteral("A10"));
    QCOMPARE(informativo.value(QStringLiteral("value")).toString(),
             QStringLiteral("Saldos menos lançamentos no ano (informativo)"));
    const QList<double> atual{-1115, -300, -200, 0, -615, -615, 0};
    const QList<double> anterior{60, 600, -40, 0, -500, -500, 0};
    for (int i = 0; i < atual.size(); ++i) {
        QCOMPARE(value(QStringLiteral("B%1").arg(i + 2)).toDouble(), atual.at(i));
        QCOMPARE(value(QStringLiteral("C%1").arg(i + 2)).toDouble(), anterior.at(i));
    }
    QCOMPARE(book.cell(QStringLiteral("Conciliação"), QStringLiteral("B6")).value(QStringLiteral("value")).toString(),
             QStringLiteral("=B2-SUM(B3:B5)"));
    // The row that says so carries each year's situation; the lines their names.
    QCOMPARE(value(QStringLiteral("B9")).toString(), QStringLiteral("Confere"));
    QCOMPARE(value(QStringLiteral("C9")).toString(), QStringLiteral("Confere"));
    QCOMPARE(value(QStringLiteral("D3")).toString(), QStringLiteral("5 – Alfa Filial Sul"));
}

// One pass per server: the same test bodies on SQLite and on PostgreSQL.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return testserver::forEachServer([&] {
        tst_Reconciliation test;
        return QTest::qExec(&test, argc, argv);
    });
}
// A closed year counted with its closing postings reads zero on its result lines: the statement
// and the analysis say so once, under the header; with the closing left out, or no year of the
// run closed, nothing is added.
void tst_Reconciliation::closedYearSaysSoUnderTheHeader_data()
{
    QTest::addColumn<QString>("ano");
    QTest::addColumn<bool>("encerramento");
    QTest::addColumn<QString>("aviso");
    const QString resto = QStringLiteral(": os valores incluem o lançamento de encerramento. Marque «Desconsiderar "
                                         "movimento de encerramento do exercício» para ver o resultado antes do "
                                         "encerramento.");
    QTest::newRow("2024 closed, counted") << QStringLiteral("2024") << false
                                          << QStringLiteral("Exercício 2024 encerrado") + resto;
    QTest::newRow("2025 against the closed 2024") << QStringLiteral("2025") << false
                                                  << QStringLiteral("Exercício 2024 encerrado") + resto;
    QTest::newRow("closing left out") << QStringLiteral("2024") << true << QString();
    QTest::newRow("no year closed") << QStringLiteral("2027") << false << QString();
}

void tst_Reconciliation::closedYearSaysSoUnderTheHeader()
{
    QFETCH(QString, ano);
    QFETCH(bool, encerramento);
    QFETCH(QString, aviso);
    DreFixture fixture;
    IncomeStatement statement;
    const IncomeStatementResult &result =
        statement.run(choices(alfa(), ano, Escolhas{{}, {}, encerramento}));
    QCOMPARE(result.avisoEncerramento(), aviso);
    platform::report::Report &report = statement.report();
    report.generate();
    const QString texto = pageText(report);
    // The footer names the user, as the analysis and the drill-down do.
    QVERIFY(!result.header.documento.author.isEmpty());
    QVERIFY(texto.split(QLatin1Char('\n')).contains(result.header.documento.author));
    // The aviso's box wraps it: its words, in order, on the first page.
    const QString juntos = QString(texto).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QCOMPARE(juntos.contains(QStringLiteral("encerrado: os valores incluem")), !aviso.isEmpty());
    if (!aviso.isEmpty())
        QVERIFY2(juntos.contains(aviso.left(40)), qPrintable(texto.left(400)));

    IncomeStatementAnalysisLayout analise;
    analise.fill(result, IncomeStatementAnalysis::defaultBase);
    analise.report->generate();
    const QString textoAnalise = pageText(*analise.report).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QCOMPARE(textoAnalise.contains(QStringLiteral("encerrado: os valores incluem")), !aviso.isEmpty());
}

// The form says the same beside the closing option while it is off and the year typed, or the one
// before, is closed.
void tst_Reconciliation::formHintsAClosedYear()
{
    DreFixture fixture;
    fixture.exec(QStringLiteral("SELECT PKG_KORVA_SET_EMPRESA(1)"));
    auto form = std::make_unique<TF_RelDemonstrativoResultadoAnual>();
    form->show();
    QApplication::setActiveWindow(form.get());
    QLabel *hint = form->LabelAvisoEncerramento;
    auto typeYear = [&](const QString &year) {
        form->NumEdit2->setFocus();
        form->NumEdit2->selectAll();
        QTest::keyClicks(form->NumEdit2, year);
    };
    typeYear(QStringLiteral("2025"));
    QVERIFY(!form->CheckBox2->isChecked());
    QVERIFY(hint->isVisible());
    QVERIFY2(hint->text().startsWith(QStringLiteral("Exercício 2024 encerrado: os valores incluem")),
             qPrintable(hint->text()));
    // Whole inside the form.
    QVERIFY(form->rect().contains(hint->geometry()));
    QVERIFY(hint->heightForWidth(hint->width()) <= hint->height());
    for (QWidget *other : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (other != hint && other->isVisible())
            QVERIFY2(!other->geometry().intersects(hint->geometry()), qPrintable(other->objectName()));
    QTest::mouseClick(form->CheckBox2, Qt::LeftButton, {}, QPoint(6, form->CheckBox2->height() / 2));
    QVERIFY(form->CheckBox2->isChecked());
    QVERIFY(!hint->isVisible());
    QTest::mouseClick(form->CheckBox2, Qt::LeftButton, {}, QPoint(6, form->CheckBox2->height() / 2));
    QVERIFY(hint->isVisible());
    typeYear(QStringLiteral("2027"));
    QVERIFY(!hint->isVisible());
}

#include "tst_reconciliation.moc"
