// "DRE – Forma da Lei" on the demo (November 2025: 2024 closed, 2025 open) and on both servers:
// the two built-in models' trees; every detail line against its mapped accounts' posting items
// summed here apart (the closing left out), every total against its children, the root against
// the statement's "Resultado" with the closing left out; an unmapped account landing in
// "Contas não classificadas"; the refusals; the CSV round trip with refused rows; the pre-fill
// against the generated mapping; a company's own model.
#include "export/XlsxReader.h"
#include "report_query/BatchRun.h"
#include "support/DemoServer.h"
#include "apps/datagen/DataGenerator.h"

#include "platform/Error.h"
#include "platform/db/Query.h"
#include "reports/core/IncomeStatement.h"
#include "reports/core/IncomeStatementChoices.h"
#include "reports/legal/DreLegal.h"
#include "reports/legal/DreMapping.h"
#include "reports/legal/DreModel.h"

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <cmath>

namespace {

// Walks the rows of the report's own company query and builds the choice from the row where the
// cursor stops, so fromQuery must be called while that row is current. No connection is passed in,
// so the tests construct their AdoptedDemo before anything that leads here.
EmpresaEscolhida demoEmpresa(int code)
{
    platform::db::Query q;
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Empresa"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        if (q.fieldByName(QStringLiteral("Código")).asFloat() == code)
            return EmpresaEscolhida::fromQuery(q);
    // No row with that code gives a default-constructed choice and no error. The trouble would
    // show later, as wrong figures or a refused run.
    return {};
}

/// Company 1 in 2025, the head office (id 0) and branches 1 and 2 (ids 2 and 3); the demo also
/// posts to ids 4, 6 and 7, which these leave out.
IncomeStatementChoices escolhas(bool semSaldo = false)
{
    // The branches are given here by code ("0", "1", "2"), while itensPorCodigo filters the same
    // three by id (0, 2, 3). Change one list and the other must follow, or demoFoots compares
    // different branches. The option that leaves the closing out is not set here, and demoFoots
    // depends on that.
    IncomeStatementChoices c;
    c.empresa = demoEmpresa(1);
    c.filiais = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    c.anoTexto = QStringLiteral("2025");
    c.listarSemSaldo = semSaldo;
    return c;
}

/// Per code and year (0: 2024, 1: 2025), the movement of the posting items of company 1's
/// mapped accounts in branches 0, 2 and 3, closing postings (origin 9) left out, in cents.
QHash<QString, std::array<std::int64_t, 2>> itensPorCodigo(const QSqlDatabase &db)
{
    // Debits add and credits subtract, so revenue and a profit come out negative. The inner join
    // drops accounts without a mapping, a posting item with a null branch counts as branch 0, and
    // the date range is half open: 2026-01-01 itself is outside. A code without movement gets no
    // entry, so the caller supplies its own zero.
    QSqlQuery q(db);
    const bool ok = q.exec(QStringLiteral(
        "SELECT M.COD_AGL, CASE WHEN L.DATA < '2025-01-01' THEN 0 ELSE 1 END ANO, "
        "       SUM(CASE WHEN I.TIPO = 'D' THEN I.VALOR ELSE -I.VALOR END) "
        "  FROM KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I "
        "  JOIN KORVA_FIS.LANCAMENTO_CONTABIL L ON L.ID_LANCAMENTO_CONTABIL = I.ID_LANCAMENTO_CONTABIL "
        "  JOIN KORVA_FIS.DRE_MAPEAMENTO M ON M.CODIGO_CONTA_CONTABIL = I.CODIGO_CONTA_CONTABIL "
        " WHERE M.CODIGO_EMPRESA = 1 AND L.ORIGEM <> 9 "
        "   AND L.DATA >= '2024-01-01' AND L.DATA < '2026-01-01' "
        "   AND COALESCE(I.ID_FILIAL, 0) IN (0, 2, 3) "
        " GROUP BY M.COD_AGL, CASE WHEN L.DATA < '2025-01-01' THEN 0 ELSE 1 END"));
    // QVERIFY expands to a bare return, which does not compile in a function that returns a value.
    // qFatal ends the whole run instead, so a broken query cannot pass for an empty result.
    if (!ok)
        qFatal("%s", qPrintable(q.lastError().text()));
    // operator[] inserts a zeroed pair for a new code, so a code that moved in one year alone
    // keeps 0 for the other. The sum is rounded, not truncated, when turned into cents: 0.29 * 100
    // is 28.999… in a double and must become 29.
    QHash<QString, std::array<std::int64_t, 2>> sums;
    while (q.next())
        sums[q.value(0).toString()][size_t(q.value(1).toInt())] = std::llround(q.value(2).toDouble() * 100);
    return sums;
}

// For statements that prepare a case. A failure ends the run, because a case that went on without
// its change would be testing the untouched demo.
void exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// Reads company 1's chart from the database anew on each call, so a call made after a save shows
// what was stored. The list is returned by value: keep it in a variable if a pointer from conta
// has to outlive the statement.
QList<DreAccount> contasDoPlano()
{
    DreMapping::Parametros p;
    p.empresa = QStringLiteral("1");
    p.ano = 2025;
    return DreMapping::contas(p);
}

// Finds an account by its exact classification and returns a pointer into the caller's list, valid
// while that list lives and is not changed. The result is null when the account is absent;
// refusals hands that null on for "9.9", while other callers dereference it directly and need the
// account to exist.
const DreAccount *conta(const QList<DreAccount> &contas, const QString &classificacao)
{
    for (const DreAccount &a : contas)
        if (a.classificacao == classificacao)
            return &a;
    return nullptr;
}

// With -layout a printed row stays on one text line, which batchAnalysis needs to pick out the row
// of 3.T02. If pdftotext cannot start, the text is empty and the callers' checks for expected
// words fail.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A file that cannot be opened reads as empty bytes, so the comparison or the contains check in
// the caller fails rather than this helper.
QByteArray lido(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failing QVERIFY here records the failure but returns from this helper alone; the calling test
// goes on. The file is flushed and closed when f leaves scope, so its bytes are on disk before the
// batch run that reads it starts.
void grava(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

/// The batch on the demo's server as KORVA, company 1, 2025.
BatchRun batch(testserver::AdoptedDemo &demo, const QStringList &arguments)
{
    // The connection arguments come first and the case's own follow. Neither company nor year is
    // added here, so each caller passes those it needs.
    return runBatch(batchConnection(demo.server(), QStringLiteral("KORVA")) + arguments);
}

} // namespace

// Some cases change the stored mapping and others expect it whole: unmappedAccount deletes the row
// of 4.2.01.002.0001, and csvRoundTrip later looks for that same row. So each case that uses the
// database constructs its own AdoptedDemo and relies on finding the demo in its starting state. A
// new case that writes must do the same.
class tst_DreLegal : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs slots by name: it calls the one ending in _data first, then runs its partner
    // once for each row added. The column names and types there must match the QFETCH lines of the
    // partner.
    void builtInModels_data();
    void builtInModels();
    void modelsDiffer();
    void demoFoots_data();
    void demoFoots();
    void unmappedAccount();
    void refusals_data();
    void refusals();
    void csvRoundTrip();
    void csvRefusedRows();
    void preFillGivesTheDemoMapping();
    void generatedChartsAreMapped();
    void ownModel();
    void ownMovementFromTheLines();
    void perShare_data();
    void perShare();
    void batchPdfAndWorkbook();
    void batchUnmappedAccount();
    void batchMappingCsv();
    void batchAnalysis();
    void batchOptionsRefused_data();
    void batchOptionsRefused();
    void batchManyCompanies();
};

void tst_DreLegal::builtInModels_data()
{
    QTest::addColumn<QString>("sigla");
    QTest::addColumn<QString>("nome");
    QTest::newRow("practice") << QStringLiteral("pratica") << QStringLiteral("Prática (CPC 26)");
    QTest::newRow("law") << QStringLiteral("lei") << QStringLiteral("Lei 6.404, art. 187");
}

// 41 lines, 27 details and 14 totals; one root, printed last; every parent a total.
void tst_DreLegal::builtInModels()
{
    // The counts pin the built-in models exactly, so adding or removing a built-in line means
    // changing them here and in ownModel, which counts 41 and then 42.
    QFETCH(QString, sigla);
    QFETCH(QString, nome);
    testserver::AdoptedDemo demo;
    const DreModel m = DreModel::embutido(sigla);
    QCOMPARE(m.nome, nome);
    QCOMPARE(m.linhas.size(), 41);
    QCOMPARE(m.detalhes().size(), 27);
    QCOMPARE(m.raiz(), QStringLiteral("3"));
    QCOMPARE(m.nivel(QStringLiteral("3")), 1);
    // The level is the depth along the chain of parents, with the root at 1, and not the number of
    // segments in the code: 3.01.01 has three segments yet sits at level 8.
    QCOMPARE(m.nivel(QStringLiteral("3.01.01")), 8);
    QCOMPARE(m.linhas.last().codAgl, QStringLiteral("3"));
    int raizes = 0;
    for (const DreModelLine &l : m.linhas) {
        if (l.codAglSup.isEmpty()) {
            ++raizes;
            continue;
        }
        // The lookup gives null for a code the model lacks, so this catches both a parent that
        // does not exist and one that is a detail line. The failure message carries the code of
        // the child.
        const DreModelLine *pai = m.linha(l.codAglSup);
        QVERIFY2(pai && pai->total, qPrintable(l.codAgl));
    }
    QCOMPARE(raizes, 1);
}

// The details are the same in both; only 3.P*/3.L* differ, 3.T05 and 3.T06 move.
void tst_DreLegal::modelsDiffer()
{
    // Takes the set difference in both directions, then checks the lines the models share. The
    // lists keep the order of the model's lines, so the comparisons below also pin that 3.P4D
    // comes before 3.P4 and 3.L4D before 3.L4.
    testserver::AdoptedDemo demo;
    const DreModel p = DreModel::embutido(QStringLiteral("pratica"));
    const DreModel l = DreModel::embutido(QStringLiteral("lei"));
    QStringList soP, soL;
    for (const DreModelLine &x : p.linhas)
        if (!l.linha(x.codAgl))
            soP << x.codAgl;
    for (const DreModelLine &x : l.linhas)
        if (!p.linha(x.codAgl))
            soL << x.codAgl;
    QCOMPARE(soP, (QStringList{QStringLiteral("3.P4D"), QStringLiteral("3.P4")}));
    QCOMPARE(soL, (QStringList{QStringLiteral("3.L4D"), QStringLiteral("3.L4")}));
    // The lookup result is dereferenced without a check: the comparison of soP above has already
    // shown that the law model lacks no practice code but the two 3.P ones.
    for (const DreModelLine &x : p.detalhes())
        QCOMPARE(l.linha(x.codAgl)->descricao, x.descricao);
    QCOMPARE(l.linha(QStringLiteral("3.T05"))->codAglSup, QStringLiteral("3.L4D"));
    QCOMPARE(p.linha(QStringLiteral("3.T05"))->codAglSup, QStringLiteral("3.T09"));
    // One code, two depths: 3.05.01 is at level 7 in the law model and at 5 in the practice one,
    // because the totals above it are nested differently. Code that needs a level has to ask the
    // model in use.
    QCOMPARE(l.nivel(QStringLiteral("3.05.01")), 7);
    QCOMPARE(p.nivel(QStringLiteral("3.05.01")), 5);
}

void tst_DreLegal::demoFoots_data()
{
    QTest::addColumn<QString>("sigla");
    QTest::newRow("practice") << QStringLiteral("pratica");
    QTest::newRow("law") << QStringLiteral("lei");
}

// Checks the DRE from the bottom up. Details are compared with sums taken straight from the
// posting items, totals with their direct children, and the root with the statement. As each level
// is proved against the one below, an error in a single total shows at that total.
void tst_DreLegal::demoFoots()
{
    QFETCH(QString, sigla);
    testserver::AdoptedDemo demo;
    const DreModel modelo = DreModel::embutido(sigla);
    IncomeStatement statement;
    const DreLegalResult r = DreLegal::run(statement, escolhas(), modelo);
    const auto itens = itensPorCodigo(demo.connection());
    QVERIFY(r.naoClassificadas.isEmpty());
    int comMovimento = 0;
    for (const DreLegalLine &l : r.linhas) {
        if (!l.total) {
            // The default pair covers details with no posting items, which have no entry in the
            // hash; such a line must then be exactly zero in both years.
            const auto esperado = itens.value(l.codAgl, {0, 0});
            QCOMPARE(l.anterior.cents(), esperado[0]);
            QCOMPARE(l.atual.cents(), esperado[1]);
            comMovimento += l.zero() ? 0 : 1;
            continue;
        }
        // Only direct children are added, found by their parent code. Adding deeper descendants as
        // well would count an amount once for each total in between.
        std::int64_t atual = 0, anterior = 0;
        for (const DreLegalLine &filho : r.linhas)
            if (filho.codAglSup == l.codAgl) {
                atual += filho.atual.cents();
                anterior += filho.anterior.cents();
            }
        QCOMPARE(l.atual.cents(), atual);
        QCOMPARE(l.anterior.cents(), anterior);
    }
    // Keeps the loop above from passing on an empty demo, where zeros would equal zeros on both
    // sides.
    QVERIFY(comMovimento >= 8);
    // The closed year is not zero: its closing postings are left out.
    QVERIFY(!r.raiz().anterior.isZero());
    // The sign of the result does not matter here; what matters is that the two comparisons below
    // are not between zeros.
    QVERIFY(!r.raiz().atual.isZero());
    QCOMPARE(r.raiz().atual, r.resultadoAtual);
    QCOMPARE(r.raiz().anterior, r.resultadoAnterior);
    QVERIFY(r.confere());
    // The statement's own figure, read again with the closing option on by the caller.
    IncomeStatement plain;
    // DreLegal::run was given the choices without this option, and the plain statement needs it
    // switched on to reach the same totals. The comparison therefore shows that the DRE leaves the
    // closing out by itself, whatever the caller's choice says.
    IncomeStatementChoices c = escolhas();
    c.desconsiderarEncerramento = true;
    const IncomeStatementResult &s = plain.run(c);
    QCOMPARE(r.resultadoAtual.cents(), s.totalAtual.cents());
    QCOMPARE(r.resultadoAnterior.cents(), s.totalAnterior.cents());
    // Zero lines are left out unless asked for.
    QVERIFY(r.visiveis().size() < r.linhas.size());
    // The same run with listarSemSaldo on: the zero lines are then visible, so the visible list is
    // as long as the full one.
    IncomeStatement todas;
    QCOMPARE(DreLegal::run(todas, escolhas(true), modelo).visiveis().size(), r.linhas.size());
}

// An account with movement loses its code: the red line holds exactly its movement, the root is
// still the statement's "Resultado", and its old line lost the same amount.
void tst_DreLegal::unmappedAccount()
{
    // Runs the DRE before and after the deletion and compares the two. The pointer aluguel leads
    // into antes.contas, so antes has to stay alive and unchanged to the end of the test.
    testserver::AdoptedDemo demo;
    const DreModel modelo = DreModel::embutido(QStringLiteral("pratica"));
    IncomeStatement before;
    const DreLegalResult antes = DreLegal::run(before, escolhas(), modelo);
    const DreAccount *aluguel = conta(antes.contas, QStringLiteral("4.2.01.002.0001"));
    // Both years need movement, otherwise the later comparisons of the red line would hold for a
    // line of zeros.
    QVERIFY(aluguel && !aluguel->movAtual.isZero() && !aluguel->movAnterior.isZero());
    QCOMPARE(aluguel->codAgl, QStringLiteral("3.04.02"));
    // The cast writes the account code into the SQL as a plain whole number, whatever numeric type
    // the field has.
    exec(demo.connection(),
         QStringLiteral("DELETE FROM KORVA_FIS.DRE_MAPEAMENTO WHERE CODIGO_CONTA_CONTABIL = %1")
             .arg(qint64(aluguel->codigo)));
    IncomeStatement after;
    const DreLegalResult depois = DreLegal::run(after, escolhas(), modelo);
    QCOMPARE(depois.naoClassificadas.size(), 1);
    QCOMPARE(depois.naoClassificadas.first().classificacao, aluguel->classificacao);
    const DreLegalLine *nc = nullptr;
    for (const DreLegalLine &l : depois.linhas)
        if (l.naoClassificadas)
            nc = &l;
    // The red line is found by its flag and not by a code. It has to exist before the comparisons
    // below read through the pointer.
    QVERIFY(nc);
    QCOMPARE(nc->atual, aluguel->movAtual);
    QCOMPARE(nc->anterior, aluguel->movAnterior);
    // The red line hangs directly under the root. That is why the root's amount does not change
    // when an account loses its code: the amount leaves 3.04.02 and comes back through this line.
    // It is printed second to last, just before the root.
    QCOMPARE(nc->codAglSup, QStringLiteral("3"));
    QCOMPARE(depois.linhas.at(depois.linhas.size() - 2).naoClassificadas, true);
    // minus gives a wrapped result that has to be unwrapped with the leading asterisk, which
    // applies to the outcome of the whole call chain. With signed amounts, the new 3.04.02 is the
    // old one less the rent's movement.
    QCOMPARE(depois.linha(QStringLiteral("3.04.02"))->atual,
             *antes.linha(QStringLiteral("3.04.02"))->atual.minus(aluguel->movAtual));
    QCOMPARE(depois.raiz().atual, antes.raiz().atual);
    QVERIFY(depois.confere());
    // The empty code stands for the red line when asking which accounts make up a line, and here
    // it yields the one account that was unmapped.
    QCOMPARE(depois.contasDaLinha(QString()).size(), 1);
}

void tst_DreLegal::refusals_data()
{
    // The rows stream plain literals; Qt Test stores a streamed character literal as a QString,
    // read as UTF-8, so they fit these columns and the accents survive. The reason is compared as
    // a beginning, so a row may stop before the end of the full message.
    QTest::addColumn<QString>("classificacao");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("motivo"); // empty: accepted
    QTest::newRow("detail line") << "4.2.01.002.0001"
                                 << "3.04.01"
                                 << "";
    QTest::newRow("unmap") << "4.2.01.002.0001"
                           << ""
                           << "";
    QTest::newRow("synthetic account") << "4.2.01.002"
                                       << "3.04.02"
                                       << "A conta 4.2.01.002 (DESPESAS COM OCUPAÇÃO) é sintética";
    QTest::newRow("balance-sheet account") << "1.1.01.001.0001"
                                           << "3.04.02"
                                           << "A conta 1.1.01.001.0001 não é uma conta de resultado";
    QTest::newRow("unknown account") << "9.9"
                                     << "3.04.02"
                                     << "A conta 9.9 não é uma conta de resultado";
    QTest::newRow("total code") << "4.2.01.002.0001"
                                << "3.T04"
                                << "O código 3.T04 (LUCRO BRUTO) é um total";
    QTest::newRow("root") << "4.2.01.002.0001"
                          << "3"
                          << "O código 3 (RESULTADO LÍQUIDO DO EXERCÍCIO) é um total";
    // The code is valid in the other built-in model, so this row shows that codes are checked
    // against the model in use and not against all known codes.
    QTest::newRow("law model's own total in practice")
        << "4.2.01.002.0001"
        << "3.L4D"
        << "O código 3.L4D não é uma linha do modelo \"Prática (CPC 26)\"";
}

// Each row asks for the refusal first and then tries to save the same change, so that the check
// and the save cannot drift apart. For "9.9" the account pointer is null, which is why the
// classification is passed separately: the message still has to name it.
void tst_DreLegal::refusals()
{
    QFETCH(QString, classificacao);
    QFETCH(QString, codigo);
    QFETCH(QString, motivo);
    testserver::AdoptedDemo demo;
    const DreModel modelo = DreModel::embutido(QStringLiteral("pratica"));
    const QList<DreAccount> contas = contasDoPlano();
    const QString r = DreMapping::recusa(conta(contas, classificacao), classificacao, codigo, modelo);
    if (motivo.isEmpty())
        QVERIFY2(r.isEmpty(), qPrintable(r));
    else
        QVERIFY2(r.startsWith(motivo), qPrintable(r));
    // Saving refuses the same and writes nothing.
    const DreMapping::Alteracao a{classificacao, codigo, DreMapping::Digitado, true};
    if (motivo.isEmpty()) {
        DreMapping::grava({a}, contas, modelo, QStringLiteral("KORVA"));
        // Held in a variable because depois points into it and is read over several statements.
        const QList<DreAccount> planoDepois = contasDoPlano();
        const DreAccount *depois = conta(planoDepois, classificacao);
        QCOMPARE(depois->codAgl, codigo);
        // The change asks for a typed origin and a confirmation even in the unmap row. With an
        // empty code both must come back cleared, since there is no mapping left for them to
        // describe.
        QCOMPARE(depois->origem, codigo.isEmpty() ? QString() : DreMapping::Digitado);
        QCOMPARE(depois->confirmado, !codigo.isEmpty());
    } else {
        // The valid change stands first in the list on purpose. A save that wrote row by row and
        // stopped at the refused one would have moved 4.2.01.002.0002 to 3.04.03 already; finding
        // it still at 3.04.02 proves that the list is taken whole or not at all.
        const DreMapping::Alteracao valida{QStringLiteral("4.2.01.002.0002"), QStringLiteral("3.04.03"),
                                           DreMapping::Digitado, true};
        QVERIFY_THROWS_EXCEPTION(platform::Error,
                                 DreMapping::grava({valida, a}, contas, modelo, QStringLiteral("KORVA")));
        QCOMPARE(conta(contasDoPlano(), QStringLiteral("4.2.01.002.0002"))->codAgl,
                 QStringLiteral("3.04.02"));
    }
}

// Written and read back unchanged: no change at all; one code changed in the file: that change,
// origin "importado"; an empty code unmaps.
void tst_DreLegal::csvRoundTrip()
{
    // Goes round twice: database to file to database, then once more from the new state. contas is
    // the chart as it was at the start and serves both as the source of the file and as the state
    // that leCsv compares it with.
    testserver::AdoptedDemo demo;
    const DreModel modelo = DreModel::embutido(QStringLiteral("pratica"));
    const QList<DreAccount> contas = contasDoPlano();
    const QByteArray csv = DreMapping::csv(contas);
    QVERIFY(csv.startsWith(DreMapping::CabecalhoCsv + '\n'));
    int analiticas = 0;
    for (const DreAccount &a : contas)
        analiticas += a.analitica ? 1 : 0;
    // One line for each analytic account plus the header, every line ending in a newline.
    // Synthetic accounts are not written, because they cannot carry a code.
    QCOMPARE(csv.count('\n'), analiticas + 1);
    QVERIFY(csv.contains("\n4.2.01.002.0001;Aluguéis;3.04.02;preenchido;S\n"));
    // An unchanged row yields no change, so reading back an unedited file keeps the origin
    // "preenchido" instead of turning the whole chart into "importado".
    const DreMapping::Importacao mesma = DreMapping::leCsv(csv, contas, modelo);
    QVERIFY(mesma.aceita());
    QVERIFY(mesma.alteracoes.isEmpty());

    // Two rows are edited: one gets a new code and loses its confirmation, the other loses its
    // code. If a replaced text were not found, replace would leave the file as it was, and the
    // count of two changes below would catch it.
    QByteArray editado = csv;
    editado.replace("4.2.01.002.0001;Aluguéis;3.04.02;preenchido;S",
                    "4.2.01.002.0001;Aluguéis;3.04.03;preenchido;N");
    editado.replace("4.2.01.002.0002;Energia Elétrica;3.04.02;preenchido;S",
                    "4.2.01.002.0002;Energia Elétrica;;;");
    // Done last, since the texts replaced above are matched against the original bytes. It turns
    // every line ending into the Windows form, which the reader has to accept without taking the
    // carriage return as part of the last field.
    editado.replace('\n', "\r\n");
    const DreMapping::Importacao i = DreMapping::leCsv(editado, contas, modelo);
    QVERIFY2(i.aceita(), qPrintable(i.recusas.join('\n')));
    QCOMPARE(i.alteracoes.size(), 2);
    DreMapping::grava(i.alteracoes, contas, modelo, QStringLiteral("KORVA"));
    const QList<DreAccount> depois = contasDoPlano();
    QCOMPARE(conta(depois, QStringLiteral("4.2.01.002.0001"))->codAgl, QStringLiteral("3.04.03"));
    // The edited row still said "preenchido" in its origin column. The reader ignores that text
    // for a changed code and records that the change came from a file.
    QCOMPARE(conta(depois, QStringLiteral("4.2.01.002.0001"))->origem, DreMapping::Importado);
    QCOMPARE(conta(depois, QStringLiteral("4.2.01.002.0001"))->confirmado, false);
    QCOMPARE(conta(depois, QStringLiteral("4.2.01.002.0002"))->codAgl, QString());
    // Written again, the file reads the database's new state, and reads back as no change.
    const QByteArray again = DreMapping::csv(depois);
    // This time the file is compared with depois and not with contas; against the old chart the
    // two edited rows would count as changes again.
    QVERIFY(again.contains("\n4.2.01.002.0001;Aluguéis;3.04.03;importado;N\n"));
    QVERIFY(again.contains("\n4.2.01.002.0002;Energia Elétrica;;;\n"));
    QVERIFY(DreMapping::leCsv(again, depois, modelo).alteracoes.isEmpty());
}

// Every refused row is named by its own line; one refusal and nothing is taken.
void tst_DreLegal::csvRefusedRows()
{
    testserver::AdoptedDemo demo;
    const DreModel modelo = DreModel::embutido(QStringLiteral("pratica"));
    const QList<DreAccount> contas = contasDoPlano();
    const QByteArray csv = DreMapping::CabecalhoCsv +
                           "\n"
                           "4.2.01.002.0001;Aluguéis;3.04.03;;S\n"             // 2: fine
                           "4.2.01.002;DESPESAS COM OCUPAÇÃO;3.04.02;;S\n"     // 3: synthetic
                           "1.1.01.001.0001;Caixa Geral;3.04.02;;S\n"          // 4: balance sheet
                           "\n"                                                // 5: blank
                           "4.2.01.002.0002;Energia;3.T04;;S\n"                // 6: a total
                           "4.1.01.001.0001;Custo;3.03.02\n"                   // 7: 3 fields
                           "4.2.01.002.0001;Aluguéis;3.04.01;;S\n"             // 8: again
                           "3.1.01.001.0001;\"Vendas; à Vista\";3.01.01;;X\n"; // 9
    const DreMapping::Importacao i = DreMapping::leCsv(csv, contas, modelo);
    QVERIFY(!i.aceita());
    QVERIFY(i.alteracoes.isEmpty());
    // Cuts each message at its first colon, leaving just "linha N". The list is compared in order,
    // so refusals must come in the order of the file.
    QStringList linhas;
    for (const QString &r : i.recusas)
        linhas << r.section(QLatin1Char(':'), 0, 0);
    QCOMPARE(linhas, (QStringList{"linha 3", "linha 4", "linha 6", "linha 7", "linha 8", "linha 9"}));
    QVERIFY(i.recusas.at(0).contains(QStringLiteral("é sintética")));
    QVERIFY(i.recusas.at(1).contains(QStringLiteral("não é uma conta de resultado")));
    QVERIFY(i.recusas.at(2).contains(QStringLiteral("é um total do modelo")));
    QVERIFY(i.recusas.at(3).contains(QStringLiteral("encontrados 3")));
    // A repeated account is refused at its second row, and the message points back to the first,
    // even though each row would be accepted alone.
    QVERIFY(i.recusas.at(4).contains(QStringLiteral("já foi informada na linha 2")));
    // This row also has a semicolon inside quotes. It is refused for its last field and not for
    // its field count, which shows that the quoted text was read as one field.
    QVERIFY(i.recusas.at(5).contains(QStringLiteral("confirmado deve ser S, N ou vazio")));
    const DreMapping::Importacao semCabecalho = DreMapping::leCsv("a;b;c;d;e\n", contas, modelo);
    QCOMPARE(semCabecalho.recusas.size(), 1);
    QVERIFY(semCabecalho.recusas.first().startsWith(QStringLiteral("linha 1: o cabeçalho")));
}

// The demo's mapping is what its chart's rules propose.
void tst_DreLegal::preFillGivesTheDemoMapping()
{
    // Remembers the demo's codes, clears them in memory and lets the rules propose them again. The
    // database keeps its mapping throughout this part, as contas is a local copy.
    testserver::AdoptedDemo demo;
    const DreModel modelo = DreModel::embutido(QStringLiteral("pratica"));
    QList<DreAccount> contas = contasDoPlano();
    const QList<DreMapping::Regra> regras = DreMapping::regras(DreMapping::empresaPlano(1));
    QVERIFY(!regras.isEmpty());
    QHash<QString, QString> gerado;
    // Taken by reference, because the loop clears the codes in the list itself. Synthetic accounts
    // are passed over, so they must not appear among the proposals, which the comparison of sizes
    // below confirms.
    for (DreAccount &a : contas) {
        if (!a.analitica)
            continue;
        QVERIFY2(!a.codAgl.isEmpty() && a.confirmado, qPrintable(a.classificacao));
        gerado.insert(a.classificacao, a.codAgl);
        a.codAgl.clear();
    }
    const QList<DreMapping::Alteracao> propostas = DreMapping::preenche(contas, regras, modelo);
    QCOMPARE(propostas.size(), gerado.size());
    for (const DreMapping::Alteracao &p : propostas) {
        QCOMPARE(p.codAgl, gerado.value(p.classificacao));
        QCOMPARE(p.origem, DreMapping::Preenchido);
        // A proposal comes unconfirmed even where the demo's own mapping is confirmed: the rules
        // suggest a code and leave the confirmation open.
        QVERIFY(!p.confirmado);
    }
    QCOMPARE(DreMapping::proposta(QStringLiteral("5.1.01.001.0002"), regras), QStringLiteral("3.06.02"));
    // As text, 5.10 begins with 5.1, but as a classification it does not lie under it. An empty
    // proposal shows that a rule is matched by whole segments and not by leading characters.
    QCOMPARE(DreMapping::proposta(QStringLiteral("5.10"), regras), QString());
    // An edited rule proposes its new code.
    DreMapping::gravaRegra(1, {QStringLiteral("4.2.02"), QStringLiteral("3.04.03")}, modelo);
    // The rules are read from the database again, since the list in regras was loaded before the
    // edit and still holds the old code. The rule for 4.2.02 reaches down to 4.2.02.001.0001.
    QCOMPARE(DreMapping::proposta(QStringLiteral("4.2.02.001.0001"), DreMapping::regras(1)),
             QStringLiteral("3.04.03"));
    QVERIFY_THROWS_EXCEPTION(
        platform::Error,
        DreMapping::gravaRegra(1, {QStringLiteral("4.2.02"), QStringLiteral("3.T03")}, modelo));
}

// The generator maps every analytic result account of every chart it writes, confirmed: the
// demo's, the clients' of --companies, and the accounts --scale adds.
void tst_DreLegal::generatedChartsAreMapped()
{
    // Needs no server: the generator writes its files to a temporary directory and the test opens
    // the SQLite file directly. Declared first, the directory outlives the connection and is
    // removed at the end.
    QTemporaryDir dir;
    tools::DataGenOptions options;
    options.outDir = dir.path();
    options.scale = 2;
    options.clientCompanies = 2;
    options.lastMonth = QDate(2025, 11, 1);
    tools::DataGenerator(options).run();
    {
        // The inner block ends the life of q and db before removeDatabase runs. Qt warns that a
        // connection is still in use if any copy of it or query on it is alive at that point.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("generated"));
        db.setDatabaseName(QDir(dir.path()).filePath(QStringLiteral("korva_fis.db")));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral(
            "SELECT C.CODIGO_EMPRESA, COUNT(*), SUM(CASE WHEN M.CONFIRMADO = 'S' THEN 1 ELSE 0 END) "
            "  FROM CONTA_CONTABIL C LEFT JOIN DRE_MAPEAMENTO M ON M.CODIGO_CONTA_CONTABIL = "
            "C.CODIGO_CONTA_CONTABIL "
            " WHERE substr(C.CLASSIFICACAO, 1, 1) >= '3' "
            "   AND NOT EXISTS (SELECT 1 FROM CONTA_CONTABIL F WHERE F.CODIGO_EMPRESA = C.CODIGO_EMPRESA "
            "                     AND F.CLASSIFICACAO LIKE C.CLASSIFICACAO || '.%') "
            " GROUP BY C.CODIGO_EMPRESA ORDER BY C.CODIGO_EMPRESA")));
        // The query picks the accounts with no child in the same chart; the dot before the
        // wildcard keeps 3.10 from counting as a child of 3.1. The left join keeps accounts
        // without a mapping, and those add 0 to the confirmed sum, so it falls short of the count
        // and the comparison fails.
        QStringList charts;
        while (q.next()) {
            charts << q.value(0).toString();
            QCOMPARE(q.value(2).toInt(), q.value(1).toInt());
            QVERIFY(q.value(1).toInt() > 16); // the scale's copies too
        }
        // Companies 1 and 5 come from the demo itself, 101 and 102 from asking for two client
        // companies.
        QCOMPARE(charts, (QStringList{"1", "5", "101", "102"}));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("generated"));
}

