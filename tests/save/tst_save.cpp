/*
 * Drives the preview window and the write functions beneath it, then checks the files, bookmarks,
 * dialogs and progress bars that result. Recording doubles take the place of the save dialogs and
 * message boxes: a test queues its answers first, clicks or types in the preview, and afterwards
 * reads what was asked and shown. Settings and the documents folder are redirected to temporary
 * folders once, before the first test, while the doubles, the report, the remembered folder and
 * the progress delay are renewed before each test. The output folder lasts for the whole run, so
 * the tests write under names of their own.
 */
#include "doubles/RecordingMessageBoxes.h"
#include "doubles/RecordingSaveDialogs.h"
#include "support/PdfText.h"
#include "forms/controls/NumEdit.h"
#include "forms/print/U_Preview.h"
#include "forms/print/WriteProgressDialog.h"
#include "platform/app/Application.h"
#include "platform/app/SaveLocation.h"
#include "platform/output/FileNames.h"
#include "platform/output/Workbook.h"
#include "platform/output/WriteProgress.h"
#include "platform/report/DataText.h"
#include "platform/report/MemoryRows.h"
#include "platform/report/PageOutput.h"
#include "platform/report/Report.h"
#include "platform/report/viewer/ReportViewer.h"
#include "reports/core/AccountLedger.h"
#include "reports/core/IncomeStatementResult.h"
#include "reports/core/ReportFileNames.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QJsonObject>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace platform::report;
using platform::app::RecordingSaveDialogs;

namespace {

/// 120 keyed lines, 49 a page: three pages; every tenth line a top-level heading, every fifth
/// under it.
std::unique_ptr<Report> keyedReport()
{
    auto report = std::make_unique<Report>();
    PageSetup setup;
    setup.margins = {10, 10, 10, 10};
    report->setPageSetup(setup);
    QList<QVariantList> rows;
    for (int i = 1; i <= 120; ++i)
        rows << QVariantList{QStringLiteral("3.%1").arg(i), QStringLiteral("Conta %1").arg(i)};
    report->setRowSource(std::make_unique<MemoryRows>(
        QList<MemoryRows::Column>{{QStringLiteral("CLASSIFICACAO")}, {QStringLiteral("DESCRICAO")}}, rows));
    report->pageHeader().setHeight(20);
    report->pageFooter().setHeight(10);
    report->detail().setHeight(5);
    report->detail().add<DataText>(QString(), QRectF(0, 0, 30, 4), QStringLiteral("CLASSIFICACAO"));
    report->detail().add<DataText>(QString(), QRectF(35, 0, 100, 4), QStringLiteral("DESCRICAO"));
    // The key is what the outline function below receives for a line. It is spelled in lower case
    // here and in upper case in the columns, so the expected bookmarks rely on a lookup that
    // ignores case.
    report->detail().setKeyField(QStringLiteral("classificacao"));
    report->setDocumentProperties({QStringLiteral("Demonstrativo de Resultado Anual – Alfa – 2024"),
                                   QStringLiteral("contador"), QStringLiteral("Korva – teste")});
    report->setOutline([](const QString &key) -> std::optional<OutlineHeading> {
        // Drops the leading "3." and reads the rest, so "3.15" gives 15. A rest that is no number
        // would give 0 and count as a multiple of ten.
        const int n = key.mid(2).toInt();
        // Tens are tested before fives, because 10, 20 and so on are multiples of five too and
        // would otherwise end up at level 1.
        if (n % 10 == 0)
            return OutlineHeading{QStringLiteral("Grupo %1").arg(key), 0};
        if (n % 5 == 0)
            return OutlineHeading{QStringLiteral("Conta %1").arg(key), 1};
        // The other lines get no bookmark.
        return std::nullopt;
    });
    return report;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so comparing with non-empty bytes also fails
    // when the file is missing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // On failure this returns from the helper only: the test is marked failed, but its remaining
    // steps still run.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The bytes reach the disk when the file object closes at the end of the function, before the
    // caller goes on.
    f.write(data);
}

/// The top-level bookmarks, each "title>page/children".
QStringList outlineOf(const QString &pdf)
{
    QStringList entries;
    for (const QJsonValue &v : testpdf::pdfOutline(pdf)) {
        const QJsonObject o = v.toObject();
        // The last figure is the number of direct children; their titles are not listed. "Grupo
        // 3.10>1/1" is a heading on page 1 with one bookmark under it.
        entries << QStringLiteral("%1>%2/%3")
                       .arg(o.value(QStringLiteral("title")).toString())
                       .arg(o.value(QStringLiteral("destpageposfrom1")).toInt())
                       .arg(o.value(QStringLiteral("kids")).toArray().size());
    }
    return entries;
}

using testpdf::pdfInfo;

/// Counts the progress bars shown while alive.
class ShownBars : public QObject
{
public:
    // A filter on the application sees the events of the widgets a test never gets a pointer to,
    // such as a bar created inside the write.
    ShownBars() { qApp->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QProgressDialog *>(watched))
            ++count;
        // False lets the event continue to its widget, so counting does not change what is shown.
        return false;
    }
};

