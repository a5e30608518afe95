/*
 * Runs the form's two spreadsheet exports over the dataset of an ExportFixture and checks the
 * file, the message boxes and the programs started. exportar_excel2 is judged by reading its
 * workbook back with XlsxReader; exportar_excel is judged by the calls it makes on a recording
 * application and by the file the shipped one leaves. The cell table shares one workbook, written
 * in initTestCase, while the other tests build their own fixture and form. Answers for the message
 * boxes have to be queued before the export, because it asks while it runs.
 */
#include "export/SpreadsheetExportTest.h"

#include "export/ExportFixture.h"
#include "export/XlsxReader.h"

#include "doubles/RecordingSpreadsheetApplication.h"

#include "forms/print/C_Print_Form5.h"
#include "forms/export/SpreadsheetAutomation.h"
#include "platform/db/DatabaseError.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonObject>
#include <QTest>

using platform::app::MessageBoxes;

namespace {

// The comparisons are exact, down to the space before the line break in the two questions, so a
// change to the form's wording has to be made here too.
const QString concluida = QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?");
const QString exportado = QStringLiteral("Relatório exportado com sucesso");
const QString sobrescrever =
    QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");

/// A recording application that hands its calls over when the form drops it after the call.
struct KeptRecording : RecordingSpreadsheetApplication
{
    // Points at the list of the RecordedAutomation whose factory made this application, so that
    // object has to outlive the export.
    QStringList *out;
    explicit KeptRecording(QStringList *out) : out(out) {}
    // The calls would die with the application, so the destructor copies them out. It assigns
    // rather than appends: were the factory used twice, the list would hold the calls of the
    // application destroyed last.
    ~KeptRecording() override { *out = calls; }
};

/// Installs KeptRecording as the automation for the test's lifetime.
struct RecordedAutomation
{
    // Declared before `previous`, whose initialiser installs a factory that reaches this list
    // through `this`. The object must stay where it was built; a copy or a move would leave the
    // factory pointing at the old one.
    QStringList calls;
    SpreadsheetApplicationFactory previous =
        setSpreadsheetApplicationFactory([this] { return std::make_unique<KeptRecording>(&calls); });
    // Puts back the factory the setter returned at installation. This happens before `calls` is
    // destroyed, so no installed factory keeps the address of a dead list.
    ~RecordedAutomation() { setSpreadsheetApplicationFactory(previous); }
};

// Turns a cell into one comparable text, type then value: the number 1234.5 gives "n:1234.5", the
// text 007 gives "s:007". An absent cell is an empty object and gives "empty", which keeps it
// apart from a text cell holding nothing, "s:".
QString describeCell(const QJsonObject &cell)
{
    if (cell.isEmpty())
        return QStringLiteral("empty");
    const QJsonValue v = cell.value(QStringLiteral("value"));
    // Fifteen significant digits are as many as a double surely keeps from decimal text, so -0.25
    // prints as "-0.25" without binary noise in the last places.
    const QString value = v.isDouble() ? QString::number(v.toDouble(), 'g', 15) : v.toString();
    return cell.value(QStringLiteral("type")).toString() + QLatin1Char(':') + value;
}

} // namespace

// QtTest runs this function first, and a skip or a failure here keeps the test functions of the
// whole class from running.
void SpreadsheetExportTest::initTestCase()
{
    if (!XlsxReader::available())
        QSKIP("python3-openpyxl is not installed (scripts/setup installs it)");
    // One workbook read once for the cell table below.
    ExportFixture fx;
    // The export ends by asking whether to show the workbook; No keeps this run from opening a
    // program.
    fx.boxes->answers = {QMessageBox::No};
    TF_Print_Form5 form;
    const QString path = m_scratch.filePath(QStringLiteral("dados.xlsx"));
    form.exportar_excel2(fx.query, path);
    m_excel2 = std::make_unique<XlsxReader>(path);
    QVERIFY2(m_excel2->ok(), qPrintable(m_excel2->error()));
}