// A company copies a model, renames it and adds a line; the built-in one stays as it was.
void tst_DreLegal::ownModel()
{
    // Each check after a change goes through DreModel::ler again, so it sees what was stored and
    // not what the object in memory holds.
    testserver::AdoptedDemo demo;
    const DreModel pratica = DreModel::embutido(QStringLiteral("pratica"));
    const int codigo = DreModel::copia(pratica, 1, QStringLiteral("Modelo da empresa"));
    QVERIFY(codigo > 2);
    DreModel proprio = DreModel::ler(codigo);
    QCOMPARE(proprio.linhas.size(), 41);
    // The company is an optional value, unwrapped here; a copy belongs to the company it was made
    // for.
    QCOMPARE(*proprio.empresa, 1.0);
    proprio.renomeia(QStringLiteral("DRE do grupo"));
    // The new line is a detail under 3.P4D, a total that the practice model has and the law model
    // has not. Its parent alone decides its level, which comes out as 6 below.
    DreModelLine nova{QStringLiteral("3.04.06"), QStringLiteral("(−) Despesas com pesquisa"),
                      QLatin1Char('D'),          false,
                      QStringLiteral("3.P4D"),   225};
    proprio.adicionaLinha(nova);
    const DreModel lido = DreModel::ler(codigo);
    QCOMPARE(lido.nome, QStringLiteral("DRE do grupo"));
    QCOMPARE(lido.linhas.size(), 42);
    QCOMPARE(lido.nivel(QStringLiteral("3.04.06")), 6);
    // Two different questions about one code: recusaCodigo asks whether an account may be mapped
    // to it, which a detail line allows, and recusaNovaLinha asks whether a line with it may be
    // added, which its existence forbids.
    QVERIFY(lido.recusaCodigo(QStringLiteral("3.04.06")).isEmpty());
    QVERIFY(lido.recusaNovaLinha(nova).contains(QStringLiteral("já existe")));
    // A free code this time, so that the refusal can come only from the parent, which is a detail
    // line and so cannot have children.
    nova.codAgl = QStringLiteral("3.04.07");
    nova.codAglSup = QStringLiteral("3.04.01");
    QVERIFY(lido.recusaNovaLinha(nova).contains(QStringLiteral("deve ser um total")));
    DreModel embutido = DreModel::embutido(QStringLiteral("pratica"));
    QVERIFY_THROWS_EXCEPTION(platform::Error, embutido.renomeia(QStringLiteral("x")));
    QCOMPARE(DreModel::embutido(QStringLiteral("pratica")).linhas.size(), 41);
    // Company 1 sees the two built-in models and its own copy; company 5 sees the built-in two, so
    // a copy does not show up for other companies.
    QCOMPARE(DreModel::disponiveis(1).size(), 3);
    QCOMPARE(DreModel::disponiveis(5).size(), 2);
    QVERIFY_THROWS_EXCEPTION(platform::Error, DreModel::embutido(QStringLiteral("outro")));
}

