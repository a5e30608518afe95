/*
 * Tests the reading, writing and validation of an accounting file made of pipe-delimited records,
 * with worked_example.txt as the reference. Tests turn that file into a Fragment or edit its lines
 * through Copy, then compare the bytes written or the findings raised. brokenCopies() feeds both
 * the test of the rules and the check that no rule lacks a case. Two tests start other processes:
 * one rewrites the example under several locales, the other lets a Python script judge the files.
 * The example is found through KORVA_SOURCE_DIR, which must be set.
 */
#include "reports/ecd/EcdParser.h"
#include "reports/ecd/EcdText.h"
#include "reports/ecd/EcdValidation.h"
#include "reports/ecd/EcdWriter.h"
#include "reports/ecd/TaxId.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <functional>
#include <limits>
#include <map>
#include <set>

using namespace ecd;

namespace {

// With the variable unset this gives "/tests/ecd", and workedExample() then stops the program
// unless the file happens to be there.
QString sourceDir()
{
    return qEnvironmentVariable("KORVA_SOURCE_DIR") + QStringLiteral("/tests/ecd");
}

/// The manual's example DRE wrapped in the records of the fragment, in the product's form.
QByteArray workedExample()
{
    QFile f(sourceDir() + QStringLiteral("/worked_example.txt"));
    // QVERIFY cannot be used in a function that returns a value, and without the example no later
    // test would mean anything.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("worked_example.txt not found (KORVA_SOURCE_DIR)");
    return f.readAll();
}

/// A file whose block C recovered the worked example's DRE (C040 + C600/C650 from its J150 final
/// values), its own records moved to the year `ownYear`; C040 names `recoveredYear`, `recoveredCnpj`.
QByteArray recoveredExample(int ownYear, int recoveredYear, const QByteArray &recoveredCnpj)
{
    const QByteArray example = workedExample();
    const Fragment source = readFragment(example);
    const QByteArray year = QByteArray::number(ownYear);
    // The month in front keeps the replacement to date fields: "012025|" turns 01012025 into
    // 01012026 and "122025|" turns 31122025 into 31122026 for the year 2026. replace() works in
    // place, hence the copy.
    QByteArray own =
        QByteArray(example).replace("012025|", "01" + year + '|').replace("122025|", "12" + year + '|');
    const QByteArray y = QByteArray::number(recoveredYear);
    QByteArray blockC = "|C001|0|\r\n|C040|" + QByteArray(40, 'A') + "|0101" + y + "|3112" + y + "|0|" +
                        recoveredCnpj + "|7|DIARIO GERAL|9.00|G|\r\n|C600|0101" + y + "|3112" + y +
                        "|1||\r\n";
    // The amount is written without its sign, which goes into the side letter: -1465000 cents
    // becomes 14650,00 with C. A C650 record carries neither the parent nor the totalizer mark, so
    // whoever reads it has to work those out.
    for (const Line &l : source.lines)
        blockC += "|C650|" + text::field(l.code) + '|' + QByteArray::number(l.level) + '|' +
                  text::field(l.description) + '|' + text::amount(l.current.abs().cents()) + '|' +
                  (l.current.isNegative() ? "C" : "D") + "|\r\n";
    // The 4 are C001, C040, C600 and C990 itself, so 16 lines give 20.
    blockC += "|C990|" + QByteArray::number(int(source.lines.size()) + 4) + "|\r\n";
    // Points at the start of the line after 0990, so that block C follows block 0. The 9900 and
    // 9999 counts are not adjusted for the added lines.
    const qsizetype after0990 = own.indexOf("\n", own.indexOf("|0990|")) + 1;
    return own.insert(after0990, blockC);
}

// One line per finding, used as the failure message so that a failed check shows all that was
// found.
QString describe(const std::vector<Finding> &findings)
{
    QStringList out;
    // The message goes in last, so that a percent sign followed by a digit in it is not taken for
    // a placeholder.
    for (const Finding &f : findings)
        out << QStringLiteral("%1 [%2] linha %3: %4")
                   .arg(f.id, severityName(f.severity))
                   .arg(f.line)
                   .arg(f.message);
    return out.join(u'\n');
}

/// A copy of the worked example edited line by line. Lines are found by their beginning
/// ("|J150|11|4.6|"); counts are put right again by recount(), which knows only the format.
class Copy
{
public:
    // Lines are kept without their CR LF, so bytes() can put any ending back. The text ends in a
    // line feed, so split() yields an empty last element that is not a line.
    Copy() : m_lines(workedExample().split('\n'))
    {
        m_lines.removeLast(); // after the last LF
        for (QByteArray &l : m_lines)
            l.chop(1); // CR
    }