/// Clicks "Cancelar" on the progress bar as soon as one shows, with the mouse.
class CancelWhenShown : public QObject
{
public:
    CancelWhenShown()
    {
        // The write starts inside a click and the test gets control back only when it ends, so the
        // bar has to be looked for from the event loop that runs meanwhile.
        connect(&m_poll, &QTimer::timeout, this, [this] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *bar = qobject_cast<QProgressDialog *>(w); bar && bar->isVisible())
                    if (auto *button = bar->findChild<QPushButton *>()) {
                        // The picture docs/screenshots.sh takes on its X server.
                        if (const QString build = qEnvironmentVariable("KORVA_BINARY_DIR"); !build.isEmpty())
                            bar->grab().save(build + QStringLiteral("/tests/save/progresso.png"));
                        QTest::mouseClick(button, Qt::LeftButton);
                        // Lets the test tell a cancelled write from one that ended before a bar
                        // was found.
                        clicked = true;
                        m_poll.stop();
                    }
        });
        // An interval of 0 fires on each turn of the event loop, so the bar is caught while the
        // write is still under way.
        m_poll.start(0);
    }
    bool clicked = false;

private:
    QTimer m_poll;
};

QStringList filesIn(const QString &folder)
{
    // Hidden and system files are listed too, so a leftover temporary shows up even if its name
    // begins with a dot.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class TestSave : public QObject
{
    Q_OBJECT
    QTemporaryDir m_settings; ///< the settings of this run: never the user's
    // Holds the files written and the redirected documents folder. Listings of it see what earlier
    // tests left, so they need a filter or a subfolder.
    QTemporaryDir m_dir;
    std::shared_ptr<RecordingSaveDialogs> m_dialogs;
    std::shared_ptr<platform::app::RecordingMessageBoxes> m_boxes;
    // The preview gets only a raw pointer to it, so the report must outlive the windows a test
    // opens.
    std::unique_ptr<Report> m_report;
    // Texts of the exceptions that reached the application's handler; a test that expects none
    // compares it with an empty list.
    QStringList m_handled;

    std::unique_ptr<TF_Preview> openPreview()
    {
        auto preview = std::make_unique<TF_Preview>();
        preview->ppViewer1->setReport(m_report.get());
        // The name is given without a suffix; the dialog is expected to propose it with ".pdf"
        // added.
        preview->setFileName([] { return QStringLiteral("DRE-1-2024"); });
        preview->show();
        preview->activateWindow();
        // Key presses need an active window. Failing to get one only warns here, as the mouse
        // tests may still pass without it.
        if (!QTest::qWaitForWindowActive(preview.get()))
            qWarning("preview window not active");
        return preview;
    }

private slots:
    void initTestCase()
    {
        // Both formats are redirected, and before a test creates any settings object, since a
        // changed path does not affect objects that already exist.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        // The user's folders of this run: a documents folder of its own.
        qputenv("XDG_CONFIG_HOME", m_settings.path().toLocal8Bit());
        // On Unix, Qt looks up the documents folder in this file under XDG_CONFIG_HOME. The folder
        // named in it is not created here; the test that needs it does so.
        QFile dirs(m_settings.filePath(QStringLiteral("user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + m_dir.filePath(QStringLiteral("Documentos")).toLocal8Bit() + "\"\n");
    }

    void init()
    {
        m_dialogs = std::make_shared<RecordingSaveDialogs>();
        platform::app::setSaveDialogs(m_dialogs);
        m_boxes = std::make_shared<platform::app::RecordingMessageBoxes>();
        platform::app::setMessages(m_boxes);
        // Built anew because a test may generate pages into it, and the next one should start from
        // an ungenerated report.
        m_report = keyedReport();
        m_handled.clear();
        platform::app::Application::instance().setExceptionHandler(
            [this](std::exception_ptr e) { m_handled << platform::app::Application::messageOf(e); });
        // Forgets the folder last saved to; otherwise the first dialog of a test would open where
        // an earlier test had saved.
        QSettings(QSettings::UserScope, QStringLiteral("Korva"), QStringLiteral("DemonstrativoResultadoAnual")).clear();
        setProgressDelayMs(500);
    }

    // Runs after a failed test as well, so the handler, which captures this object, and a changed
    // delay do not stay behind.
    void cleanup()
    {
        platform::app::setSaveDialogs(nullptr);
        platform::app::setMessages(nullptr);
        platform::app::Application::instance().setExceptionHandler({});
        setProgressDelayMs(500);
    }

    // The toolbar button, the menu entry chosen from the keyboard and Ctrl+S each write the
    // report shown with its properties and its outline, as the batch writes it; a quick write
    // shows no progress bar.
    void salvarPdfWritesTheOutlineAndProperties_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("toolbar button") << "button";
        QTest::newRow("menu entry") << "menu";
        QTest::newRow("Ctrl+S") << "shortcut";
    }
    void salvarPdfWritesTheOutlineAndProperties()
    {
        QFETCH(QString, how);
        const QString path = m_dir.filePath(how + QStringLiteral(".pdf"));
        m_dialogs->answers << path;
        ShownBars bars;
        // A write within the delay shows no bar; a delay no loaded machine reaches keeps it so.
        setProgressDelayMs(60000);
        auto preview = openPreview();
        if (how == QLatin1String("button")) {
            QTest::mouseClick(preview->B_SalvarPdf, Qt::LeftButton);
        } else if (how == QLatin1String("menu")) {
            QTest::keyClick(preview->NumEdit1, Qt::Key_F10, Qt::ShiftModifier);
            // The menu opens through the event loop, so the test waits for it before sending keys.
            QTRY_VERIFY(preview->PopupMenu1->isVisible());
            // "Imprime", then "Salvar PDF".
            QTest::keyClick(preview->PopupMenu1, Qt::Key_Down);
            QTest::keyClick(preview->PopupMenu1, Qt::Key_Down);
            // Checked before Return, so a changed menu order fails here instead of triggering
            // another entry.
            QCOMPARE(preview->PopupMenu1->activeAction(), preview->SalvarPdf1);
            QTest::keyClick(preview->PopupMenu1, Qt::Key_Return);
        } else {
            QTest::keyClick(preview->NumEdit1, Qt::Key_S, Qt::ControlModifier);
        }
        // Errors come first: if the write threw, the comparison prints the message rather than
        // just a missing file.
        QCOMPARE(m_handled, QStringList());
        QCOMPARE(m_boxes->shown.size(), 0);
        QCOMPARE(m_dialogs->asked.size(), 1);
        QCOMPARE(m_dialogs->asked[0].fileName, QStringLiteral("DRE-1-2024.pdf"));
        QCOMPARE(m_dialogs->asked[0].defaultSuffix, QStringLiteral("pdf"));
        QVERIFY(m_dialogs->asked[0].confirmOverwrite);
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(bars.count, 0);
        QVERIFY(preview->L_Status->text().contains(QDir::toNativeSeparators(path)));

        // The twelve groups 3.10 to 3.120 and the lone 3.5 make 13 top-level entries; 3.15, 3.25
        // and the like are nested under the group before them.
        const QStringList outline = outlineOf(path);
        // 3.5 has no heading above it and stands at the top.
        QCOMPARE(outline.size(), 13);
        QCOMPARE(outline.first(), QStringLiteral("Conta 3.5>1/0"));
        QCOMPARE(outline.at(1), QStringLiteral("Grupo 3.10>1/1"));
        // After 3.5 at index 0, index i holds group 3.(10 × i), so 5 is 3.50. It is the first line
        // of page 2, and its one child is 3.55.
        QCOMPARE(outline.at(5), QStringLiteral("Grupo 3.50>2/1"));
        // The lines end at 120, so there is no 3.125 to stand under this group.
        QCOMPARE(outline.last(), QStringLiteral("Grupo 3.120>3/0"));
        const QMap<QString, QString> info = pdfInfo(path);
        QCOMPARE(info.value(QStringLiteral("Title")), m_report->documentTitle());
        QCOMPARE(info.value(QStringLiteral("Author")), QStringLiteral("contador"));
        QCOMPARE(info.value(QStringLiteral("Creator")), QStringLiteral("Korva – teste"));
        QCOMPARE(info.value(QStringLiteral("Pages")), QStringLiteral("3"));
    }

    // The dialog opens in the documents folder first, then in the folder last saved to (across
    // windows); a folder since removed falls back to the documents folder, and without one to the
    // home folder. Cancelling writes nothing.
    void saveDialogOpensInTheLastFolder()
    {
        const QString documents = m_dir.filePath(QStringLiteral("Documentos"));
        QVERIFY(QDir().mkpath(documents));
        // Makes sure the redirection took effect before the folders below are judged by it.
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents);
        const QString sub = m_dir.filePath(QStringLiteral("relatorios"));
        QVERIFY(QDir().mkpath(sub));
        // One path and three empty answers, one for each of the four dialogs; an empty answer
        // means cancelled.
        m_dialogs->answers << sub + QStringLiteral("/a.pdf") << QString() << QString() << QString();
        {
            // Each window lives in its own block and is destroyed before the next opens, so the
            // folder has to be remembered outside the window.
            auto preview = openPreview();
            QTest::mouseClick(preview->B_SalvarPdf, Qt::LeftButton);
        }
        QVERIFY(QFileInfo::exists(sub + QStringLiteral("/a.pdf")));
        {
            auto preview = openPreview();
            QTest::mouseClick(preview->B_SalvarPdf, Qt::LeftButton); // cancelled
        }
        // The remembered folder disappears between two windows, which forces the first fallback;
        // removing the documents folder later forces the second.
        QVERIFY(QDir(sub).removeRecursively());
        {
            auto preview = openPreview();
            QTest::mouseClick(preview->B_SalvarPdf, Qt::LeftButton);
        }
        QVERIFY(QDir(documents).removeRecursively());
        {
            auto preview = openPreview();
            QTest::mouseClick(preview->B_SalvarPdf, Qt::LeftButton);
        }
        QCOMPARE(m_dialogs->asked.size(), 4);
        QCOMPARE(m_dialogs->asked[0].directory, documents);
        QCOMPARE(m_dialogs->asked[1].directory, sub);
        QCOMPARE(m_dialogs->asked[2].directory, documents);
        QCOMPARE(m_dialogs->asked[3].directory, QDir::homePath());
        QCOMPARE(m_handled, QStringList());
        // Remembered in the user's settings of the module, where this run put them.
        QVERIFY(!QDir(m_settings.path()).entryList(QDir::AllDirs | QDir::NoDotAndDotDot).isEmpty());
    }

    // "Cancelar" on the progress bar of a write that takes long keeps the earlier file whole and
    // leaves no temporary beside it; the status line says nothing was written.
    void cancelKeepsTheEarlierFile()
    {
        // With no delay the bar shows at once, even for a report of three pages.
        setProgressDelayMs(0);
        // A subfolder of its own lets the listing below demand exactly one file.
        const QString path = m_dir.filePath(QStringLiteral("cancelado/DRE-1-2024.pdf"));
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        writeAll(path, "o arquivo de antes");
        m_dialogs->answers << path;
        auto preview = openPreview();
        // Must exist before the click, which returns only after the write has ended.
        CancelWhenShown cancel;
        QTest::mouseClick(preview->B_SalvarPdf, Qt::LeftButton);
        QVERIFY(cancel.clicked);
        QCOMPARE(readAll(path), QByteArray("o arquivo de antes"));
        QCOMPARE(filesIn(QFileInfo(path).absolutePath()), QStringList{QStringLiteral("DRE-1-2024.pdf")});
        QCOMPARE(preview->L_Status->text(), QStringLiteral("Gravação cancelada: o PDF não foi gravado."));
        QCOMPARE(m_handled, QStringList());
        QCOMPARE(m_boxes->shown.size(), 0);
    }

    // The page loop and the workbook rows report each step; a stop asked for at any step puts
    // nothing in place, and without a scope nothing is asked.
    void writesStopWhereTheProgressSaysSo()
    {
        // No preview is open here to lay out the pages, and the PDF writer takes them ready-made.
        m_report->generate();
        const QString pdf = m_dir.filePath(QStringLiteral("parado.pdf"));
        writeAll(pdf, "antes");
        QList<qint64> steps;
        {
            platform::output::ProgressScope scope([&](qint64 done, qint64 total) {
                steps << done << total;
                // Step 1 of 3 answers true and goes on; step 2 answers false and stops the write,
                // so page 3 is never reported and the list reads 1, 3, 2, 3.
                return done < 2;
            });
            QVERIFY_THROWS_EXCEPTION(platform::output::WriteCancelled,
                                     writePdf(m_report->pages(), m_report->pageSetup(), pdf,
                                              m_report->documentProperties(), m_report->outline()));
        }
        QCOMPARE(steps, (QList<qint64>{1, 3, 2, 3}));
        QCOMPARE(readAll(pdf), QByteArray("antes"));

        const QString xlsx = m_dir.filePath(QStringLiteral("parado.xlsx"));
        writeAll(xlsx, "antes");
        qint64 rows = 0;
        {
            platform::output::ProgressScope scope([&](qint64 done, qint64) {
                rows = done;
                // Rows 1 to 49 go on and the 50th stops, halfway through the hundred, which leaves
                // rows at 50.
                return done < 50;
            });
            // The lambda is called on the spot, so the workbook is already destroyed by the time
            // the folder is checked for leftovers.
            QVERIFY_THROWS_EXCEPTION(platform::output::WriteCancelled, [&] {
                platform::output::Workbook book(xlsx);
                platform::output::Worksheet sheet = book.addWorksheet(QStringLiteral("Linhas"));
                for (int r = 0; r < 100; ++r)
                    for (int c = 0; c < 3; ++c) // three cells: one step per row
                        sheet.writeNumber(r, c, r * c);
                book.save();
            }());
        }
        QCOMPARE(rows, qint64(50));
        QCOMPARE(readAll(xlsx), QByteArray("antes"));
        // A temporary whose name contains that of its target would appear here as a third entry.
        QCOMPARE(filesIn(m_dir.path()).filter(QStringLiteral("parado")),
                 (QStringList{QStringLiteral("parado.pdf"), QStringLiteral("parado.xlsx")}));
        // No scope: the same writes go through.
        writePdf(m_report->pages(), m_report->pageSetup(), pdf, m_report->documentProperties(), {});
        // The earlier text "antes" has now been replaced, which shows that the stopped write left
        // the path usable.
        QVERIFY(readAll(pdf).startsWith("%PDF"));
    }

    // The names proposed: report, company code and year, as the batch names its files; what the
    // data holds cannot lead the name out of its folder.
    void proposedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        IncomeStatementResult statement;
        statement.parametros.empresa = QStringLiteral("1");
        statement.ano = 2024;
        AccountLedgerResult razao;
        razao.classificacao = QStringLiteral("3.1.01");
        razao.ano = 2024;
        QTest::newRow("statement") << ReportFileNames::demonstrativo(statement, false) << "DRE-1-2024";
        QTest::newRow("with reconciliation") << ReportFileNames::demonstrativo(statement, true)
                                             << "Conciliacao-1-2024";
        QTest::newRow("analysis") << ReportFileNames::analise(statement) << "Analise-1-2024";
        QTest::newRow("ledger") << ReportFileNames::razao(razao) << "Razao-3.1.01-2024";
        using platform::output::fileNamePart;
        // The leading dots are dropped and each slash becomes an underscore. The inner dots may
        // stay, since without a separator they no longer name a parent folder.
        QTest::newRow("folders") << fileNamePart(QStringLiteral("../../etc/passwd")) << "_.._etc_passwd";
        QTest::newRow("leading dots") << fileNamePart(QStringLiteral("..oculto")) << "oculto";
        // One underscore for each refused character, with no merging: the question mark and the
        // quote side by side give two. The tab counts as refused, not as a space.
        QTest::newRow("refused characters") << fileNamePart(QStringLiteral("a:b*c?\"d<e>f|g\\h\ti"))
                                            << "a_b_c__d_e_f_g_h_i";
        // Spaces at the ends are removed and inner runs shrink to one; accented letters are kept.
        QTest::newRow("spaces") << fileNamePart(QStringLiteral("  Alfa   Comércio  ")) << "Alfa Comércio";
        // A part is cut to 80 characters.
        QTest::newRow("long") << fileNamePart(QString(200, QLatin1Char('x'))) << QString(80, QLatin1Char('x'));
    }
    void proposedNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(name, expected);
    }
};

// Creates the application object the widgets need and runs the private slots, with init and
// cleanup around each data row as well.
QTEST_MAIN(TestSave)
#include "tst_save.moc"