// Each account's own movement is its line less its nearest listed sub-accounts' lines: a
// synthetic account with postings of its own keeps them (and goes to the red line), a zero
// parent left out of the lines is skipped over, a line under no top-level line is not summed.
void tst_DreLegal::ownMovementFromTheLines()
{
    // Builds a statement line from amounts in currency units, while the results further down are
    // compared in cents: 30 becomes 3000.
    const auto line = [](const char *c, double atual, double anterior) {
        IncomeStatementLine l;
        l.classificacao = QString::fromLatin1(c);
        l.atual = *platform::money::Money::fromDouble(atual);
        l.anterior = *platform::money::Money::fromDouble(anterior);
        return l;
    };
    // 3 = 3.1 + 3.2; 3.1 = own 30 + 3.1.01 + 3.1.02; 3.2 (zero, left out) = 3.2.01.1 + 3.2.01.2.
    const QList<IncomeStatementLine> lines{
        line("3", -150, -10),    line("3.1", -150, -10),   line("3.1.01", -100, -10), line("3.1.02", -80, 0),
        line("3.2.01.1", 40, 0), line("3.2.01.2", -40, 0), line("6.1", 77, 0)};
    // Within this test the name conta means this lambda and hides the search function of the same
    // name above.
    const auto conta = [](const char *c, bool analitica, const char *codigo) {
        DreAccount a;
        a.classificacao = QString::fromLatin1(c);
        a.analitica = analitica;
        a.codAgl = QString::fromLatin1(codigo);
        return a;
    };
    QList<DreAccount> contas{conta("3", false, ""),
                             conta("3.1", false, ""),
                             conta("3.1.01", true, "3.01.01"),
                             conta("3.1.02", true, ""),
                             conta("3.2", false, ""),
                             conta("3.2.01", false, ""),
                             conta("3.2.01.1", true, "3.01.02"),
                             conta("3.2.01.2", true, "3.01.02")};
    DreLegal::movimentoProprio(lines, contas);
    QStringList got;
    for (const DreAccount &a : contas)
        got << QStringLiteral("%1=%2/%3")
                   .arg(a.classificacao)
                   .arg(a.movAtual.cents())
                   .arg(a.movAnterior.cents());
    QCOMPARE(got, (QStringList{"3=0/0", "3.1=3000/0", "3.1.01=-10000/-1000", "3.1.02=-8000/0", "3.2=0/0",
                               "3.2.01=0/0", "3.2.01.1=4000/0", "3.2.01.2=-4000/0"}));
    // A model small enough to add up by hand, built in memory: two details and the root, which
    // stands last as it does in the built-in models.
    DreModel modelo;
    modelo.nome = QStringLiteral("m");
    modelo.linhas = {
        {QStringLiteral("3.01.01"), QStringLiteral("a"), QLatin1Char('R'), false, QStringLiteral("3"), 10},
        {QStringLiteral("3.01.02"), QStringLiteral("b"), QLatin1Char('R'), false, QStringLiteral("3"), 20},
        {QStringLiteral("3"), QStringLiteral("r"), QLatin1Char('R'), true, QString(), 30}};
    QList<DreAccount> soltas;
    const QList<DreLegalLine> dre = DreLegalResult::monta(modelo, contas, &soltas);
    QCOMPARE(soltas.size(), 2);                 // 3.1's own postings and the unmapped 3.1.02
    QCOMPARE(dre.last().atual.cents(), -15000); // the statement's "Resultado"
    QCOMPARE(dre.at(dre.size() - 2).atual.cents(), -5000);
}