    // Fields count from 1 after the record type. Splitting "|J150|11|4.6|" puts an empty string at
    // 0 and J150 at 1, so field 9, the final amount, is element 10. Only the first line with this
    // beginning changes, and a later call must use the new beginning if the edit altered it.
    Copy &set(const QByteArray &start, int field, const QByteArray &value)
    {
        QList<QByteArray> fields = line(start).split('|');
        fields[field + 1] = value;
        line(start) = fields.join('|');
        return *this;
    }
    Copy &replace(const QByteArray &start, const QByteArray &with)
    {
        line(start) = with;
        return *this;
    }
    // The counts are left alone, which some broken copies rely on; call recount() when the new
    // line should be accounted for.
    Copy &insertAfter(const QByteArray &start, const QByteArray &with)
    {
        m_lines.insert(index(start) + 1, with);
        return *this;
    }
    Copy &remove(const QByteArray &start)
    {
        m_lines.removeAt(index(start));
        return *this;
    }
    Copy &moveBefore(const QByteArray &start, const QByteArray &before)
    {
        // The line is taken out before the target is looked up, because removing it shifts the
        // lines behind it.
        const QByteArray l = m_lines.takeAt(index(start));
        m_lines.insert(index(before), l);
        return *this;
    }
    // Unlike the edits that go through index(), this accepts that no line matches.
    Copy &removeAll(const QByteArray &start)
    {
        m_lines.removeIf([&](const QByteArray &l) { return l.startsWith(start); });
        return *this;
    }
    /// Puts every count right: blocks, 9900 (rebuilt from the types present unless `keep9900`, which
    /// only counts the 9900 lines themselves), 9999 and the QTD_LIN of I030 and J900.
    Copy &recount(bool keep9900 = false)
    {
        // The old 9900 lines go first, so that they are not counted along with the rest.
        if (!keep9900) {
            removeAll("|9900|");
            QList<QByteArray> types;
            std::map<QByteArray, int> counts;
            // Gathers the types in the order they first appear, which becomes the order of their
            // 9900 lines.
            for (const QByteArray &l : m_lines) {
                const QByteArray t = l.split('|').value(1);
                if (counts[t]++ == 0)
                    types << t;
            }
            // The types of the closing block are taken out and put back at the end in a fixed
            // order. 9900 is not in the list yet, as its lines were just removed.
            types.removeAll("9990");
            types.removeAll("9999");
            types.removeAll("9001");
            types << "9001"
                  << "9900"
                  << "9990"
                  << "9999";
            // There is one 9900 line per type, the one for 9900 included, so the count is the
            // length of the list: 17 for the worked example.
            counts["9900"] = int(types.size());
            // The new lines follow 9001 directly, and at moves on with each insertion so that they
            // keep the order of the list.
            int at = index("|9001|") + 1;
            for (const QByteArray &t : types)
                m_lines.insert(at++, "|9900|" + t + "|" + QByteArray::number(counts[t]) + "|");
        } else {
            set("|9900|9900|", 2, QByteArray::number(count("|9900|")));
        }
        // A block is known by the character after the first pipe, so 9999 counts towards 9990
        // although it comes after it. Blocks other than these four are not recounted.
        for (const char *closing : {"0990", "I990", "J990", "9990"}) {
            int n = 0;
            for (const QByteArray &l : m_lines)
                n += l.size() > 1 && l[1] == closing[0];
            set("|" + QByteArray(closing) + "|", 1, QByteArray::number(n));
        }
        // From here on fields change but no line is added, so one total serves all three records.
        const QByteArray total = QByteArray::number(m_lines.size());
        set("|9999|", 1, total).set("|I030|", 4, total).set("|J900|", 5, total);
        return *this;
    }
    // The last line gets the ending too. Passing "\n" makes the copy with bare line feeds.
    QByteArray bytes(const QByteArray &ending = "\r\n") const
    {
        QByteArray out;
        for (const QByteArray &l : m_lines)
            out += l + ending;
        return out;
    }

private:
    // Gives the first match. A beginning that matches nothing stops the program, since a mistyped
    // one would otherwise leave the copy unbroken or the wrong line edited.
    qsizetype index(const QByteArray &start) const
    {
        for (qsizetype i = 0; i < m_lines.size(); ++i)
            if (m_lines[i].startsWith(start))
                return i;
        qFatal("no line starts with %s", start.constData());
    }
    QByteArray &line(const QByteArray &start) { return m_lines[index(start)]; }
    int count(const QByteArray &start) const
    {
        int n = 0;
        for (const QByteArray &l : m_lines)
            n += l.startsWith(start);
        return n;
    }
    QList<QByteArray> m_lines;
};

/// The worked example as this year's file whose prior column is the example's own final column:
/// what the export writes when the example is last year's imported file.
Fragment followingYear()
{
    Fragment f = readFragment(workedExample());
    // Current values stay as they are, so both columns of the new file hold last year's final
    // values.
    for (Line &l : f.lines)
        l.prior = l.current;
    // All dates move together, since reading looks for the J005 that closes on the book's fiscal
    // year end; shifting only some would make the file unreadable.
    f.company.periodStart = f.company.periodStart.addYears(1);
    f.company.periodEnd = f.company.periodEnd.addYears(1);
    f.book.fiscalYearEnd = f.book.fiscalYearEnd.addYears(1);
    f.book.number += 1;
    f.statementStart = f.statementStart.addYears(1);
    f.statementEnd = f.statementEnd.addYears(1);
    return f;
}

// The pointer goes into f.lines, so erasing or adding lines makes it invalid; callers look the
// line up again after such a change.
Line *line(Fragment &f, const QString &code)
{
    for (Line &l : f.lines)
        if (l.code == code)
            return &l;
    qFatal("no line %s", qPrintable(code));
}

// A named edit with the rule it must raise.
struct Broken
{
    const char *name;
    // A function and not the finished bytes, so that everyRuleHasABrokenCopy() can read the rule
    // names without building a single copy.
    std::function<QByteArray()> bytes;
    const char *rule;
    int line; ///< of the first finding
};

/// One broken copy (at least) per rule of the file. Each row must raise its rule and no other.
std::vector<Broken> brokenCopies()
{
    return {
        {"UTF-8 ç in a description",
         [] {
             // The literal is split after \xb5 because the e that follows is a hex digit and would
             // be read as part of the escape.
             return Copy()
                 .set("|J150|3|4.4|", 6,
                      "Dedu\xc3\xa7\xc3\xb5"
                      "es de Receita")
                 .bytes();
         },
         "F-ENC", 15},
        {"a tab in the company name",
         [] {
             // The name changes in all three records, otherwise the comparison between I030 and
             // J900 would raise a second rule.
             return Copy()
                 .set("|0000|", 4, "Com\tercio")
                 .set("|I030|", 5, "Com\tercio")
                 .set("|J900|", 4, "Com\tercio")
                 .bytes();
         },
         "F-ENC", 1},
        {"LF-only line ends", [] { return Copy().bytes("\n"); }, "F-LINE", 1},
        {"9900 without its final pipe", [] { return Copy().replace("|9900|J150|", "|9900|J150|16").bytes(); },
         "F-LINE", 40},
        {"no CR LF after 9999", [] { return Copy().bytes().chopped(2); }, "F-LINE", 49},
        {"80000.00 as an amount", [] { return Copy().set("|J150|2|4000|", 9, "80000.00").bytes(); },
         "F-FIELDS", 14},
        {"31/12/2025 as a date", [] { return Copy().set("|J005|", 2, "31/12/2025").bytes(); }, "F-FIELDS", 9},
        {"30 February as a date", [] { return Copy().set("|I030|", 8, "30022010").bytes(); }, "F-FIELDS", 6},
        {"a field too many in J900",
         [] {
             // The X is an eighth field where the record has seven; the values before it stay
             // right, so only the number of fields is wrong.
             return Copy()
                 .replace("|J900|", "|J900|TERMO DE ENCERRAMENTO|7|Di\xe1rio Geral|Com\xe9rcio Exemplo "
                                    "Ltda|49|01012025|31122025|X|")
                 .bytes();
         },
         "F-FIELDS", 26},
        {"IND_DAD 2", [] { return Copy().set("|J001|", 1, "2").bytes(); }, "F-FIELDS", 8},
        {"a letter in NU_ORDEM", [] { return Copy().set("|J150|13|4005|", 1, "1x").bytes(); }, "F-FIELDS",
         23},
        {"I990 before I030", [] { return Copy().moveBefore("|I990|", "|I030|").bytes(); }, "F-ORDER", 6},
        {"a J150 after J900", [] { return Copy().moveBefore("|J150|15|4008|", "|J930|").bytes(); }, "F-ORDER",
         26},
        {"I010 twice", [] { return Copy().insertAfter("|I010|", "|I010|G|9.00|").recount().bytes(); },
         "F-ONCE", 6},
        {"9990 not counting 9999", [] { return Copy().set("|9990|", 1, "19").bytes(); }, "F-CNT-BLK", 48},
        {"I990 counting 5", [] { return Copy().set("|I990|", 1, "5").bytes(); }, "F-CNT-BLK", 7},
        {"9900 for an absent type",
         [] { return Copy().insertAfter("|9900|J005|", "|9900|J100|1|").recount(true).bytes(); },
         "F-CNT-9900", 40},
        {"9900 of a present type missing", [] { return Copy().remove("|9900|J005|").recount(true).bytes(); },
         "F-CNT-9900", 9},
        {"9900 with J150 15", [] { return Copy().set("|9900|J150|", 2, "15").bytes(); }, "F-CNT-9900", 40},
        {"9900 of J930 twice",
         [] { return Copy().insertAfter("|9900|J930|", "|9900|J930|2|").recount(true).bytes(); },
         "F-CNT-9900", 43},
        {"I030.QTD_LIN 48", [] { return Copy().set("|I030|", 4, "48").bytes(); }, "F-CNT-TOT", 6},
        {"9999 counting 50", [] { return Copy().set("|9999|", 1, "50").bytes(); }, "F-CNT-TOT", 49},
        {"a municipality of RJ in SP", [] { return Copy().set("|0000|", 8, "3304557").bytes(); }, "F-0000",
         1},
        {"a CNPJ with a wrong check digit",
         [] { return Copy().set("|0000|", 5, "11222333000182").set("|I030|", 7, "11222333000182").bytes(); },
         "F-0000", 1},
        {"DT_INI on the 2nd of a month",
         [] { return Copy().set("|0000|", 2, "02012025").set("|J900|", 6, "02012025").bytes(); }, "F-0000",
         1},
        {"IND_NIRE 0 with a NIRE", [] { return Copy().set("|0000|", 12, "0").bytes(); }, "F-0000", 1},
        {"a substitute file with a lower-case hash",
         [] { return Copy().set("|0000|", 13, "1").set("|0000|", 14, QByteArray(40, 'a')).bytes(); },
         "F-0000", 1},
        {"a hash in an original file", [] { return Copy().set("|0000|", 14, QByteArray(40, 'A')).bytes(); },
         "F-0000", 1},
        {"an unknown UF", [] { return Copy().set("|0000|", 6, "XX").bytes(); }, "F-0000", 1},
        {"J900.NUM_ORD 8", [] { return Copy().set("|J900|", 2, "8").bytes(); }, "F-I030-J900", 26},
        {"J900 of another book nature", [] { return Copy().set("|J900|", 3, "Di\xe1rio Auxiliar").bytes(); },
         "F-I030-J900", 26},
        {"I030 with another name", [] { return Copy().set("|I030|", 5, "Outra Ltda").bytes(); },
         "F-I030-J900", 6},
        {"the accountant as legal responsible",
         [] { return Copy().set("|J930|Maria", 11, "S").set("|J930|Jo", 11, "N").bytes(); }, "F-J930", 27},
        {"a CPF with a wrong check digit", [] { return Copy().set("|J930|Jo", 2, "98765432101").bytes(); },
         "F-J930", 28},
        {"the accountant without e-mail", [] { return Copy().set("|J930|Maria", 6, "").bytes(); }, "F-J930",
         27},
        {"ID_DEM 2", [] { return Copy().set("|J005|", 3, "2").bytes(); }, "F-J005", 9},
        {"J005 ending before DT_EX_SOCIAL", [] { return Copy().set("|J005|", 2, "30122025").bytes(); },
         "F-J005", 9},
        {"COD_VER_LC 8.00", [] { return Copy().set("|I010|", 2, "8.00").bytes(); }, "F-VER", 5},
        {"a duplicated COD_AGL", [] { return Copy().set("|J150|15|4008|", 2, "4007").bytes(); }, "J-DUP", 25},
        {"an empty COD_AGL", [] { return Copy().set("|J150|15|4008|", 2, "").bytes(); }, "J-DUP", 25},
        {"a duplicated NU_ORDEM", [] { return Copy().set("|J150|15|4008|", 1, "14").bytes(); }, "J-ORD", 25},
        {"a second level-1 line",
         [] {
             // The second root gets a child of its own, as a total without lines would raise
             // J-LEAF too. Amounts of 0,00 and unused order numbers keep the sums and J-ORD quiet.
             return Copy()
                 .insertAfter("|J150|15|4008|", "|J150|17|5|T|1||Outro Resultado|0,00|C|0,00|C|R||")
                 .insertAfter("|J150|17|5|", "|J150|18|5000|D|2|5|Outra Receita|0,00|C|0,00|C|R||")
                 .recount()
                 .bytes();
         },
         "J-L1", 26},
        {"the root with a parent", [] { return Copy().set("|J150|16|4|", 5, "4.1").bytes(); }, "J-L1T", 10},
        {"a line at level 0", [] { return Copy().set("|J150|15|4008|", 4, "0").bytes(); }, "J-L1T", 25},
        {"4005 with an empty COD_AGL_SUP", [] { return Copy().set("|J150|13|4005|", 5, "").bytes(); },
         "J-SUP", 23},
        {"4005 its own parent", [] { return Copy().set("|J150|13|4005|", 5, "4005").bytes(); }, "J-SUP", 23},
        {"4005 under a code that does not exist",
         [] { return Copy().set("|J150|13|4005|", 5, "4.9").bytes(); }, "J-SUP", 23},
        {"4000 at level 6", [] { return Copy().set("|J150|2|4000|", 4, "6").bytes(); }, "J-LVL", 14},
        {"a child under 4006",
         [] {
             return Copy()
                 .insertAfter("|J150|12|4006|",
                              "|J150|17|4006.1|D|4|4006|Deprecia\xe7\xe3o de M\xe1quinas|0,00|D|0,00|D|D||")
                 .recount()
                 .bytes();
         },
         "J-LEAF", 22},
        {"a total without lines",
         [] { return Copy().set("|J150|9|4004|", 5, "4.6").set("|J150|9|4004|", 4, "3").bytes(); }, "J-LEAF",
         19},
        {"no detail line",
         [] {
             return Copy()
                 .removeAll("|J150|")
                 .insertAfter("|J005|", "|J150|1|4|T|1||Resultado do Per\xedodo|0,00|C|0,00|C|R||")
                 .recount()
                 .bytes();
         },
         "J-HASD", 9},
        {"a filled NOTA_EXP_REF", [] { return Copy().set("|J150|13|4005|", 12, "N1").bytes(); }, "J-NOTE",
         23},
        {"IND_GRP_DRE X", [] { return Copy().set("|J150|14|4007|", 11, "X").bytes(); }, "J-GRP", 24},
        {"IND_COD_AGL X", [] { return Copy().set("|J150|14|4007|", 3, "X").bytes(); }, "J-GRP", 24},
        {"a prior value without its side", [] { return Copy().set("|J150|14|4007|", 8, "").bytes(); },
         "J-GRP", 24},
        {"4.6 off by 0,01 in FIN", [] { return Copy().set("|J150|11|4.6|", 9, "7250,01").bytes(); },
         "J-SUM-FIN", 10},
        {"4.6 off by 0,01 in INI", [] { return Copy().set("|J150|11|4.6|", 7, "10000,01").bytes(); },
         "J-SUM-INI", 10},
    };
}

} // namespace

