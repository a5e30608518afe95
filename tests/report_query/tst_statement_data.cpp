// The stored rows the report statement reads and the amounts it prints, through the batch front
// end on the hand-made fixture (DreFixture.cpp): damaged rows are refused with one message naming
// the table, the number of bad rows and the first of them (its account by classification and
// description); amounts up to the columns' limit print
// whole inside their boxes; amounts that cannot be printed refuse the PDF and the workbook alike.
#include "report_query/BatchRun.h"
#include "support/PdfText.h"
#include "report_query/DreFixture.h"

#include "platform/db/Statements.h"
#include "server/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kRefused = 3;
constexpr qreal kPointsPerMm = 72.0 / 25.4;
// The statement's page: A4, margins 6.35 mm, bands 197.30 mm wide (the ruled lines).
constexpr qreal kMargin = 6.35;
constexpr qreal kRuleWidth = 197.30;

/// The refusal of stored rows, as the user reads it.
QString dataRefusal(const QString &table, const QString &rows, const QString &why, const QString &first)
{
    return QStringLiteral("O relatório não pode ser emitido: a tabela %1 tem %2 que o relatório não "
                          "consegue ler (%3). Primeira: %4.\n")
        .arg(table, rows, why, first);
}

const QString kBalances = QStringLiteral("KORVA_FIS.SALDO_CONTA");
const QString kBalanceWhy =
    QStringLiteral("valor que não é um número finito ou data fora da forma aaaa-mm-dd hh:mm:ss");
const QString kChart = QStringLiteral("KORVA_FIS.CONTA_CONTABIL");
const QString kChartWhy = QStringLiteral("classificação repetida na empresa");

/// The 2024 balance of 4.1.01 (debit 400, branch 3, cost object 20).
const QString kRow411 = QStringLiteral(" WHERE CODIGO_CONTA_CONTABIL = 411 AND DATA = '2024-05-31 00:00:00'");
QString first411(const QString &date, const QString &debit, const QString &credit)
{
    return QStringLiteral("conta 4.1.01 - Mercadorias vendidas, data %1, débito %2, crédito %3").arg(date, debit, credit);
}

/// A word of a PDF page and its box, in millimetres from the page's left edge.
struct Word
{
    int page = 0;
    QString text;
    qreal left = 0;
    qreal right = 0;
};

/// The words of a PDF with their boxes (pdftotext -bbox); empty when pdftotext is missing.
QList<Word> pdfWords(const QString &pdf)
{
    const QString html = testpdf::pdfText(pdf, {QStringLiteral("-bbox")});
    static const QRegularExpression token(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    QList<Word> words;
    int page = 0;
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        words.append({page, m.captured(3), m.captured(1).toDouble() / kPointsPerMm,
                      m.captured(2).toDouble() / kPointsPerMm});
    }
    return words;
}

} // namespace

class tst_StatementData : public QObject
{
    Q_OBJECT

private slots:
    void storedRowsRefused_data();
    void storedRowsRefused();
    void checkReadsOnlyTheBadRows_data();
    void checkReadsOnlyTheBadRows();
    void largestAmountsPrintWhole();
    void unprintableAmountsRefused_data();
    void unprintableAmountsRefused();
};

