// The workbook's analysis columns: the values written beside the formulas, and the values the
// formulas give when LibreOffice Calc recalculates them, against figures written down.
#include "export/XlsxReader.h"

#include "reports/core/IncomeStatementAnalysis.h"
#include "reports/core/IncomeStatementAnalysisSheet.h"

#include "platform/output/Workbook.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace analysis = IncomeStatementAnalysis;

namespace {

// The amount must be one that Money::fromDouble accepts; the optional is dereferenced unchecked.
analysis::Printed printedOf(double amount)
{
    return analysis::Printed::of(*platform::money::Money::fromDouble(amount));
}

// One statement line of the workbook, its amounts signed with debit positive and credit negative.
struct Amounts
{
    const char *classificacao;
    double atual;
    double anterior;
};

// Revenue 120 against 100 (credit), a growth and a fall of 0,25 % (half away from zero), costs
// 60 against 50 (debit), a line without movement, a loss that became a profit.
const QList<Amounts> kLines{{"3", -120, -100}, {"3.1", -100.25, -100}, {"4", 60, 50}, {"4.1", 99.75, 100},
                            {"5", 0, 0},       {"6", -30, 50}};

/// One sheet per base: the amounts in D and F (as the statement's sheet holds them) and the
/// analysis from column H.
void writeSheet(platform::output::Workbook &book, const QString &base)
{
    platform::output::Worksheet sheet = book.addWorksheet(QStringLiteral("base ") + base);
    // Rows are zero-based here and row 0 stays empty, so a base that is found has a row of at
    // least 1 and -1 can stand for "no such line".
    int baseRow = -1;
    for (int i = 0; i < kLines.size(); ++i)
        if (analysis::isBase(QString::fromLatin1(kLines[i].classificacao), base))
            baseRow = i + 1;
    // Without a matching line both stay default constructed, and the shares are then expected to
    // be n.s.
    analysis::Printed baseAtual, baseAnterior;
    if (baseRow > 0) {
        baseAtual = printedOf(kLines[baseRow - 1].atual);
        baseAnterior = printedOf(kLines[baseRow - 1].anterior);
    }
    for (int i = 0; i < kLines.size(); ++i) {
        const int row = i + 1;
        sheet.writeText(row, 0, QString::fromLatin1(kLines[i].classificacao));
        // The cells hold the signed amounts, so the formulas see the same signs that figures()
        // gets through printedOf.
        sheet.writeNumber(row, 3, kLines[i].atual);
        sheet.writeNumber(row, 5, kLines[i].anterior);
        const analysis::Figures figures = analysis::figures(
            {printedOf(kLines[i].atual), printedOf(kLines[i].anterior), baseAtual, baseAnterior});
        // Column 7 is H, where the five analysis columns start. 'D' and 'F' are the letters of
        // columns 3 and 5 written above, and must change together with them.
        IncomeStatementAnalysisSheet::write(sheet, row, 7, {'D', 'F', baseRow}, figures);
    }
}

/// A cell's value as a spreadsheet shows it: a number or a text.
QVariant shown(const QJsonObject &cell)
{
    return cell.value(QStringLiteral("cached")).toVariant();
}

// The type of the expected value decides the comparison: texts such as "C" or "n.s." must match
// exactly, numbers within 1e-9. That tolerance absorbs binary noise but not a wrong rounding,
// which differs by 0.1. A number stored as text is refused even if it would convert, and so is an
// empty cell where a number is expected.
bool same(const QVariant &actual, const QVariant &expected)
{
    if (expected.typeId() == QMetaType::QString)
        return actual.toString() == expected.toString();
    bool ok = false;
    const double value = actual.toDouble(&ok);
    return ok && actual.typeId() != QMetaType::QString && qAbs(value - expected.toDouble()) < 1e-9;
}

} // namespace

// Both workbooks are produced once in initTestCase() and only read by the data rows of figures().
class TestAnalysisSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void figures_data();
    void figures();

private:
    // Declared before the readers, so it is destroyed after them and the files' directory outlives
    // both.
    QTemporaryDir m_dir;
    std::unique_ptr<XlsxReader> m_written;
    std::unique_ptr<XlsxReader> m_recalculated;
};