void tst_DreLegal::perShare_data()
{
    QTest::addColumn<qint64>("centavos");
    QTest::addColumn<qint64>("acoes");
    QTest::addColumn<qint64>("porAcao"); // ten-thousandths
    // The result is cents times 100 divided by shares. Here -100000 * 100 / 1000 = -10000, which
    // is -1.0000 a share. In the next rows -100 / 200 = -0.5 goes to -1, 100 / 201 = 0.497… goes
    // to 0, and 10000 / 3 = 3333.33… goes to 3333.
    QTest::newRow("exact") << qint64(-100000) << qint64(1000) << qint64(-10000);
    QTest::newRow("half rounds away from zero") << qint64(-1) << qint64(200) << qint64(-1);
    QTest::newRow("below half") << qint64(1) << qint64(201) << qint64(0);
    QTest::newRow("thirds") << qint64(100) << qint64(3) << qint64(3333);
}

void tst_DreLegal::perShare()
{
    QFETCH(qint64, centavos);
    QFETCH(qint64, acoes);
    QFETCH(qint64, porAcao);
    DreLegalResult r;
    DreLegalLine raiz;
    raiz.atual = *platform::money::Money::fromCents(centavos);
    r.linhas << raiz;
    // Without a number of shares there is no figure, rather than a zero or a division by zero. The
    // argument false asks for the current year, the one amount set here.
    QVERIFY(!r.porAcao(false));
    r.acoes = acoes;
    QCOMPARE(*r.porAcao(false), porAcao);
}