// Each row damages the fixture's stored rows as another program could have written them, then
// runs the batch for company 1 and 2024 with the default branches.
void tst_StatementData::storedRowsRefused_data()
{
    QTest::addColumn<QStringList>("damage");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");

    const QString update = QStringLiteral("UPDATE KORVA_FIS.SALDO_CONTA SET ");
    const QStringList none;
    const QStringList closing{QStringLiteral("--desconsidera-encerramento")};
    const QString one = QStringLiteral("1 linha");
    const QString two = QStringLiteral("2 linhas");
    const QString date = QStringLiteral("'2024-05-31 00:00:00'");

    QTest::newRow("classification repeated with a trailing blank")
        << QStringList{"INSERT INTO KORVA_FIS.CONTA_CONTABIL VALUES (313, 1, '3.1.02 ', 'Serviços bis', "
                       "3103, "
                       "'04', NULL)"}
        << none << kRefused << dataRefusal(kChart, two, kChartWhy, "conta 3.1.02 - Serviços, classificação '3.1.02'");
    QTest::newRow("another company's damaged chart and balances are not read")
        << QStringList{"INSERT INTO KORVA_FIS.CONTA_CONTABIL VALUES (902, 4, '3.1 ', 'Vendas Beta bis', 32, "
                       "'04', NULL)",
                       update +
                           (DreFixture::server() == testserver::ServerKind::PostgreSQL
                                ? "TOTAL_DEBITO = 'NaN'"
                                : "TOTAL_DEBITO = 'abc'") +
                           " WHERE CODIGO_CONTA_CONTABIL = 901"}
        << none << 0 << QString();

    // A posting kind the check constraint would refuse, once it is gone: refused with the closing
    // taken from the balances too (the drill-down and the reconciliation read the items).
    {
        const bool postgres = DreFixture::server() == testserver::ServerKind::PostgreSQL;
        const QStringList dropped =
            postgres ? QStringList{"ALTER TABLE KORVA_FIS.ITEM_LANCAMENTO_CONTABIL DROP CONSTRAINT "
                                   "item_lancamento_contabil_tipo_check",
                                   "ALTER TABLE KORVA_FIS.ITEM_LANCAMENTO_CONTABIL ALTER COLUMN TIPO DROP NOT NULL"}
                     : QStringList{"PRAGMA ignore_check_constraints = ON"};
        const QString kinds = QStringLiteral("KORVA_FIS.ITEM_LANCAMENTO_CONTABIL");
        const QString kindWhy = QStringLiteral("tipo que não é D nem C");
        struct Kind
        {
            const char *name;
            const char *value;
            const char *shown;
        };
        for (const Kind &kind : {Kind{"lowercase c", "'c'", "'c'"}, Kind{"X", "'X'", "'X'"},
                                 Kind{"empty", "''", "''"}, Kind{"NULL", "NULL", "NULL"}})
            for (const QStringList &option : {none, closing}) {
                QStringList damage = dropped;
                if (!postgres && QByteArray(kind.value) == "NULL")
                    // NOT NULL holds whatever the pragma: a table rebuilt from a plain copy.
                    damage = QStringList{"CREATE TABLE KORVA_FIS.ITEM_COPIA AS SELECT * FROM "
                                         "KORVA_FIS.ITEM_LANCAMENTO_CONTABIL",
                                         "DROP TABLE KORVA_FIS.ITEM_LANCAMENTO_CONTABIL",
                                         "ALTER TABLE KORVA_FIS.ITEM_COPIA RENAME TO ITEM_LANCAMENTO_CONTABIL"};
                damage << QStringLiteral("UPDATE KORVA_FIS.ITEM_LANCAMENTO_CONTABIL SET TIPO = %1 WHERE "
                                         "ID_ITEM_LANCAMENTO_CONTABIL IN (4, 5, 6)")
                              .arg(QLatin1String(kind.value));
                QTest::addRow("posting kind %s%s", kind.name, option.isEmpty() ? "" : ", closing left out")
                    << damage << option << kRefused
                    << dataRefusal(kinds, two, kindWhy,
                                   QStringLiteral("item 4, conta 4.1.01 - Mercadorias vendidas, tipo %1").arg(QLatin1String(kind.shown)));
            }
    }

    if (DreFixture::server() == testserver::ServerKind::PostgreSQL) {
        // Typed columns: what a NUMERIC and a timestamp hold that the statement cannot sum or place.
        QTest::newRow("debit NaN") << QStringList{update + "TOTAL_DEBITO = 'NaN'" + kRow411} << none
                                   << kRefused
                                   << dataRefusal(kBalances, one, kBalanceWhy, first411(date, "NaN", "0"));
        QTest::newRow("credit infinite")
            << QStringList{update + "TOTAL_CREDITO = '-Infinity'" + kRow411} << none << kRefused
            << dataRefusal(kBalances, one, kBalanceWhy, first411(date, "400", "-Infinity"));
        QTest::newRow("date infinite")
            << QStringList{update + "DATA = 'infinity'" + kRow411} << none << kRefused
            << dataRefusal(kBalances, one, kBalanceWhy, first411("'infinity'", "400", "0"));
        QTest::newRow("posting item NaN, closing left out")
            << QStringList{"UPDATE KORVA_FIS.ITEM_LANCAMENTO_CONTABIL SET VALOR = 'NaN' WHERE "
                           "ID_ITEM_LANCAMENTO_CONTABIL = 4"}
            << closing << kRefused
            << dataRefusal("KORVA_FIS.ITEM_LANCAMENTO_CONTABIL", one, "valor que não é um número finito",
                           "item 4, conta 4.1.01 - Mercadorias vendidas, valor NaN");
        return;
    }

    // SQLite keeps what it is given: text in a numeric column, any text as a date.
    QTest::newRow("debit 'abc'") << QStringList{update + "TOTAL_DEBITO = 'abc'" + kRow411} << none << kRefused
                                 << dataRefusal(kBalances, one, kBalanceWhy, first411(date, "'abc'", "0"));
    QTest::newRow("credit with Brazilian separators")
        << QStringList{update + "TOTAL_CREDITO = '1.234,56'" + kRow411} << none << kRefused
        << dataRefusal(kBalances, one, kBalanceWhy, first411(date, "400", "'1.234,56'"));
    QTest::newRow("debit 'NaN' as text")
        << QStringList{update + "TOTAL_DEBITO = 'NaN'" + kRow411} << none << kRefused
        << dataRefusal(kBalances, one, kBalanceWhy, first411(date, "'NaN'", "0"));
    QTest::newRow("debit empty") << QStringList{update + "TOTAL_DEBITO = ''" + kRow411} << none << kRefused
                                 << dataRefusal(kBalances, one, kBalanceWhy, first411(date, "''", "0"));
    QTest::newRow("credit infinite") << QStringList{update + "TOTAL_CREDITO = 9e999" + kRow411} << none
                                     << kRefused
                                     << dataRefusal(kBalances, one, kBalanceWhy,
                                                    first411(date, "400", "Inf"));
    QTest::newRow("date without leading zeros")
        << QStringList{update + "DATA = '2024-5-31 00:00:00'" + kRow411} << none << kRefused
        << dataRefusal(kBalances, one, kBalanceWhy, first411("'2024-5-31 00:00:00'", "400", "0"));
    QTest::newRow("date dd/mm/yyyy") << QStringList{update + "DATA = '31/05/2024'" + kRow411} << none
                                     << kRefused
                                     << dataRefusal(kBalances, one, kBalanceWhy,
                                                    first411("'31/05/2024'", "400", "0"));
    QTest::newRow("date a number") << QStringList{update + "DATA = 20240531" + kRow411} << none << kRefused
                                   << dataRefusal(kBalances, one, kBalanceWhy,
                                                  first411("20240531", "400", "0"));
    QTest::newRow("date ISO with T") << QStringList{update + "DATA = '2024-05-31T00:00:00'" + kRow411} << none
                                     << kRefused
                                     << dataRefusal(kBalances, one, kBalanceWhy,
                                                    first411("'2024-05-31T00:00:00'", "400", "0"));
    // A file written without the schema's constraints (the table rebuilt from a plain copy).
    QTest::newRow("date NULL")
        << QStringList{"CREATE TABLE KORVA_FIS.SALDO_COPIA AS SELECT * FROM KORVA_FIS.SALDO_CONTA",
                       "DROP TABLE KORVA_FIS.SALDO_CONTA",
                       "ALTER TABLE KORVA_FIS.SALDO_COPIA RENAME TO SALDO_CONTA",
                       update + "DATA = NULL" + kRow411}
        << none << kRefused << dataRefusal(kBalances, one, kBalanceWhy, first411("NULL", "400", "0"));
    QTest::newRow("two bad rows: the one stored first is named")
        << QStringList{update + "TOTAL_DEBITO = 'abc'" + kRow411,
                       update +
                           "DATA = '31/01/2024' WHERE CODIGO_CONTA_CONTABIL = 311 AND TOTAL_CREDITO = 1000"}
        << none << kRefused
        << dataRefusal(kBalances, two, kBalanceWhy, "conta 3.1.01 - Vendas, data '31/01/2024', débito 0, crédito 1000");
    QTest::newRow("classification repeated exactly (unique index lost)")
        << QStringList{"DROP INDEX KORVA_FIS.CONTA_CONTABIL_CLASSIFICACAO",
                       "INSERT INTO KORVA_FIS.CONTA_CONTABIL VALUES (313, 1, '3.1.02', 'Serviços bis', 3103, "
                       "'04', "
                       "NULL)"}
        << none << kRefused << dataRefusal(kChart, two, kChartWhy, "conta 3.1.02 - Serviços, classificação '3.1.02'");
    QTest::newRow("posting item value as text, closing left out")
        << QStringList{"UPDATE KORVA_FIS.ITEM_LANCAMENTO_CONTABIL SET VALOR = 'abc' WHERE "
                       "ID_ITEM_LANCAMENTO_CONTABIL = 4"}
        << closing << kRefused
        << dataRefusal("KORVA_FIS.ITEM_LANCAMENTO_CONTABIL", one, "valor que não é um número finito",
                       "item 4, conta 4.1.01 - Mercadorias vendidas, valor 'abc'");
    QTest::newRow("posting date dd/mm/yyyy, closing left out")
        << QStringList{"UPDATE KORVA_FIS.LANCAMENTO_CONTABIL SET DATA = '05/05/2024' WHERE "
                       "ID_LANCAMENTO_CONTABIL = 3"}
        << closing << kRefused
        << dataRefusal("KORVA_FIS.LANCAMENTO_CONTABIL", one, "data fora da forma aaaa-mm-dd hh:mm:ss",
                       "lançamento 3, data '05/05/2024'");
    QTest::newRow("damaged balance unread when the postings are read")
        << QStringList{update + "TOTAL_DEBITO = 'abc'" + kRow411} << closing << 0 << QString();
}