void SpreadsheetExportTest::excel2AsksToShowTheWorkbook()
{
    ExportFixture fx;
    fx.boxes->answers = {QMessageBox::No};
    TF_Print_Form5 form;
    form.exportar_excel2(fx.query, fx.path(QStringLiteral("dados.xlsx")));
    QCOMPARE(fx.boxes->shown.size(), 1);
    QCOMPARE(fx.boxes->shown[0].kind, MessageBoxes::Kind::Question);
    QCOMPARE(fx.boxes->shown[0].title, QStringLiteral(".:: Processo Concluído ::."));
    QCOMPARE(fx.boxes->shown[0].text, concluida);
    QCOMPARE(fx.boxes->shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QVERIFY(fx.opener->started.isEmpty() && fx.opener->desktopOpened.isEmpty()); // No opens nothing
    // The export reads the query it is given to the end and leaves it there, so a caller that
    // needs the records again has to reposition it.
    QVERIFY(fx.query.eof());
    // The folder listing is compared whole, so a temporary file left beside the workbook would
    // fail here.
    QCOMPARE(fx.entries(), QStringList{QStringLiteral("dados.xlsx")});
}

// Row 1 holds the headers and rows 2 to 4 the three records, with the seven fields in columns A to
// G; "D4" is thus the fourth field of the third record. The number format is left blank for cells
// expected to be absent.
void SpreadsheetExportTest::excel2Cells_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("expected"); // type:value as openpyxl reads it
    QTest::addColumn<QString>("format");

    QTest::newRow("header: a field's label") << "A1"
                                             << "s:Valor (R$)"
                                             << "General";
    QTest::newRow("header: a field without label, its name") << "G1"
                                                             << "s:dia"
                                                             << "General";
    QTest::newRow("float: a number") << "A2"
                                     << "n:1234.5"
                                     << "General";
    QTest::newRow("integer: a number") << "B2"
                                       << "n:7"
                                       << "General";
    QTest::newRow("date: a date value") << "C2"
                                        << "d:2024-03-15T00:00:00"
                                        << "dd/mm/yyyy";
    QTest::newRow("date-time: with its time") << "D2"
                                              << "d:2024-03-15T10:30:00"
                                              << "dd/mm/yyyy hh:mm:ss";
    // The leading zeros survive, where exportar_excel turns the same field into the number 7 (see
    // automationValues_data).
    QTest::newRow("007 stays text") << "E2"
                                    << "s:007"
                                    << "General";
    QTest::newRow("memo: its text") << "F2"
                                    << "s:primeira"
                                    << "General";
    QTest::newRow("a date kept as text stays text") << "G2"
                                                    << "s:15/03/2024"
                                                    << "General";
    // A null number is written as 0 here, while exportar_excel puts an empty text for it.
    QTest::newRow("null float: 0") << "A3"
                                   << "n:0"
                                   << "General";
    QTest::newRow("null integer: 0") << "B3"
                                     << "n:0"
                                     << "General";
    // The date value 0 (day 0 of the spreadsheet calendar), which openpyxl reads as a bare time.
    QTest::newRow("null date: the date value 0") << "C3"
                                                 << "d:00:00:00"
                                                 << "dd/mm/yyyy";
    QTest::newRow("null date-time: the date value 0") << "D3"
                                                      << "d:00:00:00"
                                                      << "dd/mm/yyyy hh:mm:ss";
    // A null text leaves no cell in the sheet, so there is no format to expect.
    QTest::newRow("null text: empty") << "E3"
                                      << "empty"
                                      << "";
    QTest::newRow("negative float") << "A4"
                                    << "n:-0.25"
                                    << "General";
    QTest::newRow("negative integer") << "B4"
                                      << "n:-3"
                                      << "General";
    // The spreadsheet calendar starts in 1900, so this day has no date value; it goes in as text,
    // with the General format instead of the date one.
    QTest::newRow("date before 1900: its display text, not dropped") << "C4"
                                                                     << "s:31/12/1899"
                                                                     << "General";
    QTest::newRow("leap day with seconds") << "D4"
                                           << "d:2024-02-29T23:59:59"
                                           << "dd/mm/yyyy hh:mm:ss";
    QTest::newRow("empty memo: empty") << "F4"
                                       << "empty"
                                       << "";
    QTest::newRow("a time kept as text") << "G4"
                                         << "s:12:30"
                                         << "General";
}

