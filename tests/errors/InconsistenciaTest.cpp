/*
 * Tests the window that lists accounting inconsistencies, against the demo server of the running
 * pass. The tests that need rows follow one order: add pending rows through the shared
 * ErrorsFixture, call record() to have the server store them, and only then create the window,
 * whose dataset and captions are filled by the time createWindow() returns. Because the fixture
 * outlives the single test, init() puts its state back before each one.
 */
#include "InconsistenciaTest.h"
#include "support/PdfText.h"

#include "ErrorsFixture.h"

#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/Query.h"
#include "platform/format/Format.h"
#include "doubles/RecordingPrinter.h"
#include "platform/report/Report.h"

#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

/// A reason longer than the grid's 250 characters; its last words only reach the printout.
const QString longReason = [] {
    QString text = QStringLiteral("Motivo longo:");
    // The start has 13 characters, parts 1 to 9 add 7 each and later parts 8 each. Part 37 lands
    // on exactly 300, so part 38 is still added and the loop ends at 308; the closing words make
    // it 321, well past the cut at 250.
    for (int i = 1; text.size() <= 300; ++i)
        text += QStringLiteral(" parte%1").arg(i);
    return text + QStringLiteral(" fimdomotivo.");
}();

// Has the server routine turn the pending rows into recorded ones. It belongs after the last
// addPending() and before createWindow(), which reads what is recorded at that moment.
void record()
{
    ErrorsFixture::instance().exec(
        QStringLiteral("SELECT PKG_INCONSISTENCIA_CONTABIL_GRAVA_INCONSISTENCIA()"));
}

// Calls FormCreate by hand, so the form comes back filled but not shown. The caller owns it, and
// it goes away at the end of the test.
std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> createWindow()
{
    auto form = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>();
    form->FormCreate();
    return form;
}

QString pdfText(const QString &pdf)
{
    return testpdf::pdfText(pdf, {});
}

// Reduces each run of white space, line breaks included, to one blank, so that text wrapped on a
// printed page can be compared with its one-line source.
QString simplified(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

} // namespace

void InconsistenciaTest::initTestCase()
{
    ErrorsFixture::instance();
}

// QTest runs this before every test function and again before every data row. Setting the company
// to NULL undoes what a headerTexts row may have left in the session.
void InconsistenciaTest::init()
{
    auto &fixture = ErrorsFixture::instance();
    fixture.resetInconsistencies();
    fixture.exec(QStringLiteral("SELECT PKG_KORVA_SET_EMPRESA(NULL)"));
}

void InconsistenciaTest::gridListsTheRecordedRows()
{
    // Two kinds on the same day, out of order, and a day before them all.
    auto &fixture = ErrorsFixture::instance();
    // With the demo's four pending rows this makes the five expected below.
    fixture.addPending(1, QStringLiteral("2025-03-10 00:00:00"), 48300, QStringLiteral("Boleto"),
                       QStringLiteral("BL-1"), QStringLiteral("Banco sem conta contábil."));
    record();
    auto form = createWindow();
    platform::db::Query *q = form->Q_Inconsistencia;
    QCOMPARE(q->recordCount(), 5);
    QStringList order;
    // Reads the order from the dataset itself: by date first, then by kind within a day, which is
    // why "Boleto" comes before the two "NF-e" rows of 10/03 although it was added last.
    for (q->first(); !q->eof(); q->next())
        order << q->fieldByName("DATA").asString() + QLatin1Char(' ') + q->fieldByName("ESPECIE").asString();
    QCOMPARE(order, (QStringList{"09/03/2025 Cupom Fiscal", "10/03/2025 Boleto", "10/03/2025 NF-e",
                                 "10/03/2025 NF-e", "11/03/2025 Duplicata"}));

    // The six columns in their order and captions; everything else hidden.
    QTableView *grid = form->cxGrid1DBTableView1;
    QHeaderView *header = grid->horizontalHeader();
    QStringList captions;
    // Goes by visual position, as the user sees the columns, and translates each to the logical
    // index that the model's header data is asked with.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            captions << grid->model()->headerData(logical, Qt::Horizontal).toString();
    }
    QCOMPARE(captions, (QStringList{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));
    QCOMPARE(header->sectionSize(form->gridColumnOf("DATA")), 74);
    const QModelIndex firstDate = grid->model()->index(0, form->gridColumnOf("DATA"));
    QCOMPARE(firstDate.data().toString(), QStringLiteral("09/03/2025"));

    const QString keep = qEnvironmentVariable("KORVA_BINARY_DIR");
    if (!keep.isEmpty()) { // for a look at the window
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->grab().save(keep + QStringLiteral("/tests/errors/F_ProcessarContabilizacaoInconsistencia.png"));
    }
}

void InconsistenciaTest::footerCountsRows_data()
{
    QTest::addColumn<int>("extra");
    QTest::addColumn<QString>("footer");
    QTest::newRow("the demo's four") << 0 << "Total:4";
    // 1230 extra rows and the demo's four give 1234, enough for the footer to need its thousands
    // point.
    QTest::newRow("thousands separated") << 1230 << "Total:1.234";
}