void tst_StatementData::storedRowsRefused()
{
    QFETCH(QStringList, damage);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QString, err);
    DreFixture fixture;
    for (const QString &sql : damage) {
        if (DreFixture::server() == testserver::ServerKind::PostgreSQL && sql.startsWith(QLatin1String("ALTER TABLE"))) {
            // A constraint is dropped by the table's owner.
            {
                QSqlDatabase admin = fixture.testServer().openAdmin(QStringLiteral("dre_fixture_admin"));
                QSqlQuery q(admin);
                QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
            }
            fixture.testServer().close(QStringLiteral("dre_fixture_admin"));
            continue;
        }
        fixture.exec(sql);
    }
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("dre.pdf"));
    const BatchRun run = runBatch(fixture, QStringList{"--company", "1", "--year", "2024"} + options +
                                               QStringList{"--out", pdf});
    QCOMPARE(run.err, err);
    QCOMPARE(run.status, status);
    QCOMPARE(QFile::exists(pdf), status == 0);
}

// The check costs next to nothing beside the statement only while it reads the schema's partial
// indexes of bad rows, never the rows themselves: its conditions must stay those of the indexes.
void tst_StatementData::checkReadsOnlyTheBadRows_data()
{
    QTest::addColumn<int>("desconsidera");
    QTest::addColumn<QStringList>("indexes");
    QTest::newRow("balances") << 0 << QStringList{"saldo_conta_ilegivel", "item_lancamento_tipo_ilegivel"};
    QTest::newRow("postings, closing left out")
        << 1
        << QStringList{"lancamento_contabil_ilegivel", "item_lancamento_ilegivel", "item_lancamento_tipo_ilegivel"};
}