// Each row of the table checks one cell of the shared workbook and repeats the checks on its
// sheets. The reader is only read, so the rows do not depend on their order.
void SpreadsheetExportTest::excel2Cells()
{
    QFETCH(QString, cell);
    QFETCH(QString, expected);
    QFETCH(QString, format);
    const XlsxReader &book = *m_excel2;
    QCOMPARE(book.sheetNames(), (QStringList{QStringLiteral("Relatório"), QStringLiteral("Sheet2")}));
    QVERIFY(book.sheet(QStringLiteral("Sheet2")).value(QStringLiteral("cells")).toObject().isEmpty());
    // One header row and three records make 4.
    QCOMPARE(book.sheet(QStringLiteral("Relatório")).value(QStringLiteral("maxRow")).toInt(), 4);
    const QJsonObject c = book.cell(QStringLiteral("Relatório"), cell);
    QCOMPARE(describeCell(c), expected);
    // An absent cell has already been matched as "empty", and it has no format to compare.
    if (!c.isEmpty())
        QCOMPARE(c.value(QStringLiteral("format")).toString(), format);
}

// A query without records must still give a workbook with its headers. The condition is never true
// and two fields are selected, so the sheet may hold A1 and B1 and nothing else.
void SpreadsheetExportTest::excel2EmptyDataset()
{
    ExportFixture fx;
    fx.boxes->answers = {QMessageBox::No};
    fx.query.close();
    fx.query.setSqlText(QStringLiteral("select valor, codigo from t where 0"));
    fx.query.open();
    TF_Print_Form5 form;
    const QString path = fx.path(QStringLiteral("vazio.xlsx"));
    form.exportar_excel2(fx.query, path);
    XlsxReader book(path);
    QVERIFY2(book.ok(), qPrintable(book.error()));
    const QJsonObject cells =
        book.sheet(QStringLiteral("Relatório")).value(QStringLiteral("cells")).toObject();
    QCOMPARE(cells.keys(), (QStringList{QStringLiteral("A1"), QStringLiteral("B1")}));
}

// This export replaces an existing file without a question, whereas exportar_excel asks first
// (automationOverwriteAnswer). The loop proves it: both boxes shown are the closing question, not
// the one about overwriting.
void SpreadsheetExportTest::excel2ReplacesWithoutAsking()
{
    ExportFixture fx;
    fx.boxes->answers = {QMessageBox::No, QMessageBox::No};
    const QString path = fx.path(QStringLiteral("dados.xlsx"));
    TF_Print_Form5 form;
    form.exportar_excel2(fx.query, path);
    form.exportar_excel2(fx.query, path); // the same form saves twice
    QCOMPARE(fx.boxes->shown.size(), 2);
    for (const auto &shown : fx.boxes->shown)
        QCOMPARE(shown.text, concluida);
    XlsxReader book(path);
    QVERIFY2(book.ok(), qPrintable(book.error()));
    // A fresh workbook each time: still the one empty sheet.
    QCOMPARE(book.sheetNames(), (QStringList{QStringLiteral("Relatório"), QStringLiteral("Sheet2")}));
    QCOMPARE(fx.entries(), QStringList{QStringLiteral("dados.xlsx")});
}

// "@" stands for the fixture's folder, which is not known while the table is built; excel2BadPath
// puts it into both the path and the message.
void SpreadsheetExportTest::excel2BadPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder that does not exist") << "@/nao-existe/dados.xlsx"
                                                << "A pasta \"@/nao-existe\" não existe.";
    QTest::newRow("a folder") << "@"
                              << "\"@\" é uma pasta, não um arquivo.";
    QTest::newRow("empty path") << ""
                                << "Não foi informado o caminho para salvar o arquivo.";
}