// A slot ending in _data fills the table for the test of the same name. The class has no fields:
// each test reads or builds its own input, so the tests can run alone and in any order.
class TestEcd : public QObject
{
    Q_OBJECT

private slots:
    void amounts_data();
    void amounts();
    void parsedAmounts_data();
    void parsedAmounts();
    void dates();
    void latin1Fields_data();
    void latin1Fields();
    void taxIds_data();
    void taxIds();

    void roundTrip();
    void manualForm();
    void signatureIgnored();
    void wholeEcd();
    void unreadableFiles_data();
    void unreadableFiles();
    void counts_data();
    void counts();
    void largestAmounts();
    void writerWarnsOnAdjustedText();
    void treeOrder();
    void treeOrderRefuses_data();
    void treeOrderRefuses();
    void mappingFile();
    void fileNamesAndSaving();

    void workedExampleValidatesClean();
    void brokenCopy_data();
    void brokenCopy();
    void everyRuleHasABrokenCopy();
    void prior_data();
    void prior();
    void priorRefusal_data();
    void priorRefusal();
    void recoveredPrior_data();
    void recoveredPrior();

    void sameBytesInProcess();
    void sameBytesUnderLocales_data();
    void sameBytesUnderLocales();
    void independentReader_data();
    void independentReader();
};

void TestEcd::amounts_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("zero") << qint64(0) << QByteArray("0,00");
    QTest::newRow("five cents: the cents padded") << qint64(5) << QByteArray("0,05");
    QTest::newRow("80000: no thousands separator") << qint64(8000000) << QByteArray("80000,00");
    // The sign is not lost in the file, because a separate field carries the side, C or D.
    QTest::newRow("credit: the magnitude only") << qint64(-1465000) << QByteArray("14650,00");
    QTest::newRow("largest 64-bit") << std::numeric_limits<qint64>::max()
                                    << QByteArray("92233720368547758,07");
    // The magnitude of this value is one more than the largest qint64, so simply negating it would
    // overflow.
    QTest::newRow("most negative 64-bit")
        << std::numeric_limits<qint64>::min() << QByteArray("92233720368547758,08");
}

void TestEcd::amounts()
{
    QFETCH(qint64, cents);
    QFETCH(QByteArray, text);
    QCOMPARE(text::amount(cents), text);
}

