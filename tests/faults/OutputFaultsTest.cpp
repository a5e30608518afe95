#include "OutputFaultsTest.h"

#include "FaultsSupport.h"
#include "report_query/DreFixture.h"

#include "forms/controls/NumEdit.h"
#include "platform/Error.h"
#include "platform/report/PageOutput.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Units.h"
#include "reports/form/U_RelDemonstrativoResultadoAnual.h"
#include "support/ReportFormRig.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>

#include <QPainter>

#include <csignal>
#include <unistd.h>
#include <sys/resource.h>

using platform::report::Page;

namespace {

/// Two pages with some text, as the engine hands them to a device.
std::vector<Page> twoPages()
{
    std::vector<Page> pages(2);
    for (int i = 0; i < 2; ++i) {
        pages[size_t(i)].number = i + 1;
        pages[size_t(i)].paperMm = QSizeF(210, 297);
        platform::report::DisplayList items;
        items.text(QRectF(1000, 1000, 10000, 500), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("Demonstrativo de Resultado Anual, página %1").arg(i + 1),
                   platform::report::unitFont(platform::report::arial(10)), Qt::black, false);
        pages[size_t(i)].bands.emplace_back(QPointF(), std::move(items));
    }
    return pages;
}

/// Limits the size of files this process writes (writes past it fail with EFBIG) while alive.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

/// In a child process before exec: file writes past 4 KiB fail.
void limitChildFileSize()
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

const QByteArray earlier("%PDF-1.4 an earlier report, kept when the new one fails\n");

} // namespace

void OutputFaultsTest::pdfWriteFails_data()
{
    QTest::addColumn<QString>("target"); // relative to a scratch folder, or absolute
    QTest::addColumn<bool>("limitFileSize");
    QTest::addColumn<bool>("earlierFile");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full device") << "/dev/full" << false << false << "não é um arquivo comum";
    QTest::newRow("folder that does not exist") << "falta/dre.pdf" << false << false << "a pasta não existe";
    QTest::newRow("path is a folder") << "pasta" << false << false << "o caminho é uma pasta";
    QTest::newRow("writes refused midway") << "dre.pdf" << true << false << "falha ao gravar";
    QTest::newRow("writes refused midway, earlier file kept")
        << "dre.pdf" << true << true << "falha ao gravar";
}

void OutputFaultsTest::pdfWriteFails()
{
    QFETCH(QString, target);
    QFETCH(bool, limitFileSize);
    QFETCH(bool, earlierFile);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pasta")));
    const QString path = QDir::isAbsolutePath(target) ? target : dir.filePath(target);
    if (earlierFile) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    const QStringList before = filesIn(dir.path());
    QString message;
    try {
        std::unique_ptr<FileSizeLimit> limit;
        if (limitFileSize)
            limit = std::make_unique<FileSizeLimit>(2048);
        platform::report::writePdf(twoPages(), platform::report::PageSetup(), path, {QStringLiteral("DRE"), {}, {}});
    } catch (const platform::Error &e) {
        message = e.message();
    }
    QVERIFY2(message.startsWith(QStringLiteral("Não foi possível gravar o arquivo \"%1\"").arg(path)),
             qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    // Nothing half-written stays behind and nothing earlier is lost.
    QCOMPARE(filesIn(dir.path()), before);
    if (earlierFile)
        QCOMPARE(contentOf(path), earlier);
    QVERIFY(QFileInfo(QStringLiteral("/dev/full")).exists() &&
            !QFileInfo(QStringLiteral("/dev/full")).isFile());
}

void OutputFaultsTest::pdfReplacesAnEarlierFileWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dre.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(earlier);
    file.close();
    platform::report::writePdf(twoPages(), platform::report::PageSetup(), path, {QStringLiteral("DRE"), {}, {}});
    const QByteArray pdf = contentOf(path);
    QVERIFY(pdf.startsWith("%PDF-"));
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    QCOMPARE(filesIn(dir.path()), QStringList{"dre.pdf"});
}

void OutputFaultsTest::batchReportsPdfFailure_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("limitFileSize");
    QTest::newRow("full device") << "/dev/full" << false;
    QTest::newRow("folder that does not exist") << "falta/dre.pdf" << false;
    QTest::newRow("path is a folder") << "pasta" << false;
    QTest::newRow("writes refused midway") << "dre.pdf" << true;
}