// A path that cannot be written is reported in a box instead of reaching the caller as an
// exception. The text is a fixed sentence, a blank line and the reason, and the listing at the end
// shows that the folder stayed empty.
void SpreadsheetExportTest::excel2BadPath()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    ExportFixture fx;
    path.replace(QLatin1Char('@'), fx.folder());
    reason.replace(QLatin1Char('@'), fx.folder());
    TF_Print_Form5 form;
    form.exportar_excel2(fx.query, path); // never throws
    QCOMPARE(fx.boxes->shown.size(), 1);
    QCOMPARE(fx.boxes->shown[0].kind, MessageBoxes::Kind::Information);
    QCOMPARE(
        fx.boxes->shown[0].text,
        QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou "
                       "OpenOffice.\n\n") +
            reason);
    QCOMPARE(fx.entries(), QStringList());
}

// The first three columns set up the opener: the programs it finds, whether one starts and whether
// the desktop's handler opens the file. The other three are what must follow. localc is preferred
// to libreoffice and takes the file alone, while libreoffice and soffice are given --calc.
void SpreadsheetExportTest::openSavedFile_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<bool>("desktopOpens");
    QTest::addColumn<QStringList>("started"); // program and arguments, "@" the saved file
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<bool>("warning");

    QTest::newRow("Calc by its own command") << QStringList{"localc", "libreoffice"} << true << true
                                             << QStringList{"/usr/bin/localc", "@"} << false << false;
    QTest::newRow("LibreOffice told to open Calc")
        << QStringList{"libreoffice"} << true << true << QStringList{"/usr/bin/libreoffice", "--calc", "@"}
        << false << false;
    QTest::newRow("no Calc: the desktop's handler")
        << QStringList{} << true << true << QStringList{} << true << false;
    // The attempt is recorded though it fails, so this row expects both a started program and a
    // call to the desktop's handler.
    QTest::newRow("Calc does not start: the desktop's handler")
        << QStringList{"soffice"} << false << true << QStringList{"/usr/bin/soffice", "--calc", "@"} << true
        << false;
    // `desktop` is true although nothing opens: it says that the handler was tried.
    QTest::newRow("neither: the warning, once")
        << QStringList{} << true << false << QStringList{} << true << true;
}