// -1 can stand for a refusal because a signed amount is itself refused and no valid field gives a
// negative number.
void TestEcd::parsedAmounts_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<qint64>("cents"); // -1: refused
    QTest::newRow("integer, as in the manual") << QByteArray("80000") << qint64(8000000);
    // The single digit counts tenths: 80000,5 is 80000 * 100 + 50 = 8000050 cents.
    QTest::newRow("one decimal") << QByteArray("80000,5") << qint64(8000050);
    QTest::newRow("two decimals") << QByteArray("0,05") << qint64(5);
    QTest::newRow("zero") << QByteArray("0") << qint64(0);
    QTest::newRow("point as decimal separator") << QByteArray("80000.00") << qint64(-1);
    QTest::newRow("thousands separator") << QByteArray("1.000,00") << qint64(-1);
    QTest::newRow("three decimals") << QByteArray("1,234") << qint64(-1);
    QTest::newRow("sign") << QByteArray("-5,00") << qint64(-1);
    QTest::newRow("nothing before the comma") << QByteArray(",50") << qint64(-1);
    QTest::newRow("nothing after the comma") << QByteArray("5,") << qint64(-1);
    QTest::newRow("empty") << QByteArray("") << qint64(-1);
    // One cent above the largest qint64: it must be refused and not wrap round to a negative
    // number.
    QTest::newRow("beyond 64 bits") << QByteArray("92233720368547758,08") << qint64(-1);
    QTest::newRow("largest 64-bit") << QByteArray("92233720368547758,07")
                                    << std::numeric_limits<qint64>::max();
}

void TestEcd::parsedAmounts()
{
    QFETCH(QByteArray, field);
    QFETCH(qint64, cents);
    const auto v = text::parseAmount(field);
    // An accepted field and an expected value of 0 or more must go together; the amount is
    // compared only when there is one.
    QCOMPARE(v.has_value(), cents >= 0);
    if (v)
        QCOMPARE(*v, cents);
}

void TestEcd::dates()
{
    QCOMPARE(text::date(QDate(2025, 12, 31)), QByteArray("31122025"));
    QCOMPARE(text::date(QDate(2025, 1, 1)), QByteArray("01012025"));
    // An invalid date is written as an empty field.
    QCOMPARE(text::date(QDate()), QByteArray());
    QCOMPARE(text::parseDate("31122025"), std::optional<QDate>(QDate(2025, 12, 31)));
    QCOMPARE(text::parseDate("29022024"), std::optional<QDate>(QDate(2024, 2, 29)));
    QVERIFY(!text::parseDate("29022025")); // not a leap year
    QVERIFY(!text::parseDate("31/12/2025"));
    QVERIFY(!text::parseDate("3112202"));
    // A day of 00 has the right length and only digits, so it must be refused by the calendar.
    QVERIFY(!text::parseDate("00012025"));
}

void TestEcd::latin1Fields_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<bool>("altered");
    QTest::newRow("Latin-1 kept") << QStringLiteral("Depreciação") << QByteArray("Deprecia\xe7\xe3o")
                                  << false;
    // The first letter splits into S and an accent that Latin-1 lacks, so only the S is left. The
    // second, ã, is in Latin-1 as E3 and is kept.
    QTest::newRow("accent outside Latin-1 dropped") << QStringLiteral("Ŝão") << QByteArray("S\xe3o") << true;
    QTest::newRow("ligature decomposed") << QStringLiteral("ﬁm") << QByteArray("fim") << true;
    QTest::newRow("no Latin-1 form") << QStringLiteral("5 €") << QByteArray("5 ?") << true;
    QTest::newRow("minus sign and dashes as a hyphen")
        << QStringLiteral("(−) Custos – vendas") << QByteArray("(-) Custos - vendas") << true;
    // A pipe separates fields, so one inside a value would shift the fields behind it. It becomes
    // a space.
    QTest::newRow("pipe") << QStringLiteral("a|b") << QByteArray("a b") << true;
    QTest::newRow("tab and line feed") << QStringLiteral("a\tb\nc") << QByteArray("a b c") << true;
    QTest::newRow("C1 control") << QStringLiteral("a\u0085b") << QByteArray("a b") << true;
    // The emoji takes two UTF-16 units but must give one question mark, not two.
    QTest::newRow("emoji, a surrogate pair") << QStringLiteral("a😀b") << QByteArray("a?b") << true;
}

void TestEcd::latin1Fields()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, field);
    QFETCH(bool, altered);
    // Starts as the opposite of the expected value, so the test also fails if field() leaves the
    // flag untouched.
    bool changed = !altered;
    QCOMPARE(text::field(value, &changed), field);
    QCOMPARE(changed, altered);
}

void TestEcd::taxIds_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("cnpj");
    QTest::addColumn<bool>("valid");
    // The weighted sum of the first twelve digits is 102, which leaves 3 when divided by 11, so
    // the first check digit is 11 - 3 = 8. With the 8 added the sum is 120, the rest 10 and the
    // second digit 1.
    QTest::newRow("CNPJ valid") << QStringLiteral("11222333000181") << true << true;
    QTest::newRow("CNPJ second digit wrong") << QStringLiteral("11222333000182") << true << false;
    QTest::newRow("CNPJ first digit wrong") << QStringLiteral("11222333000191") << true << false;
    // The sum is 232 and the rest 1. A rest below 2 gives the digit 0, where 11 - 1 would give 10.
    QTest::newRow("CNPJ first digit 0 (rest below 2)") << QStringLiteral("12345678000608") << true << true;
    QTest::newRow("CNPJ of the old demo data") << QStringLiteral("12345678000190") << true << false;
    QTest::newRow("CNPJ all one digit") << QStringLiteral("11111111111111") << true << false;
    // Only bare digits are accepted; a caller holding a masked number has to strip it first.
    QTest::newRow("CNPJ with mask") << QStringLiteral("11.222.333/0001-81") << true << false;
    QTest::newRow("CNPJ 13 digits") << QStringLiteral("1122233300018") << true << false;
    QTest::newRow("CPF valid") << QStringLiteral("12345678909") << false << true;
    QTest::newRow("CPF valid, first digit 0") << QStringLiteral("98765432100") << false << true;
    QTest::newRow("CPF wrong") << QStringLiteral("12345678900") << false << false;
    // This one passes the arithmetic: the sums 54 and 65 both leave 10 and so give the digit 1
    // twice. It needs a rule of its own to be refused.
    QTest::newRow("CPF all one digit") << QStringLiteral("11111111111") << false << false;
    QTest::newRow("CPF given as CNPJ") << QStringLiteral("12345678909") << true << false;
}

void TestEcd::taxIds()
{
    QFETCH(QString, id);
    QFETCH(bool, cnpj);
    QFETCH(bool, valid);
    QCOMPARE(cnpj ? isValidCnpj(id) : isValidCpf(id), valid);
    // Computes the digits from the first twelve and compares them with the last two, such as 81
    // for 112223330001.
    if (cnpj && valid)
        QCOMPARE(cnpjCheckDigits(QStringView(id).first(12)), id.right(2));
}

void TestEcd::roundTrip()
{
    const QByteArray example = workedExample();
    const Written first = writeFragment(readFragment(example));
    // Comparing whole files catches what a comparison of fields would miss, such as padding, line
    // ends, record order and counts.
    QCOMPARE(first.bytes, example);
    QVERIFY(first.warnings.isEmpty());
    QCOMPARE(writeFragment(readFragment(first.bytes)).bytes, example);
}