void tst_StatementData::checkReadsOnlyTheBadRows()
{
    QFETCH(int, desconsidera);
    QFETCH(QStringList, indexes);
    DreFixture fixture;
    const bool postgres = DreFixture::server() == testserver::ServerKind::PostgreSQL;
    QString text = platform::db::statementText(QStringLiteral("RelDemonstrativoResultadoAnual_VerificaDados"),
                                               postgres ? platform::db::Dialect::PostgreSQL
                                                        : platform::db::Dialect::SQLite);
    text.replace(QStringLiteral(":P_CODIGO_EMPRESA"), QStringLiteral("1"));
    text.replace(QStringLiteral(":DESCONSIDERA_ENCERRAMENTO"), QString::number(desconsidera));
    QSqlQuery explain(fixture.connection());
    QStringList lines;
    if (postgres) {
        // On a table this small a full scan is cheaper: take that choice away, not the index's.
        fixture.exec(QStringLiteral("SET enable_seqscan = off"));
        QVERIFY2(explain.exec(QStringLiteral("EXPLAIN (COSTS OFF) ") + text),
                 qPrintable(explain.lastError().text()));
        while (explain.next())
            lines << explain.value(0).toString();
        fixture.exec(QStringLiteral("RESET enable_seqscan"));
    } else {
        QVERIFY2(explain.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + text),
                 qPrintable(explain.lastError().text()));
        while (explain.next())
            lines << explain.value(3).toString();
    }
    const QString plan = lines.join(QLatin1Char('\n'));
    for (const QString &index : indexes)
        QVERIFY2(plan.contains(index, Qt::CaseInsensitive), qPrintable(plan));
    // No pass over every stored row, whatever its form (a scan, or a filter built from one).
    static const QRegularExpression fullPass(QStringLiteral(
        "(SCAN|BLOOM FILTER ON) (S|L|I)\\b(?! USING (COVERING )?INDEX \\w+_ILEGIVEL)|Seq Scan on "
        "(saldo_conta|lancamento_contabil|item_lancamento_contabil)"));
    QVERIFY2(!fullPass.match(plan).hasMatch(), qPrintable(plan));
}