// The law model with a per-share line: the PDF prints the model, the lines, the per-share figure
// and the tie; the workbook holds the same lines, totals as formulas with their values, outline
// levels from the model's levels, and the mapping used.
void tst_DreLegal::batchPdfAndWorkbook()
{
    testserver::AdoptedDemo demo;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("dre.pdf"));
    const QString xlsx = dir.filePath(QStringLiteral("dre.xlsx"));
    // Company, year, branches and the zero-line option repeat what escolhas() sets. They have to
    // stay the same, because the expected figures below come from a run made with escolhas().
    const BatchRun run =
        batch(demo, {"--company", "1", "--year", "2025", "--branches", "0,1,2", "--no-sem-saldo",
                     "--dre-legal", "--modelo", "lei", "--acoes", "1000", "--out", pdf, "--xlsx", xlsx});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // Standard error must be empty as well: batchUnmappedAccount shows that a run can succeed and
    // still report accounts without a code there.
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    IncomeStatement statement;
    const DreLegalResult r =
        DreLegal::run(statement, escolhas(), DreModel::embutido(QStringLiteral("lei")), 1000);
    const QString text = pdfText(pdf);
    for (const QString &expected :
         {QStringLiteral("DRE – Forma da Lei"), QStringLiteral("Lei 6.404, art. 187"),
          QStringLiteral("LUCRO (PREJUÍZO) OPERACIONAL"),
          QStringLiteral("Resultado por ação/quota (1000 ações ou quotas)"),
          QStringLiteral("Diferença (DRE menos Resultado): confere"), QStringLiteral("Página 1 de 1"),
          r.raiz().atual.magnitudeText() + QStringLiteral(" C")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n") + text));
    // Two absences: no red line when every account with movement has its code, and no line that
    // belongs to the practice model alone.
    QVERIFY(!text.contains(QStringLiteral("Contas não classificadas")));
    QVERIFY(!text.contains(QStringLiteral("3.P4")));

    // The skip comes after the PDF checks, so those still count on a machine that cannot read the
    // workbook.
    if (!XlsxReader::available())
        QSKIP("python3-openpyxl is not installed");
    const XlsxReader book(xlsx);
    QVERIFY2(book.ok(), qPrintable(book.error()));
    QCOMPARE(book.sheetNames(), (QStringList{QStringLiteral("DRE Legal"), QStringLiteral("Mapeamento")}));
    const QList<DreLegalLine> linhas = r.visiveis();
    const QMap<int, int> outline = book.outline(QStringLiteral("DRE Legal"));
    for (int i = 0; i < linhas.size(); ++i) {
        // Row 1 holds the headings and rows count from 1, so the first line, i = 0, is in row 2.
        const int row = i + 2;
        const DreLegalLine &l = linhas.at(i);
        QCOMPARE(book.cell(QStringLiteral("DRE Legal"), QStringLiteral("A%1").arg(row))
                     .value(QStringLiteral("value"))
                     .toString(),
                 l.codAgl);
        const QJsonObject c = book.cell(QStringLiteral("DRE Legal"), QStringLiteral("C%1").arg(row));
        // In a total the cell's value is the formula text and its number is the cached result; in
        // a detail the value is the number itself. Reading the wrong one would turn a formula into
        // 0.
        const double valor = c.value(l.total ? QStringLiteral("cached") : QStringLiteral("value")).toDouble();
        QCOMPARE(std::llround(valor * 100), l.atual.cents());
        if (l.total)
            QVERIFY(c.value(QStringLiteral("value")).toString().startsWith(QLatin1Char('=')));
        // The outline starts at 0 where the model's levels start at 1, so the root has none, and a
        // row missing from the map reads as 0.
        QCOMPARE(outline.value(row, 0), l.nivel - 1);
    }
    QCOMPARE(book.cell(QStringLiteral("Mapeamento"), QStringLiteral("C2"))
                 .value(QStringLiteral("value"))
                 .toString(),
             QStringLiteral("3.01.01"));
}

// One account of a result line without a code: exit 0, standard error names it, the PDF has the
// red line and the list, and the DRE still ties.
void tst_DreLegal::batchUnmappedAccount()
{
    testserver::AdoptedDemo demo;
    // The list is kept in a variable because aluguel points into it and is used again for the SQL.
    const QList<DreAccount> planoAluguel = contasDoPlano();
    const DreAccount *aluguel = conta(planoAluguel, QStringLiteral("4.2.01.002.0001"));
    QVERIFY(aluguel);
    exec(demo.connection(),
         QStringLiteral("DELETE FROM KORVA_FIS.DRE_MAPEAMENTO WHERE CODIGO_CONTA_CONTABIL = %1")
             .arg(qint64(aluguel->codigo)));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("dre.pdf"));
    const BatchRun run = batch(demo, {"--company", "1", "--year", "2025", "--dre-legal", "--out", pdf});
    // A missing code is reported but is no failure, since the amounts are still complete in the
    // red line; a script has to read standard error to notice it.
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("1 conta(s) de resultado com movimento sem código")),
             qPrintable(run.err));
    QVERIFY(run.err.contains(QStringLiteral("4.2.01.002.0001")));
    const QString text = pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("Contas não classificadas:")));
    QVERIFY(text.contains(QStringLiteral("4.2.01.002.0001")));
    QVERIFY(text.contains(QStringLiteral("Aluguéis")));
    QVERIFY(text.contains(QStringLiteral("confere")));
}