void TestEcd::manualForm()
{
    // The manual writes the values as integers; they are the same values.
    Copy manual;
    QByteArray bytes = manual.bytes();
    QList<QByteArray> out;
    for (QByteArray l : bytes.split('\n')) {
        // Turns 80000,00 into 80000 in the J150 lines only. Splitting at the line feed leaves the
        // CR on each line, so the join below restores the file exactly.
        if (l.startsWith("|J150|"))
            l.replace(",00|", "|");
        out << l;
    }
    bytes = out.join('\n');
    // Makes sure the replacement did something; otherwise the rest would compare the example with
    // itself.
    QVERIFY(bytes.contains("|80000|C|"));
    const Fragment fromManual = readFragment(bytes);
    const Fragment fromProduct = readFragment(workedExample());
    QCOMPARE(fromManual.lines.size(), size_t(16));
    for (size_t i = 0; i < fromManual.lines.size(); ++i) {
        QCOMPARE(fromManual.lines[i].current.cents(), fromProduct.lines[i].current.cents());
        QCOMPARE(fromManual.lines[i].prior->cents(), fromProduct.lines[i].prior->cents());
    }
    // The root is a credit of 14650,00, hence negative. line() takes a Fragment it may change,
    // which is why the const is cast away; here it is only read.
    QCOMPARE(line(const_cast<Fragment &>(fromManual), QStringLiteral("4"))->current.cents(), Cents(-1465000));
    // The writer gives two decimals whatever form was read, so the integers come back out as the
    // original bytes.
    QCOMPARE(writeFragment(fromManual).bytes, workedExample());
    QVERIFY2(validateFile(bytes).empty(), qPrintable(describe(validateFile(bytes))));
}

void TestEcd::signatureIgnored()
{
    // The length is passed because the text contains a zero byte, at which a plain C string would
    // end. The |9999| inside these bytes must not be taken for a record.
    const QByteArray signed_ =
        workedExample() + QByteArray("SBRCAAEPDR\x00\x01\xff signature bytes\r\n|9999|1|\r\n", 40);
    // 49 is the number of lines in the example itself: reading stops at its 9999.
    QCOMPARE(splitRecords(signed_).records.size(), size_t(49));
    QVERIFY(splitRecords(signed_).ignoredBytes > 0);
    QCOMPARE(writeFragment(readFragment(signed_)).bytes, workedExample());
    QVERIFY2(validateFile(signed_).empty(), qPrintable(describe(validateFile(signed_))));
}

void TestEcd::wholeEcd()
{
    // A bookkeeping ECD carries much more than the fragment: other records are passed over, and of
    // several J005 the entity's own closing at DT_EX_SOCIAL is the one read.
    const QByteArray whole =
        Copy()
            .insertAfter("|0001|", "|0007|00|123|")
            .insertAfter("|I010|", "|I050|01012020|04|S|1|3||Resultado|")
            .insertAfter("|I050|", "|I052||4000|")
            .insertAfter("|J005|", "|J100|1|1|T|1||A|Ativo|0|D|0|D||")
            .insertAfter("|J150|15|4008|", "|J005|01012025|31122025|2|Consolidado|")
            .insertAfter("|J005|01012025|31122025|2|", "|J150|1|X|T|1||Outra|1,00|D|2,00|D|R||")
            .recount()
            .bytes();
    const Fragment f = readFragment(whole);
    QCOMPARE(f.lines.size(), size_t(16));
    // The last line is still 4008, so line X under the second J005 was not picked up.
    QCOMPARE(f.lines.back().code, QStringLiteral("4008"));
    // Writing gives back the fragment alone, without the records that were passed over.
    QCOMPARE(writeFragment(f).bytes, workedExample());
}

void TestEcd::unreadableFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A piece of the Portuguese message: the line number, field or record that tells the user
    // where to look.
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("vazio");
    QTest::newRow("LF only") << Copy().bytes("\n") << QStringLiteral("Linha 1");
    QTest::newRow("J150 without its final pipe, as in the manual's single-line example")
        << Copy().replace("|J150|14|4007|", "|J150|14|4007|D|3|4.6|Luz|1000,00|D|2000,00|D|D").bytes()
        << QStringLiteral("Linha 24: a linha");
    QTest::newRow("a point in an amount")
        << Copy().set("|J150|2|4000|", 9, "80000.00").bytes() << QStringLiteral("VL_CTA_FIN");
    QTest::newRow("no J005 closing at DT_EX_SOCIAL")
        << Copy().set("|J005|", 2, "30122025").bytes() << QStringLiteral("J005");
    QTest::newRow("no J150") << Copy().removeAll("|J150|").bytes() << QStringLiteral("J150");
    QTest::newRow("no I030") << Copy().remove("|I030|").bytes() << QStringLiteral("I030");
    // The line ends properly but lacks the twelfth field, so the message gives the number of
    // fields found.
    QTest::newRow("J150 with 11 fields")
        << Copy().replace("|J150|14|4007|", "|J150|14|4007|D|3|4.6|Luz|1000,00|D|2000,00|D|D|").bytes()
        << QStringLiteral("11 campos");
}

void TestEcd::unreadableFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // Only ParseError is caught, so another kind of exception fails the test.
    try {
        readFragment(bytes);
        QFAIL("read");
    } catch (const ParseError &e) {
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
}

void TestEcd::counts_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("signatories");
    QTest::newRow("the worked example: n 16, k 2") << 16 << 2;
    QTest::newRow("root and one detail, k 2") << 2 << 2;
    QTest::newRow("three signatories") << 16 << 3;
}

void TestEcd::counts()
{
    QFETCH(int, lines);
    QFETCH(int, signatories);
    Fragment f = readFragment(workedExample());
    if (lines == 2) {
        // Both lines start as copies of the root. The second becomes a detail line under it, and
        // with equal amounts the total still matches its only child.
        f.lines = {f.lines.front(), f.lines.front()};
        f.lines[1].code = QStringLiteral("4000");
        f.lines[1].totalizer = false;
        f.lines[1].level = 2;
        f.lines[1].parentCode = QStringLiteral("4");
        // The root keeps its own order number, so the two stay distinct.
        f.lines[1].order = 1;
    }
    while (int(f.signatories.size()) < signatories) {
        Signatory s = f.signatories.back();
        s.code = QStringLiteral("203");
        // The added signatories are not legally responsible, so the number of those who are stays
        // as in the example.
        s.legalResponsible = false;
        f.signatories.push_back(s);
    }
    const QByteArray bytes = writeFragment(f).bytes;
    // 31 lines do not depend on the content: 31 + 16 + 2 = 49 for the worked example.
    const int total = 31 + lines + signatories;
    QVERIFY(bytes.endsWith("|9999|" + QByteArray::number(total) + "|\r\n"));
    // The 4 are J001, J005, J900 and J990, which gives 22 for the worked example.
    QVERIFY(bytes.contains("|J990|" + QByteArray::number(4 + lines + signatories) + "|\r\n"));
    // Block 9 does not grow with the content: 9001, seventeen 9900 lines, 9990 and 9999 make 20.
    QVERIFY(bytes.contains("|9990|20|\r\n"));
    QVERIFY(bytes.contains("|9900|J150|" + QByteArray::number(lines) + "|\r\n"));
    QVERIFY(bytes.contains("|9900|J930|" + QByteArray::number(signatories) + "|\r\n"));
    QVERIFY(bytes.contains("|9900|9900|17|\r\n"));
    QCOMPARE(bytes.count("\r\n"), total);
    // Together with the line above this shows that no line feed stands without its CR.
    QCOMPARE(bytes.count('\n'), total);
    QVERIFY2(validateFile(bytes).empty(), qPrintable(describe(validateFile(bytes))));
}

void TestEcd::largestAmounts()
{
    // The largest amounts fit the N 19 field; a file's amount beyond them is refused on reading.
    Fragment f = readFragment(workedExample());
    // Only 4008 changes and its totals no longer match. Writing and reading do not add up the
    // tree, so this does no harm here.
    f.lines.back().current = -*Money::fromCents(Money::kMaxCents);
    f.lines.back().prior = Money::fromCents(Money::kMaxCents);
    const QByteArray bytes = writeFragment(f).bytes;
    QVERIFY(bytes.contains("|999999999999999,99|D|999999999999999,99|C|"));
    QCOMPARE(readFragment(bytes).lines.back().current.cents(), -Money::kMaxCents);
    // One cent more still fits 64 bits, so the refusal comes from the limit on Money and not from
    // overflow. replace() works on a copy, as bytes is const.
    QVERIFY_THROWS_EXCEPTION(ParseError, readFragment(QByteArray(bytes).replace("|999999999999999,99|C|",
                                                                                "|1000000000000000,00|C|")));
}