void InconsistenciaTest::footerCountsRows()
{
    QFETCH(int, extra);
    QFETCH(QString, footer);
    auto &fixture = ErrorsFixture::instance();
    // The recursive query yields its first row before it tests the limit, so an extra of 0 would
    // still insert one row; hence the guard.
    if (extra)
        fixture.exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO KORVA_FIS.INCONSISTENCIA_PENDENTE SELECT 2, '2025-04-01 00:00:00', "
                           "i, 'NF-e', 'D' || i, 'Motivo ' || i FROM n")
                .arg(extra));
    record();
    auto form = createWindow();
    QCOMPARE(form->cxGrid1Footer->text(), footer);
    QCOMPARE(form->Q_Inconsistencia->recordCount(), 4 + extra);
    QCOMPARE(form->cxGrid1DBTableView1->model()->rowCount(), 4 + extra);
    // Re-opened by the error handler: the count follows.
    ErrorsFixture::instance().exec(QStringLiteral("DELETE FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"));
    // The DELETE goes past the open dataset, so closing and opening it again is what brings the
    // empty table into the form.
    form->Q_Inconsistencia->close();
    form->Q_Inconsistencia->open();
    QCOMPARE(form->cxGrid1Footer->text(), QStringLiteral("Total:0"));
}

void InconsistenciaTest::headerTexts_data()
{
    QTest::addColumn<QVariant>("empresa");
    QTest::addColumn<QString>("name");
    QTest::newRow("no current company") << QVariant() << "<Todas>";
    // The empty name is only a placeholder; the test reads the expected one from the server.
    QTest::newRow("current company in capitals") << QVariant(1) << "";
}

void InconsistenciaTest::headerTexts()
{
    QFETCH(QVariant, empresa);
    QFETCH(QString, name);
    auto &fixture = ErrorsFixture::instance();
    if (!empresa.isNull()) {
        // The company has to be set before the window is created, as the caption is compared
        // without any later refresh.
        fixture.exec(QStringLiteral("SELECT PKG_KORVA_SET_EMPRESA(%1)").arg(empresa.toInt()));
        name = fixture
                   .scalar(QStringLiteral("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA "
                                          "WHERE CODIGO_EMPRESA = %1")
                               .arg(empresa.toInt()))
                   .toString();
        QVERIFY(!name.isEmpty());
        // QChar::toUpper alone would raise accented letters too, so only a to z go through it:
        // "Comércio" is expected as "COMéRCIO".
        for (QChar &c : name) // a-z raised, accented letters as stored
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = c.toUpper();
    }
    auto form = createWindow();
    QCOMPARE(form->sEmpresaContabil, name);
    // The expected period begins and ends on the current day of the server's clock, which may
    // differ from the clock of the machine that runs the test.
    const QString today =
        platform::format::formatDateTime(QStringLiteral("dd/mm/yyyy"), fixture.serverTime());
    QCOMPARE(form->sPeriodoContabil, today + QStringLiteral(" a ") + today);
}

void InconsistenciaTest::longReasonCutInGridWholeInPrintout()
{
    auto &fixture = ErrorsFixture::instance();
    fixture.addPending(3, QStringLiteral("2025-03-12 00:00:00"), 48400, QStringLiteral("NF-e"),
                       QStringLiteral("000.999.001"), longReason);
    record();
    auto form = createWindow();
    platform::db::Query *q = form->Q_Inconsistencia;
    // The added row has the latest date of all, so last() lands on it; the check of CHAVE confirms
    // this before its position is used for the grid cell.
    q->last();
    QCOMPARE(q->fieldByName("CHAVE").asInteger(), 48400);
    // recNo() is passed on as the model row without adjustment, so it is taken to count from 0.
    const QModelIndex cell =
        form->cxGrid1DBTableView1->model()->index(q->recNo(), form->gridColumnOf("DESCRICAO"));
    QCOMPARE(cell.data().toString(), longReason.left(250));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("inconsistencias.pdf"));
    form->Relatorio->setDeviceType(platform::report::DeviceType::PdfFile);
    form->Relatorio->setTextFileName(pdf);
    form->Relatorio->print();
    const QString keep = qEnvironmentVariable("KORVA_BINARY_DIR");
    if (!keep.isEmpty()) { // for a look at the printout
        // QFile::copy does not overwrite, so the copy of an earlier run has to go first. The PDF
        // itself disappears with the temporary folder.
        QFile::remove(keep + QStringLiteral("/tests/errors/inconsistencias.pdf"));
        QFile::copy(pdf, keep + QStringLiteral("/tests/errors/inconsistencias.pdf"));
    }
    const QString text = simplified(pdfText(pdf));
    QVERIFY2(!text.isEmpty(), "pdftotext gave nothing");
    QVERIFY(text.contains(QStringLiteral("Relação Inconsistências Contabilização")));
    QVERIFY(text.contains(QStringLiteral("Empresa: <Todas>")));
    QVERIFY(text.contains(QStringLiteral("Período: ") + form->sPeriodoContabil));
    // Both sides are simplified, since the printout may break the long reason over several lines.
    QVERIFY2(text.contains(simplified(longReason)), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Pag.:")));
}

void InconsistenciaTest::printButtonPrints()
{
    record();
    auto form = createWindow();
    auto printer = std::make_shared<platform::report::RecordingPrinter>();
    auto previous = platform::report::setPrinter(printer);
    form->B_Imprime->click();
    // The previous printer goes back before the comparisons, because a failing QCOMPARE returns at
    // once and would leave the recording one installed for later tests.
    platform::report::setPrinter(previous);
    QCOMPARE(printer->documentsStarted, 1);
    QCOMPARE(printer->printedPages.size(), 1);
    QCOMPARE(form->Relatorio->deviceType(), platform::report::DeviceType::Printer);
}