// --mapeamento-csv writes the mapping; --importa-mapeamento reads an edited copy back; a file
// with refused rows names each by its line and changes nothing.
void tst_DreLegal::batchMappingCsv()
{
    testserver::AdoptedDemo demo;
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("mapa.csv"));
    BatchRun run = batch(demo, {"--company", "1", "--mapeamento-csv", csv});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QByteArray escrito = lido(csv);
    // Compared byte for byte with what the library writes in this process, so the option adds
    // nothing to the file and changes no encoding.
    QCOMPARE(escrito, DreMapping::csv(contasDoPlano()));

    QByteArray editado = escrito;
    editado.replace("4.2.02.001.0001;Propaganda e Publicidade;3.04.01;preenchido;S",
                    "4.2.02.001.0001;Propaganda e Publicidade;3.04.03;;S");
    // Makes sure the text to replace was found. Otherwise the import would read an unedited file
    // and the failure would show up later, with a less clear cause.
    QVERIFY(editado != escrito);
    const QString editadoPath = dir.filePath(QStringLiteral("editado.csv"));
    grava(editadoPath, editado);
    run = batch(demo, {"--company", "1", "--importa-mapeamento", editadoPath});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("1 conta(s) alterada(s)")), qPrintable(run.out));
    const QList<DreAccount> planoPropaganda = contasDoPlano();
    const DreAccount *propaganda = conta(planoPropaganda, QStringLiteral("4.2.02.001.0001"));
    QCOMPARE(propaganda->codAgl, QStringLiteral("3.04.03"));
    QCOMPARE(propaganda->origem, DreMapping::Importado);

    // Refused rows: nothing of the file is taken, not even its good rows.
    QByteArray recusado = escrito;
    // Two faults of different kinds: a total as the code of an existing row, and a row for a
    // synthetic account added at the end. Both must be reported in one run.
    recusado.replace("4.2.02.001.0002;Comissões sobre Vendas;3.04.01;preenchido;S",
                     "4.2.02.001.0002;Comissões sobre Vendas;3.T04;preenchido;S");
    recusado += "4.2.02;DESPESAS COMERCIAIS;3.04.01;;S\n";
    // Every line of the written file ends in a newline, so this counts its lines, header included,
    // and the appended row is the next one.
    const int linhas = int(escrito.count('\n'));
    const QString recusadoPath = dir.filePath(QStringLiteral("recusado.csv"));
    grava(recusadoPath, recusado);
    run = batch(demo, {"--company", "1", "--importa-mapeamento", recusadoPath});
    // Exit status 3 is for data that is refused, as with the unknown base in batchAnalysis; wrong
    // options give 2, as batchOptionsRefused expects.
    QCOMPARE(run.status, 3);
    QVERIFY2(run.err.contains(QStringLiteral("é um total do modelo")), qPrintable(run.err));
    QVERIFY2(
        run.err.contains(
            QStringLiteral("linha %1: a conta 4.2.02 (DESPESAS COMERCIAIS) é sintética").arg(linhas + 1)),
        qPrintable(run.err));
    QVERIFY(run.err.contains(QStringLiteral("nada foi gravado")));
    // The refused file was made from the first export, where this account still has 3.04.01. Had
    // its good rows been taken, the earlier import would have been undone; 3.04.03 shows that
    // nothing was written.
    QCOMPARE(conta(contasDoPlano(), QStringLiteral("4.2.02.001.0001"))->codAgl, QStringLiteral("3.04.03"));
    QCOMPARE(conta(contasDoPlano(), QStringLiteral("4.2.02.001.0002"))->codAgl, QStringLiteral("3.04.01"));
    // Written again, the file has the imported row.
    run = batch(demo, {"--company", "1", "--mapeamento-csv", csv});
    QVERIFY(lido(csv).contains("\n4.2.02.001.0001;Propaganda e Publicidade;3.04.03;importado;S\n"));
}