void TestEcd::writerWarnsOnAdjustedText()
{
    Fragment f = readFragment(workedExample());
    line(f, QStringLiteral("4007"))->description = QStringLiteral("Luz | força");
    const Written w = writeFragment(f);
    // The pipe between two spaces becomes a third space. The literal is split after \xe7 because
    // the a that follows is a hex digit.
    QVERIFY(w.bytes.contains("|Luz   for\xe7"
                             "a|"));
    QCOMPARE(w.warnings.size(), 1);
    QVERIFY(w.warnings.front().contains(QStringLiteral("DESCR_COD_AGL")));
    QVERIFY2(validateFile(w.bytes).empty(), qPrintable(describe(validateFile(w.bytes))));
}

void TestEcd::treeOrder()
{
    // The lines in display order and without levels come out in the manual's file order, levels set.
    const Fragment example = readFragment(workedExample());
    std::vector<Line> shuffled = example.lines;
    // Order numbers run from 16 down to 1 here, a sequence unlike that of the file, so treeOrder()
    // has to find the positions from the parent codes.
    std::sort(shuffled.begin(), shuffled.end(),
              [](const Line &a, const Line &b) { return a.order > b.order; });
    // Wipes the levels, so that a match below proves they were computed and not copied.
    for (Line &l : shuffled)
        l.level = 0;
    // The namespace is needed: inside this member function the plain name means the test itself.
    const std::vector<Line> ordered = ecd::treeOrder(shuffled);
    QCOMPARE(ordered.size(), example.lines.size());
    for (size_t i = 0; i < ordered.size(); ++i) {
        QCOMPARE(ordered[i].code, example.lines[i].code);
        QCOMPARE(ordered[i].level, example.lines[i].level);
    }
}

void TestEcd::treeOrderRefuses_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a second root") << QStringLiteral("4.6") << QString() << QStringLiteral("raiz");
    QTest::newRow("a parent that does not exist")
        << QStringLiteral("4005") << QStringLiteral("4.9") << QStringLiteral("4.9");
    // 4.2 lies below 4.1, so making it the parent of 4.1 closes a loop that never reaches the
    // root.
    QTest::newRow("a cycle") << QStringLiteral("4.1") << QStringLiteral("4.2") << QStringLiteral("ciclo");
    // A leading = tells the test to rename the line itself instead of giving it another parent;
    // here 4008 becomes a second 4007.
    QTest::newRow("a duplicated code")
        << QStringLiteral("4008") << QStringLiteral("=4007") << QStringLiteral("4007");
}

void TestEcd::treeOrderRefuses()
{
    QFETCH(QString, code);
    QFETCH(QString, parent);
    QFETCH(QString, reason);
    Fragment f = readFragment(workedExample());
    if (parent.startsWith(u'='))
        line(f, code)->code = parent.mid(1);
    else
        line(f, code)->parentCode = parent;
    try {
        ecd::treeOrder(f.lines);
        QFAIL("arranged");
    } catch (const ExportError &e) {
        // The message must name the offending code or the kind of problem, since that is all the
        // user has to go by.
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
}

void TestEcd::mappingFile()
{
    // The bool decides between S and A. Only the third account has a last value, so only its I050
    // line is followed by an I052.
    const std::vector<MappedAccount> accounts = {
        {QDate(2020, 1, 1), QStringLiteral("04"), true, 1, QStringLiteral("3"), QString(),
         QStringLiteral("Resultado"), QString()},
        {QDate(2020, 1, 1), QStringLiteral("04"), true, 2, QStringLiteral("3.1"), QStringLiteral("3"),
         QStringLiteral("Receitas"), QString()},
        {QDate(2021, 3, 15), QStringLiteral("04"), false, 3, QStringLiteral("3.1.01"), QStringLiteral("3.1"),
         QStringLiteral("Vendas de mercadorias"), QStringLiteral("3.01.01")},
    };
    const Written w = writeMapping(accounts);
    QCOMPARE(w.bytes, QByteArray("|I050|01012020|04|S|1|3||Resultado|\r\n"
                                 "|I050|01012020|04|S|2|3.1|3|Receitas|\r\n"
                                 "|I050|15032021|04|A|3|3.1.01|3.1|Vendas de mercadorias|\r\n"
                                 "|I052||3.01.01|\r\n"));
}

void TestEcd::fileNamesAndSaving()
{
    QCOMPARE(fragmentFileName(QStringLiteral("11222333000181"), 2025),
             QStringLiteral("11222333000181_2025_ECD_J150.txt"));
    // The third argument marks a draft, which shows in the file name.
    QCOMPARE(fragmentFileName(QStringLiteral("11222333000181"), 2025, true),
             QStringLiteral("11222333000181_2025_ECD_J150_RASCUNHO.txt"));
    QCOMPARE(mappingFileName(QStringLiteral("11222333000181"), 2025),
             QStringLiteral("11222333000181_2025_I052.txt"));
    QTemporaryDir dir;
    const QString path = dir.filePath(fragmentFileName(QStringLiteral("11222333000181"), 2025));
    // Saved twice to show that an existing file is replaced as a whole.
    saveFile(path, QByteArray("old"));
    saveFile(path, workedExample());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), workedExample());
    // A missing folder is not created; the failure reaches the caller as an exception.
    QVERIFY_THROWS_EXCEPTION(platform::Error,
                             saveFile(dir.filePath(QStringLiteral("missing/x.txt")), QByteArray("x")));
}

void TestEcd::workedExampleValidatesClean()
{
    // The broken copies depend on this: since the example raises nothing, whatever a copy raises
    // comes from its edit.
    const auto findings = validateFile(workedExample());
    QVERIFY2(findings.empty(), qPrintable(describe(findings)));
}

void TestEcd::brokenCopy_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<int>("line");
    for (const Broken &b : brokenCopies())
        QTest::newRow(b.name) << b.bytes() << QString::fromLatin1(b.rule) << b.line;
}

void TestEcd::brokenCopy()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, rule);
    QFETCH(int, line);
    // Guards against an edit that put back what was already there.
    QVERIFY(bytes != workedExample());
    const auto findings = validateFile(bytes);
    QVERIFY2(!findings.empty(), "nothing found");
    // A second rule among the findings fails the row, which keeps each copy down to a single
    // fault.
    for (const Finding &f : findings) {
        QVERIFY2(f.id == rule, qPrintable(describe(findings)));
        QVERIFY(!f.message.isEmpty());
    }
    // Only the first finding's line is compared, as one edit may give several.
    QCOMPARE(findings.front().line, line);
    // The table does not repeat the severity; it is looked up in the rule itself, and a misspelt
    // rule name is caught because nothing is found.
    const Rule *r = nullptr;
    for (const Rule &candidate : rules())
        if (QLatin1String(candidate.id) == rule)
            r = &candidate;
    QVERIFY(r);
    QCOMPARE(findings.front().severity, r->severity);
    // Findings of a lower severity alone must not make hasErrors() true.
    QCOMPARE(hasErrors(findings), r->severity == Severity::Error);
}

void TestEcd::everyRuleHasABrokenCopy()
{
    // These rules compare with last year's file, so a single broken file cannot raise them.
    std::set<QString> covered = {QStringLiteral("V-INI-PRIOR"), QStringLiteral("LOC-INI-NEW-CODE"),
                                 QStringLiteral("LOC-INI-DROPPED")}; // prior()
    for (const Broken &b : brokenCopies())
        covered.insert(QString::fromLatin1(b.rule));
    // A new rule without a broken copy fails here, with its id as the message.
    for (const Rule &r : rules())
        QVERIFY2(covered.count(QString::fromLatin1(r.id)), r.id);
}