void TestAnalysisSheet::initTestCase()
{
    // A skip or a failure in initTestCase() keeps Qt Test from running figures(), which therefore
    // can use both readers without checking them.
    if (!XlsxReader::available())
        QSKIP("python3-openpyxl is not installed (scripts/setup installs it)");
    if (!XlsxReader::calcAvailable())
        QSKIP("LibreOffice Calc is not installed (scripts/setup installs it)");
    const QString written = m_dir.filePath(QStringLiteral("analise.xlsx"));
    const QString recalculated = m_dir.filePath(QStringLiteral("recalculada.xlsx"));
    {
        // The inner block destroys the workbook before Calc opens the file. The three bases cover
        // a line with amounts, a line of zero and a classification that is not among the lines.
        platform::output::Workbook book(written);
        for (const char *base : {"3", "5", "9"})
            writeSheet(book, QString::fromLatin1(base));
        book.save();
    }
    const QString failure = XlsxReader::recalculate(written, recalculated);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    m_written = std::make_unique<XlsxReader>(written);
    m_recalculated = std::make_unique<XlsxReader>(recalculated);
    QVERIFY2(m_written->ok(), qPrintable(m_written->error()));
    QVERIFY2(m_recalculated->ok(), qPrintable(m_recalculated->error()));
}

// Rows are numbered as the spreadsheet shows them, from 1, so the line at index i of kLines is in
// row i + 2: "3" is row 2 and "6" is row 7.
void TestAnalysisSheet::figures_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("row");
    // AH R$, D/C AH, AH %, AV % this year, AV % the year before
    QTest::addColumn<QVariantList>("expected");

    const QString ns = QStringLiteral("n.s.");
    const QString base3 = QStringLiteral("base 3");
    QTest::newRow("revenue, its own base") << base3 << 2 << QVariantList{20.0, "C", 20.0, 100.0, 100.0};
    QTest::newRow("growth 0,25 % rounds up; share 83,54 %")
        << base3 << 3 << QVariantList{0.25, "C", 0.3, 83.5, 100.0};
    // 60 D over 120 C and 50 D over 100 C both give -50,0.
    QTest::newRow("debit against credit base: negative share")
        << base3 << 4 << QVariantList{10.0, "D", 20.0, -50.0, -50.0};
    // The change is 99,75 / 100 - 1 = -0,25 %, rounded to -0,3. The share is 99,75 / 120 = 83,125
    // %, negative because a debit stands against a credit base.
    QTest::newRow("fall 0,25 % rounds away from zero; share 83,125 %")
        << base3 << 5 << QVariantList{-0.25, "D", -0.3, -83.1, -100.0};
    // The sheet shows "0" as the letter of a zero difference. The shares are still numbers because
    // the base is not zero; only the growth from zero is n.s.
    QTest::newRow("no movement") << base3 << 6 << QVariantList{0.0, "0", ns, 0.0, 0.0};
    // From 50 D to 30 C the result moves 80 towards credit. The shares are 30 / 120 = 25,0 and,
    // with opposite letters, 50 / 100 = -50,0.
    QTest::newRow("loss became profit") << base3 << 7 << QVariantList{80.0, "C", ns, 25.0, -50.0};
    QTest::newRow("base of zero") << QStringLiteral("base 5") << 2 << QVariantList{20.0, "C", 20.0, ns, ns};
    QTest::newRow("base not in the statement")
        << QStringLiteral("base 9") << 4 << QVariantList{10.0, "D", 20.0, ns, ns};
}

void TestAnalysisSheet::figures()
{
    QFETCH(QString, sheet);
    QFETCH(int, row);
    QFETCH(QVariantList, expected);

    // The five letters follow the order of the expected list, so H is compared with its first
    // value and L with its last.
    const QString columns = QStringLiteral("HIJKL");
    for (int c = 0; c < columns.size(); ++c) {
        const QString reference = columns.at(c) + QString::number(row);
        const QVariant written = shown(m_written->cell(sheet, reference));
        const QVariant recalculated = shown(m_recalculated->cell(sheet, reference));
        // The value written by the program and the one Calc recalculates are each held against the
        // same literal, so an error shared by both still fails. The first mismatch ends the data
        // row, leaving its later columns unchecked.
        QVERIFY2(same(written, expected.at(c)),
                 qPrintable(QStringLiteral("%1 written: %2").arg(reference, written.toString())));
        QVERIFY2(same(recalculated, expected.at(c)),
                 qPrintable(QStringLiteral("%1 recalculated: %2 (%3)")
                                .arg(reference, recalculated.toString(),
                                     m_written->cell(sheet, reference).value("value").toString())));
    }
}

QTEST_GUILESS_MAIN(TestAnalysisSheet)
#include "tst_analysis_sheet.moc"