// The analysis follows the DRE: its lines, "Receita líquida" the 100 % of each year's AV %; a
// base that is no line of the DRE is refused.
void tst_DreLegal::batchAnalysis()
{
    testserver::AdoptedDemo demo;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("analise.pdf"));
    const QString xlsx = dir.filePath(QStringLiteral("dre.xlsx"));
    const BatchRun run = batch(demo, {"--company", "1", "--year", "2025", "--no-sem-saldo", "--dre-legal",
                                      "--analise", "--out", pdf, "--xlsx", xlsx});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Base AV: 3.T02 - RECEITA LÍQUIDA")), qPrintable(text));
    QStringList receita;
    // The space after the code and the match at the start of the line keep out the "Base AV:
    // 3.T02" heading, which names the same code. One row is then left, with 100,0 once for each
    // year.
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.trimmed().startsWith(QStringLiteral("3.T02 ")))
            receita << line;
    QCOMPARE(receita.size(), 1);
    QCOMPARE(receita.first().count(QStringLiteral("100,0")), 2);
    QVERIFY2(text.contains(QStringLiteral("LUCRO BRUTO")), qPrintable(text));
    if (XlsxReader::available()) {
        const XlsxReader book(xlsx);
        QVERIFY2(book.ok(), qPrintable(book.error()));
        // The base's own AV % of this year: 100,0.
        int base = 0;
        // The row of the base depends on which lines are visible, so it is searched for in column
        // A. The loop ends at the first match or at row 60, and base stays 0 if there is none.
        for (int row = 2; row < 60 && !base; ++row)
            if (book.cell(QStringLiteral("DRE Legal"), QStringLiteral("A%1").arg(row))
                    .value(QStringLiteral("value"))
                    .toString() == QStringLiteral("3.T02"))
                base = row;
        QVERIFY(base > 0);
        // The percentage is a formula in the workbook, so the number is read from its cached
        // result.
        QCOMPARE(book.cell(QStringLiteral("DRE Legal"), QStringLiteral("J%1").arg(base))
                     .value(QStringLiteral("cached"))
                     .toDouble(),
                 100.0);
    }
    const BatchRun semBase = batch(demo, {"--company", "1", "--year", "2025", "--dre-legal", "--analise",
                                          "--base-av", "3.1", "--out", pdf});
    QCOMPARE(semBase.status, 3);
    QVERIFY2(semBase.err.contains(QStringLiteral("não consta da DRE")), qPrintable(semBase.err));
}