void TestEcd::prior_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("rule"); // of every finding; empty: any
    QTest::addColumn<int>("findings");
    QTest::addColumn<QString>("fileRule"); // of what validateFile alone finds; empty: nothing
    QTest::newRow("prior column copied from last year's file")
        << writeFragment(followingYear()).bytes << QString() << 0 << QString();
    {
        // 4000 off by 0,01 and its totals with it, so that the tree still foots.
        Fragment f = followingYear();
        // 4000 and the four totals above it each lose a cent, so the sums still hold. That gives
        // five differences from last year and none within the file.
        for (const char *code : {"4000", "4.3", "4.2", "4.1", "4"})
            line(f, QString::fromLatin1(code))->prior =
                *line(f, QString::fromLatin1(code))->prior->minus(*Money::fromCents(1));
        QTest::newRow("4000 and its totals off by 0,01")
            << writeFragment(f).bytes << QStringLiteral("V-INI-PRIOR") << 5 << QString();
    }
    {
        Fragment f = followingYear();
        // A missing value on 4007 is carried to both totals above it, so three lines are reported,
        // and the file alone still raises nothing.
        line(f, QStringLiteral("4007"))->prior.reset();
        line(f, QStringLiteral("4.6"))->prior.reset();
        line(f, QStringLiteral("4"))->prior.reset();
        QTest::newRow("prior values missing")
            << writeFragment(f).bytes << QStringLiteral("V-INI-PRIOR") << 3 << QString();
    }
    {
        Fragment f = followingYear();
        // Gives one finding, for the new code. The old code is not reported as dropped as well.
        line(f, QStringLiteral("4008"))->code = QStringLiteral("4009");
        QTest::newRow("4008 renamed 4009")
            << writeFragment(f).bytes << QStringLiteral("LOC-INI-NEW-CODE") << 1 << QString();
    }
    {
        // 4008 has no movement this year and is not exported; 4.6 keeps last year's final value.
        Fragment f = followingYear();
        // Index 15 is the last of the sixteen lines, 4008.
        f.lines.erase(f.lines.begin() + 15);
        // 4008 stood for 3000,00 on the debit side. Without it 4.6 falls from 7250,00 to 4250,00
        // and the root goes from -14650,00 to -17650,00, so the current column still adds up and
        // only the prior one does not.
        line(f, QStringLiteral("4.6"))->current = *Money::fromCents(425000);
        line(f, QStringLiteral("4"))->current = *Money::fromCents(-1765000);
        QTest::newRow("4008 omitted") << writeFragment(f).bytes << QStringLiteral("LOC-INI-DROPPED") << 1
                                      << QStringLiteral("J-SUM-INI");
        // The omitted line no longer explains the difference: V-INI-PRIOR for 4.6 and 4, J-SUM-INI for 4.6.
        line(f, QStringLiteral("4.6"))->prior = *Money::fromCents(725001);
        // The root moves by the same cent as 4.6, so its own sum still holds and J-SUM-INI stays
        // with 4.6.
        line(f, QStringLiteral("4"))->prior = *Money::fromCents(-1464999);
        QTest::newRow("4008 omitted, 4.6 also off by 0,01")
            << writeFragment(f).bytes << QString() << 3 << QStringLiteral("J-SUM-INI");
    }
}

void TestEcd::prior()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, rule);
    QFETCH(int, findings);
    QFETCH(QString, fileRule);
    const Fragment last = readFragment(workedExample());
    const auto found = validatePrior(bytes, last);
    QVERIFY2(int(found.size()) == findings, qPrintable(describe(found)));
    for (const Finding &f : found)
        QVERIFY2(rule.isEmpty() || f.id == rule, qPrintable(describe(found)));
    const auto inFile = validateFile(bytes);
    // An empty fileRule demands an empty result and a filled one demands at least one finding; the
    // loop below then checks that they all carry that rule.
    QVERIFY2(fileRule.isEmpty() == inFile.empty(), qPrintable(describe(inFile)));
    for (const Finding &f : inFile)
        QVERIFY2(f.id == fileRule, qPrintable(describe(inFile)));
    if (rule == QLatin1String("V-INI-PRIOR"))
        QCOMPARE(found.front().line, 10); // the root, first in file order
    if (rule == QLatin1String("LOC-INI-NEW-CODE")) {
        QCOMPARE(found.front().severity, Severity::Info);
        QCOMPARE(found.front().line, 25);
    }
    if (rule == QLatin1String("LOC-INI-DROPPED")) {
        QCOMPARE(found.front().severity, Severity::Info);
        // A dropped account has no line in the new file, so the finding points to the total it
        // belonged to.
        QCOMPARE(found.front().line, 21); // 4.6
    }
}

void TestEcd::priorRefusal_data()
{
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QDate>("currentStart");
    QTest::addColumn<QString>("reason"); // empty: accepted
    QTest::newRow("the year before") << QStringLiteral("11222333000181") << QDate(2026, 1, 1) << QString();
    QTest::newRow("another CNPJ") << QStringLiteral("12345678000608") << QDate(2026, 1, 1)
                                  << QStringLiteral("CNPJ");
    // The reason is the date the file should have closed on, the day before currentStart:
    // 31/12/2026 for a year that starts on 1 January 2027.
    QTest::newRow("two years before")
        << QStringLiteral("11222333000181") << QDate(2027, 1, 1) << QStringLiteral("31/12/2026");
    QTest::newRow("the same year") << QStringLiteral("11222333000181") << QDate(2025, 1, 1)
                                   << QStringLiteral("31/12/2024");
}

void TestEcd::priorRefusal()
{
    QFETCH(QString, cnpj);
    QFETCH(QDate, currentStart);
    QFETCH(QString, reason);
    // An empty optional means the file is accepted; otherwise it holds the text for the user.
    const auto refusal = priorFileRefusal(readFragment(workedExample()), cnpj, currentStart);
    QCOMPARE(refusal.has_value(), !reason.isEmpty());
    if (refusal)
        QVERIFY2(refusal->contains(reason), qPrintable(*refusal));
}

void TestEcd::recoveredPrior_data()
{
    const QByteArray cnpj = "11222333000181";
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QDate>("currentStart");
    // Tells which records the fragment must come from, C650 or J150. It is compared for refused
    // files too.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("reason"); // empty: accepted
    QTest::newRow("this year's file, block C of the year before")
        << recoveredExample(2026, 2025, cnpj) << QDate(2026, 1, 1) << QStringLiteral("C650") << QString();
    QTest::newRow("block C of another CNPJ")
        << recoveredExample(2026, 2025, "12345678000608") << QDate(2026, 1, 1) << QStringLiteral("C650")
        << QStringLiteral("12345678000608");
    // The refusal names the year end found in block C, 31/12/2024, which is a year too early.
    QTest::newRow("block C two years before") << recoveredExample(2026, 2024, cnpj) << QDate(2026, 1, 1)
                                              << QStringLiteral("C650") << QStringLiteral("31/12/2024");
    // The file's own year already ends on the day before currentStart, so its J150 lines are used
    // and its block C, a year older, is not.
    QTest::newRow("last year's file with a block C of its own: its J150")
        << recoveredExample(2025, 2024, cnpj) << QDate(2026, 1, 1) << QStringLiteral("J150") << QString();
    QTest::newRow("without block C: the J150 checks")
        << workedExample() << QDate(2027, 1, 1) << QStringLiteral("J150") << QStringLiteral("31/12/2026");
}