void SpreadsheetExportTest::openSavedFile()
{
    QFETCH(QStringList, installed);
    QFETCH(bool, starts);
    QFETCH(bool, desktopOpens);
    QFETCH(QStringList, started);
    QFETCH(bool, desktop);
    QFETCH(bool, warning);
    ExportFixture fx;
    fx.opener->installed = installed;
    fx.opener->starts = starts;
    fx.opener->desktopOpens = desktopOpens;
    fx.boxes->answers = {QMessageBox::Yes};
    const QString path = fx.path(QStringLiteral("dados.xlsx"));
    TF_Print_Form5 form;
    form.exportar_excel2(fx.query, path);

    started.replaceInStrings(QStringLiteral("@"), path);
    // The opener records one list per start. Expecting no program means an empty outer list, not a
    // list holding one empty entry.
    QCOMPARE(fx.opener->started, started.isEmpty() ? QList<QStringList>{} : QList<QStringList>{started});
    QCOMPARE(fx.opener->desktopOpened, desktop ? QStringList{path} : QStringList{});
    // The closing question is the first box; the warning, when due, is the second.
    QCOMPARE(fx.boxes->shown.size(), warning ? 2 : 1);
    if (warning) {
        const auto &box = fx.boxes->shown[1];
        QCOMPARE(box.kind, MessageBoxes::Kind::Warning);
        QCOMPARE(box.title, QStringLiteral(".:: Advertência ::."));
        QCOMPARE(box.text, QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\n"
                                          "Verifique se algum destes softwares estão instalado!\r\n"
                                          "A planilha foi gravada em: %1")
                               .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    QVERIFY(QFile::exists(path)); // saved either way
}

// Pins the whole sequence of calls, with the last argument limiting the export to two of the seven
// fields. A column's width is read before each text or number that is not null, and raised when
// too small: "Valor (R$)" has 10 characters and gets 10 + 3 = 13, after which the amounts cause no
// second setColumnWidth.
void SpreadsheetExportTest::automationCallOrder()
{
    ExportFixture fx;
    RecordedAutomation automation;
    TF_Print_Form5 form;
    const QString path = fx.path(QStringLiteral("dados.xlsx"));
    form.exportar_excel(fx.query, path, 2);
    // Already filled here: the form has dropped the application by the time the export returns,
    // and its destructor wrote the list.
    const QStringList &calls = automation.calls;

    const QStringList expected{
        "workbookCount", "addWorkbook -4167", "selectWorksheet 1",
        // record 1: the header is written with it; "Valor (R$)" and "quantidade" widen their columns
        "columnWidth 1", "setColumnWidth 1 13", "putCell 1 1 text:Valor (R$)", "columnWidth 1",
        "putCell 2 1 double:1234.5", "columnWidth 2", "setColumnWidth 2 13", "putCell 1 2 text:quantidade",
        "columnWidth 2", "putCell 2 2 double:7",
        // record 2: nulls are empty texts and leave the widths alone
        "putCell 3 1 text:", "putCell 3 2 text:",
        // record 3
        "columnWidth 1", "putCell 4 1 double:-0.25", "columnWidth 2", "putCell 4 2 double:-3",
        "saveAs 1 " + path, "quit"};
    QCOMPARE(calls, expected);
    QCOMPARE(fx.boxes->shown.size(), 1);
    QCOMPARE(fx.boxes->shown[0].kind, MessageBoxes::Kind::Information);
    QCOMPARE(fx.boxes->shown[0].text, exportado);
    QCOMPARE(platform::app::WaitCursor::depth(), 0);
}

// Rows count the header, so row 2 is the first record. Texts that read as a number or a date are
// converted, unlike in exportar_excel2: 007 becomes 7 and 15/03/2024 a date, but a date followed
// by a time, or a time alone, stays text.
void SpreadsheetExportTest::automationValues_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("call"); // the recorded putCell

    QTest::newRow("007 reads as the number 7") << 2 << 5 << "putCell 2 5 double:7";
    QTest::newRow("a date kept as text becomes a date") << 2 << 7 << "putCell 2 7 date:2024-03-15T00:00:00";
    QTest::newRow("a date field becomes a date") << 2 << 3 << "putCell 2 3 date:2024-03-15T00:00:00";
    QTest::newRow("a text with a time of day stays text") << 2 << 4 << "putCell 2 4 text:15/03/2024 10:30:00";
    QTest::newRow("plain text") << 2 << 6 << "putCell 2 6 text:primeira";
    QTest::newRow("a null amount is an empty text, not 0") << 3 << 1 << "putCell 3 1 text:";
    QTest::newRow("a time alone stays text") << 4 << 7 << "putCell 4 7 text:12:30";
    QTest::newRow("a float as the field reads it") << 4 << 1 << "putCell 4 1 double:-0.25";
}

void SpreadsheetExportTest::automationValues()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, call);
    ExportFixture fx;
    RecordedAutomation automation;
    TF_Print_Form5 form;
    form.exportar_excel(fx.query, fx.path(QStringLiteral("dados.xlsx")), 0); // 0: every field
    const QStringList &calls = automation.calls;
    // The space at the end keeps column 1 from also matching columns 10 and above.
    const QString prefix = QStringLiteral("putCell %1 %2 ").arg(row).arg(column);
    QStringList found;
    for (const QString &c : calls)
        if (c.startsWith(prefix))
            found << c;
    // Comparing the whole list also fails on a cell that is put twice.
    QCOMPARE(found, QStringList{call});
}

void SpreadsheetExportTest::automationOverwriteAnswer_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");
    QTest::newRow("Yes: replaced") << int(QMessageBox::Yes) << true;
    QTest::newRow("No: nothing happens") << int(QMessageBox::No) << false;
}