// The largest amounts the columns hold, on the lines and the result line, and the longest company
// texts on the cover and in the page header: every word whole, the amounts inside their columns'
// boxes, nothing past the ruled width.
void tst_StatementData::largestAmountsPrintWhole()
{
    DreFixture fixture;
    fixture.exec(QStringLiteral("DELETE FROM KORVA_FIS.SALDO_CONTA"));
    // 3.1.01 credit in 2024; 4.1.01 debit in 2023: each rolls up to its top level and the result.
    fixture.exec(QStringLiteral("INSERT INTO KORVA_FIS.SALDO_CONTA VALUES "
                                "(311, '2024-01-31 00:00:00', 10, NULL, 0, 98765432109.87), "
                                "(411, '2023-05-31 00:00:00', 10, NULL, 999999999999999.88, 0)"));
    // The columns' widest: CNPJ of 18 characters, state registration of 20, name and address of
    // 60, city of 40.
    fixture.exec(QStringLiteral(
        "UPDATE KORVA_FIS.EMPRESA SET CGC = '88.888.888/8888-88', INSCRICAO_ESTADUAL = "
        "'88888888888888888888', RAZAO_SOCIAL = 'Comércio e Indústria de MáquinasWw Mmmmmm Wwwwwwwww Mmm "
        "Ltda', ENDERECO = 'Avenida Wwwwwwwwww Mmmmmmmmmmmm de Wwwwwwwww 88888 Mmmmmmmm', CIDADE = "
        "'Mmmmmmmmmm Wwwwwwwwww de Mmmmmmmmmm Wwww' WHERE CODIGO_EMPRESA = 1"));
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("dre.pdf"));
    const BatchRun run =
        runBatch(fixture, {"--company", "1", "--year", "2024", "--branches", "0,3", "--capa", "--out", pdf});
    QCOMPARE(run.status, 0);
    const QList<Word> words = pdfWords(pdf);
    QVERIFY(!words.isEmpty());

    constexpr qreal tolerance = 0.1; // millimetres
    for (const Word &w : words)
        QVERIFY2(w.left >= kMargin - tolerance && w.right <= kMargin + kRuleWidth + tolerance,
                 qPrintable(QStringLiteral("page %1: \"%2\" at %3 – %4 mm, past the ruled width")
                                .arg(w.page)
                                .arg(w.text)
                                .arg(w.left)
                                .arg(w.right)));

    // The amount boxes of the detail and the result line: the chosen year at 145.52 mm, the year
    // before at 171.45 mm, both 19.05 mm wide.
    QStringList outside;
    const auto column = [&](const QString &amount, qreal left) {
        int found = 0;
        for (const Word &w : words) {
            if (w.text != amount)
                continue;
            ++found;
            if (w.left < kMargin + left - tolerance || w.right > kMargin + left + 19.05 + tolerance)
                outside << QStringLiteral("\"%1\" at %2 – %3 mm").arg(amount).arg(w.left).arg(w.right);
        }
        return found;
    };
    // 3, 3.1, 3.1.01 and the result line.
    QCOMPARE(column(QStringLiteral("98.765.432.109,87"), 145.52), 4);
    QCOMPARE(column(QStringLiteral("999.999.999.999.999,88"), 171.45), 4);
    QVERIFY2(outside.isEmpty(), qPrintable(QStringLiteral("outside their box: ") + outside.join(", ")));
}