void tst_DreLegal::batchOptionsRefused_data()
{
    // Each row pairs options that do not go together, or a value that is not accepted, with a
    // piece of the message that names the trouble.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("--acoes without --dre-legal")
        << QStringList{"--acoes", "10", "--out", "x.pdf"} << "--acoes vale com --dre-legal";
    QTest::newRow("unknown model") << QStringList{"--dre-legal", "--modelo", "ifrs", "--out", "x.pdf"}
                                   << "--modelo: \"ifrs\"";
    QTest::newRow("no shares") << QStringList{"--dre-legal", "--acoes", "0", "--out", "x.pdf"}
                               << "--acoes: \"0\"";
    QTest::newRow("with the drill-down")
        << QStringList{"--dre-legal", "--razao", "3", "--out", "x.pdf"} << "não se combina";
    QTest::newRow("both mapping files")
        << QStringList{"--mapeamento-csv", "a.csv", "--importa-mapeamento", "b.csv"} << "não os dois";
    QTest::newRow("mapping with the DRE")
        << QStringList{"--mapeamento-csv", "a.csv", "--dre-legal"} << "não se combinam";
}

void tst_DreLegal::batchOptionsRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    testserver::AdoptedDemo demo;
    // Company and year are put before every row's options, so a row is refused for what it adds
    // and not for lacking these two.
    const BatchRun run = batch(demo, QStringList{"--company", "1", "--year", "2025"} + arguments);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

// --dre-legal for several companies: each company's PDF is its DRE, the same text as a run of
// that company alone but the printing time.
void tst_DreLegal::batchManyCompanies()
{
    testserver::AdoptedDemo demo;
    QTemporaryDir dir;
    const BatchRun run = batch(demo, {"--companies", "1,5", "--year", "2025", "--dre-legal", "--out-dir",
                                      dir.path(), "--jobs", "1", "--with-xlsx"});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // In a run for several companies the files are named by company and year. The single run below
    // writes so1.pdf into the same directory, which does not clash with these names.
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("DRE-1-2025.pdf"));
    const QString sozinho = dir.filePath(QStringLiteral("so1.pdf"));
    QCOMPARE(batch(demo, {"--company", "1", "--year", "2025", "--dre-legal", "--out", sozinho}).status, 0);
    // Takes the text by value because remove changes it in place. The pattern drops the label and
    // the two words after it, date and time, which differ between two runs.
    const auto semEmissao = [](QString text) {
        return text.remove(QRegularExpression(QStringLiteral("Emissão: \\S+ \\S+")));
    };
    QCOMPARE(semEmissao(pdfText(pdf)), semEmissao(pdfText(sozinho)));
    QVERIFY(pdfText(QDir(dir.path()).filePath(QStringLiteral("DRE-5-2025.pdf")))
                .contains(QStringLiteral("DRE – Forma da Lei")));
    if (XlsxReader::available()) {
        const XlsxReader book(QDir(dir.path()).filePath(QStringLiteral("DRE-5-2025.xlsx")));
        QVERIFY2(book.ok(), qPrintable(book.error()));
        QCOMPARE(book.sheetNames().first(), QStringLiteral("DRE Legal"));
    }
}

// Written out instead of using QTEST_MAIN because the whole suite has to run once for each server.
// One application object serves all the rounds, as Qt allows one at a time.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // A new test object for each server, so no state is carried over. qExec returns 0 when all
    // passed, and the result is handed to forEachServer for the exit status.
    return testserver::forEachServer([&] {
        tst_DreLegal test;
        return QTest::qExec(&test, argc, argv);
    });
}
#include "tst_dre_legal.moc"