// The file in place holds "antigo", and whether that text survives tells if the export wrote. Yes
// shows two boxes, the question and the closing message; No shows the question alone and leaves
// both the file and the query as they were.
void SpreadsheetExportTest::automationOverwriteAnswer()
{
    QFETCH(int, answer);
    QFETCH(bool, written);
    ExportFixture fx;
    const QString path = fx.path(QStringLiteral("dados.xlsx"));
    {
        // The block closes the file, which flushes the text to disk before the export looks at it.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("antigo");
    }
    fx.boxes->answers = {QMessageBox::StandardButton(answer)};
    TF_Print_Form5 form;
    form.exportar_excel(fx.query, path, 0); // the shipped application writes the file
    QCOMPARE(fx.boxes->shown[0].kind, MessageBoxes::Kind::Warning);
    QCOMPARE(fx.boxes->shown[0].text, sobrescrever);
    QCOMPARE(fx.boxes->shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(fx.boxes->shown.size(), written ? 2 : 1);
    QFile now(path);
    QVERIFY(now.open(QIODevice::ReadOnly));
    QCOMPARE(now.readAll() != "antigo", written);
    QCOMPARE(fx.query.eof(), written); // No returns before reading the dataset
}

// The dataset's error leaves this export as an exception, not as a box, and the wait cursor has to
// be released on that way out too. No file may remain, since saving comes after the last cell.
void SpreadsheetExportTest::automationErrorRestoresCursor()
{
    ExportFixture fx;
    TF_Print_Form5 form;
    const QString path = fx.path(QStringLiteral("dados.xlsx"));
    // One column more than the dataset holds: the dataset's index error at the first missing field.
    QVERIFY_THROWS_EXCEPTION(platform::db::DatabaseError, form.exportar_excel(fx.query, path, 8));
    QCOMPARE(platform::app::WaitCursor::depth(), 0);
    QVERIFY(fx.boxes->shown.isEmpty());
    QCOMPARE(fx.entries(), QStringList());
}

// Follows the conversions of automationValues into the file: the number read from 007 sits in E2,
// the date read from a text in G2. A3 is put as an empty text and ends up as no cell at all.
void SpreadsheetExportTest::automationWorkbookOnDisk()
{
    ExportFixture fx;
    TF_Print_Form5 form;
    const QString path = fx.path(QStringLiteral("dados.xlsx"));
    form.exportar_excel(fx.query, path, 0);
    XlsxReader book(path);
    QVERIFY2(book.ok(), qPrintable(book.error()));
    QCOMPARE(book.sheetNames(), QStringList{QStringLiteral("Plan1")});
    const QString sheet = QStringLiteral("Plan1");
    QCOMPARE(describeCell(book.cell(sheet, QStringLiteral("A1"))), QStringLiteral("s:Valor (R$)"));
    QCOMPARE(describeCell(book.cell(sheet, QStringLiteral("E2"))), QStringLiteral("n:7"));
    QCOMPARE(describeCell(book.cell(sheet, QStringLiteral("G2"))), QStringLiteral("d:2024-03-15T00:00:00"));
    QCOMPARE(describeCell(book.cell(sheet, QStringLiteral("D2"))), QStringLiteral("s:15/03/2024 10:30:00"));
    QCOMPARE(describeCell(book.cell(sheet, QStringLiteral("A3"))), QStringLiteral("empty"));
    // 1899 reads as a date but no spreadsheet holds it: its text.
    QCOMPARE(describeCell(book.cell(sheet, QStringLiteral("C4"))), QStringLiteral("s:31/12/1899"));
    // Widths come back keyed by column letter and with a fraction; cutting them to whole numbers
    // drops the padding, so 13 and 29 can be compared exactly. Column D's text has 19 characters,
    // and 19 + 10 = 29.
    const QJsonObject widths = book.sheet(sheet).value(QStringLiteral("widths")).toObject();
    // The file stores a width with the writer's cell padding (under one character).
    QCOMPARE(int(widths.value(QStringLiteral("A")).toDouble()), 13); // "Valor (R$)" + 3
    QCOMPARE(int(widths.value(QStringLiteral("D")).toDouble()), 29); // "15/03/2024 10:30:00" + 10
}