void TestEcd::recoveredPrior()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QDate, currentStart);
    QFETCH(QString, source);
    QFETCH(QString, reason);
    // The result carries a fragment even when there is a refusal, so both can be checked.
    const PriorFile read = readPriorFile(bytes, QStringLiteral("11222333000181"), currentStart);
    QCOMPARE(read.refusal.has_value(), !reason.isEmpty());
    if (read.refusal)
        QVERIFY2(read.refusal->contains(reason), qPrintable(*read.refusal));
    QCOMPARE(read.fragment.source, source);
    if (!reason.isEmpty())
        return;
    QCOMPARE(read.fragment.book.fiscalYearEnd, currentStart.addDays(-1));
    const Fragment example = readFragment(workedExample());
    QCOMPARE(read.fragment.lines.size(), example.lines.size());
    // The example serves both sources. For C650 the parent codes and totalizer marks compared here
    // were not in the records and had to be rebuilt.
    for (std::size_t i = 0; i < example.lines.size(); ++i) {
        const Line &got = read.fragment.lines[i], &want = example.lines[i];
        QCOMPARE(got.code, want.code);
        QCOMPARE(got.level, want.level);
        QCOMPARE(got.description, want.description);
        QCOMPARE(got.current.cents(), want.current.cents());
        QCOMPARE(got.totalizer, want.totalizer);
        QCOMPARE(got.parentCode, want.parentCode);
    }
}

void TestEcd::sameBytesInProcess()
{
    const Fragment f = readFragment(workedExample());
    const QLocale saved;
    // Copied into a string, because later calls to setlocale() may overwrite the buffer the
    // pointer refers to.
    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    for (const char *name : {"C", "pt_BR", "en_US", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        std::setlocale(LC_ALL,
                       (QByteArray(name) + ".UTF-8").constData()); // may be missing: the child test covers it
        // A decimal point or a thousands separator taken from the locale would show up here as
        // different bytes.
        QCOMPARE(writeFragment(f).bytes, workedExample());
    }
    QLocale::setDefault(saved);
    std::setlocale(LC_ALL, savedC.c_str());
}

void TestEcd::sameBytesUnderLocales_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("decimalPoint");
    QTest::newRow("C") << QStringLiteral("C") << QStringLiteral(".");
    QTest::newRow("pt_BR.UTF-8") << QStringLiteral("pt_BR.UTF-8") << QStringLiteral(",");
    QTest::newRow("en_US.UTF-8") << QStringLiteral("en_US.UTF-8") << QStringLiteral(".");
}

// Runs the writer in a child process, so that the locale is in effect from its start, for the C
// library as well as for Qt.
void TestEcd::sameBytesUnderLocales()
{
    QFETCH(QString, locale);
    QFETCH(QString, decimalPoint);
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), locale);
    if (locale != QLatin1String("C")) {
        // Where the system lacks the locale, compile it into a folder of the test's own.
        QProcess check;
        check.start(QStringLiteral("locale"), {QStringLiteral("-a")});
        check.waitForFinished();
        // The system lists pt_BR.utf8 where the test says pt_BR.UTF-8. Lower case without hyphens
        // makes both pt_br.utf8.
        const QString installed =
            QString::fromLocal8Bit(check.readAllStandardOutput()).toLower().remove(u'-');
        if (!installed.contains(locale.toLower().remove(u'-'))) {
            QProcess def;
            // Keeps the part before the dot: pt_BR.UTF-8 gives pt_BR, the name localedef takes as
            // its source.
            const QString name = locale.section(u'.', 0, 0);
            def.start(QStringLiteral("localedef"), {QStringLiteral("-i"), name, QStringLiteral("-f"),
                                                    QStringLiteral("UTF-8"), dir.filePath(locale)});
            // Without localedef or its sources the row is skipped and not failed, since that says
            // nothing about the writer.
            if (!def.waitForFinished(120000) || def.exitCode() != 0)
                QSKIP(qPrintable(QStringLiteral("locale %1 missing and localedef failed").arg(locale)));
            // Makes the child's C library look for locales in the temporary folder.
            env.insert(QStringLiteral("LOCPATH"), dir.path());
        }
    }
    const QString target = dir.filePath(QStringLiteral("out.txt"));
    QProcess child;
    child.setProcessEnvironment(env);
    // ECD_REWRITE is a string macro set by the build; the program is given the file to read and
    // the file to write.
    child.start(QStringLiteral(ECD_REWRITE), {sourceDir() + QStringLiteral("/worked_example.txt"), target});
    QVERIFY(child.waitForFinished(60000));
    QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
    const QStringList said = QString::fromLocal8Bit(child.readAllStandardOutput()).split(u'\n');
    // Without these three checks a locale that silently fell back to C would let the test pass for
    // nothing. value() gives an empty string for a missing line, so short output fails the
    // comparison instead of crashing.
    QCOMPARE(said.value(0), locale);       // the locale was in effect
    QCOMPARE(said.value(1), decimalPoint); // C library
    QCOMPARE(said.value(2), decimalPoint); // Qt
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), workedExample());
}

void TestEcd::independentReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Says whether the script must accept the file. The rejected rows show that it really checks
    // and does not merely read.
    QTest::addColumn<bool>("consistent");
    QTest::newRow("the worked example") << workedExample() << true;
    {
        Fragment f = readFragment(workedExample());
        f.signatories.push_back(f.signatories.front());
        f.signatories.back().code = QStringLiteral("203");
        QTest::newRow("written with three signatories") << writeFragment(f).bytes << true;
    }
    QTest::newRow("4.6 off by 0,01") << Copy().set("|J150|11|4.6|", 9, "7250,01").bytes() << false;
    QTest::newRow("9990 not counting 9999") << Copy().set("|9990|", 1, "19").bytes() << false;
    QTest::newRow("9900 for an absent type")
        << Copy().insertAfter("|9900|J005|", "|9900|J100|1|").recount(true).bytes() << false;
    QTest::newRow("LF-only") << Copy().bytes("\n") << false;
    QTest::newRow("80000.00 as an amount") << Copy().set("|J150|2|4000|", 9, "80000.00").bytes() << false;
    QTest::newRow("30 February as a date") << Copy().set("|I030|", 8, "30022010").bytes() << false;
    // The pipe inside the value adds an eighth field without touching the other seven.
    QTest::newRow("a field too many in J900") << Copy().set("|J900|", 7, "31122025|X").bytes() << false;
}

void TestEcd::independentReader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, consistent);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ecd.txt"));
    saveFile(path, bytes);
    QProcess reader;
    reader.start(QStringLiteral("python3"), {sourceDir() + QStringLiteral("/read_ecd.py"), path});
    QVERIFY(reader.waitForFinished(60000));
    // Exit code 0 must mean accepted and any other code refused. The script's error output serves
    // as the failure message.
    QVERIFY2((reader.exitCode() == 0) == consistent, reader.readAllStandardError().constData());
    if (!consistent)
        return;
    const QJsonObject summary = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    const Fragment f = readFragment(bytes);
    // The same sum as in counts(): 31 lines that do not vary, plus the J150 and J930 lines.
    QCOMPARE(summary.value(QStringLiteral("lines")).toInt(), 31 + int(f.lines.size() + f.signatories.size()));
    QCOMPARE(summary.value(QStringLiteral("j150")).toInt(), int(f.lines.size()));
    // JSON numbers arrive as doubles, which hold whole cents exactly up to 2^53, far above these
    // amounts.
    QCOMPARE(qint64(summary.value(QStringLiteral("root_fin")).toDouble()), Cents(-1465000));
    QCOMPARE(qint64(summary.value(QStringLiteral("root_ini")).toDouble()), Cents(-2000000));
    const QJsonObject details = summary.value(QStringLiteral("details")).toObject();
    // Totals are left out, as the script lists detail lines only. A code missing from its list
    // reads as 0 and so differs from any amount that is not zero.
    for (const Line &l : f.lines)
        if (!l.totalizer)
            QCOMPARE(qint64(details.value(l.code).toDouble()), l.current.cents());
}

// Needs no display, as nothing here uses a window.
QTEST_GUILESS_MAIN(TestEcd)
#include "tst_ecd.moc"