void OutputFaultsTest::batchReportsPdfFailure()
{
    QFETCH(QString, target);
    QFETCH(bool, limitFileSize);
    DreFixture fixture;
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pasta")));
    const QString path = QDir::isAbsolutePath(target) ? target : dir.filePath(target);
    const QStringList before = filesIn(dir.path());
    const ProcessRun run = runProgram(
        QStringLiteral("korva-dre-batch"),
        {"--db", fixture.folder(), "--user", "ANA", "--company", "1", "--year", "2024", "--out", path},
        limitFileSize ? std::function<void()>(limitChildFileSize) : std::function<void()>());
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("Não foi possível gravar o arquivo \"%1\"").arg(path)),
             qPrintable(run.err));
    QVERIFY2(!run.out.contains(QLatin1String("PDF:")), qPrintable(run.out));
    QCOMPARE(filesIn(dir.path()), before);
}

void OutputFaultsTest::batchRefusesDatabaseFileAsOutput_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the fiscal file") << "korva_fis.db";
    QTest::newRow("the general file") << "korva_ger.db";
    QTest::newRow("a symbolic link to it") << "symlink";
    QTest::newRow("a hard link to it") << "hardlink";
    QTest::newRow("a path through another folder") << "dotdot";
}

void OutputFaultsTest::batchRefusesDatabaseFileAsOutput()
{
    QFETCH(QString, how);
    DreFixture fixture;
    QTemporaryDir elsewhere;
    const QString fis = QDir(fixture.folder()).filePath(QStringLiteral("korva_fis.db"));
    QString out = QDir(fixture.folder()).filePath(how);
    if (how == "symlink") {
        out = elsewhere.filePath(QStringLiteral("dre.pdf"));
        QVERIFY(QFile::link(fis, out));
    } else if (how == "hardlink") {
        out = elsewhere.filePath(QStringLiteral("dre.pdf"));
        QCOMPARE(::link(QFile::encodeName(fis).constData(), QFile::encodeName(out).constData()), 0);
    } else if (how == "dotdot") {
        out = fixture.folder() + QStringLiteral("/../") + QFileInfo(fixture.folder()).fileName() +
              QStringLiteral("/korva_fis.db");
    }
    const QByteArray fisBefore = contentOf(fis);
    const QByteArray gerBefore = contentOf(QDir(fixture.folder()).filePath(QStringLiteral("korva_ger.db")));
    const ProcessRun run =
        runProgram(QStringLiteral("korva-dre-batch"), {"--db", fixture.folder(), "--user", "ANA", "--company",
                                                       "1", "--year", "2024", "--out", out});
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err,
             QStringLiteral("O arquivo de saída \"%1\" é um arquivo do banco de dados; escolha outro.\n")
                 .arg(out));
    QVERIFY(run.out.isEmpty());
    QCOMPARE(contentOf(fis), fisBefore);
    QCOMPARE(contentOf(QDir(fixture.folder()).filePath(QStringLiteral("korva_ger.db"))), gerBefore);
}

namespace {

/// A printer whose second page fails once (paper jam, the spooler gone).
class PrinterFailingOnce : public platform::report::RecordingPrinter
{
public:
    bool failed = false;
    int ended = 0;
    void newPage() override
    {
        if (!failed) {
            failed = true;
            throw platform::Error(QStringLiteral("impressora sem papel"));
        }
        RecordingPrinter::newPage();
    }
    void end(bool cancelled) override
    {
        ++ended;
        RecordingPrinter::end(cancelled);
    }
};

} // namespace

void OutputFaultsTest::printerFailingMidJobIsDroppedAndTheNextPrintWorks()
{
    DreFixture fixture;
    auto printer = std::make_shared<PrinterFailingOnce>();
    ReportFormRig rig(1, printer);
    auto *form = rig.form;
    rig.leaveCompany();
    form->MemoFilial->setPlainText(QStringLiteral("0"));
    form->NumEdit2->setText(QStringLiteral("2024"));
    form->CheckBoxImprimirCapa->setChecked(true); // cover and statement: two pages

    form->B_Imprime->click();
    QVERIFY(printer->failed);
    QVERIFY(rig.errors.isEmpty());
    QVERIFY(rig.boxes->shown.isEmpty());
    QCOMPARE(printer->ended, 1); // the broken job was closed, not left open
    QVERIFY(!form->isActionRunning());

    form->B_Imprime->click();
    QVERIFY(rig.errors.isEmpty());
    QCOMPARE(printer->documentsStarted, 2);
    QCOMPARE(printer->ended, 2);
    QVERIFY(!printer->lastCancelled);
    QCOMPARE(printer->printedPageNumbers.mid(printer->printedPageNumbers.size() - 2), (QList<int>{1, 2}));
}