void tst_StatementData::unprintableAmountsRefused_data()
{
    QTest::addColumn<QStringList>("balances"); // rows of (account, date, debit, credit), branch 3
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("err");

    const QString cannot = QStringLiteral(
        "O relatório não pode ser emitido: o valor de %1 %2 (%3) não pode ser impresso; os valores "
        "vão até 999.999.999.999.999,99.\n");
    const QString vendas = QStringLiteral("da conta 3.1.01 - Vendas");
    for (const char *output : {"--out", "--xlsx"}) {
        const QString o = QString::fromLatin1(output);
        QTest::newRow(qPrintable(o + ": 1e300, finite but past the columns"))
            << QStringList{"311, '2024-01-31 00:00:00', 1e300, 0"} << o
            << cannot.arg("2024", vendas, "1e+300");
        QTest::newRow(qPrintable(o + ": one past the largest amount, the year before"))
            << QStringList{"311, '2023-01-31 00:00:00', 0, 1000000000000000"} << o
            << cannot.arg("2023", vendas, "-1e+15");
        // PostgreSQL sums exactly, in NUMERIC.
        if (DreFixture::server() == testserver::ServerKind::SQLite)
            QTest::newRow(qPrintable(o + ": two finite rows whose sum is infinite"))
                << QStringList{"311, '2024-01-31 00:00:00', 1e308, 0", "311, '2024-02-29 00:00:00', 1e308, 0"}
                << o << cannot.arg("2024", vendas, "+infinito");
        QTest::newRow(qPrintable(o + ": each line prints, the result does not"))
            << QStringList{"311, '2024-01-31 00:00:00', 999999999999999, 0",
                           "411, '2024-01-31 00:00:00', 999999999999999, 0"}
            << o << cannot.arg("2024", "do \"Resultado\"", "2e+15");
    }
}

void tst_StatementData::unprintableAmountsRefused()
{
    QFETCH(QStringList, balances);
    QFETCH(QString, output);
    QFETCH(QString, err);
    DreFixture fixture;
    fixture.exec(QStringLiteral("DELETE FROM KORVA_FIS.SALDO_CONTA"));
    const QStringList fields{"CODIGO_CONTA_CONTABIL", "DATA", "TOTAL_DEBITO", "TOTAL_CREDITO"};
    for (const QString &row : balances)
        fixture.exec(QStringLiteral("INSERT INTO KORVA_FIS.SALDO_CONTA (%1, ID_FILIAL) VALUES (%2, 10)")
                         .arg(fields.join(QLatin1String(", ")), row));
    QTemporaryDir out;
    const QString file = out.filePath(output == QLatin1String("--xlsx") ? QStringLiteral("dre.xlsx")
                                                                        : QStringLiteral("dre.pdf"));
    const BatchRun run = runBatch(fixture, {"--company", "1", "--year", "2024", output, file});
    QCOMPARE(run.err, err);
    QCOMPARE(run.status, kRefused);
    QVERIFY(!QFile::exists(file));
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// One pass per server: the same test bodies on SQLite and on PostgreSQL.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return testserver::forEachServer([&] {
        tst_StatementData test;
        return QTest::qExec(&test, argc, argv);
    });
}
#include "tst_statement_data.moc"
