// The ECD fragment of the demo (November 2025: 2024 closed, 2025 open) on both servers: the
// company's ECD data as generated and saved back; the export of both models and both years
// validating clean, read by the independent reader, each detail line equal to its mapped accounts'
// posting items summed here apart (every branch, the closing left out); a closing posting that
// must not count; an unmapped account blocking the file; last year's file imported, off by a cent,
// of another company or another year.
#include "report_query/BatchRun.h"
#include "support/DemoServer.h"

#include "platform/Error.h"
#include "reports/ecd/EcdParser.h"
#include "reports/ecd/TaxId.h"
#include "reports/legal/DreEcd.h"
#include "reports/legal/DreLegal.h"
#include "reports/legal/DreModel.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

void exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

/// Per detail code, the movement in `ano` of the posting items of company 1's mapped accounts in
/// every branch, closing postings (origin 9) left out, in cents.
QHash<QString, qint64> itensPorCodigo(const QSqlDatabase &db, int ano)
{
    QSqlQuery q(db);
    const bool ok = q.exec(
        QStringLiteral(
            "SELECT M.COD_AGL, SUM(CASE WHEN I.TIPO = 'D' THEN I.VALOR ELSE -I.VALOR END) "
            "  FROM KORVA_FIS.ITEM_LANCAMENTO_CONTABIL I "
            "  JOIN KORVA_FIS.LANCAMENTO_CONTABIL L ON L.ID_LANCAMENTO_CONTABIL = I.ID_LANCAMENTO_CONTABIL "
            "  JOIN KORVA_FIS.DRE_MAPEAMENTO M ON M.CODIGO_CONTA_CONTABIL = I.CODIGO_CONTA_CONTABIL "
            " WHERE M.CODIGO_EMPRESA = 1 AND L.ORIGEM <> 9 "
            "   AND L.DATA >= '%1-01-01' AND L.DATA < '%2-01-01' "
            " GROUP BY M.COD_AGL")
            .arg(ano)
            .arg(ano + 1));
    if (!ok)
        qFatal("%s", qPrintable(q.lastError().text()));
    QHash<QString, qint64> sums;
    while (q.next())
        sums[q.value(0).toString()] = std::llround(q.value(1).toDouble() * 100);
    return sums;
}

QByteArray lido(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void grava(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

/// The independent reader's summary of `path` (its JSON); empty with its message when it fails.
QJsonObject leitor(const QString &path, QString *falha)
{
    QProcess p;
    p.start(QStringLiteral("python3"),
            {qEnvironmentVariable("KORVA_SOURCE_DIR") + QStringLiteral("/tests/ecd/read_ecd.py"), path});
    p.waitForFinished(30000);
    if (p.exitCode() != 0) {
        *falha = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QStringList ids(const std::vector<ecd::Finding> &achados, ecd::Severity severidade)
{
    QStringList list;
    for (const ecd::Finding &a : achados)
        if (a.severity == severidade)
            list << DreEcd::texto(a);
    return list;
}

/// Writes `empresa`'s export of `ano` in the practice model to `path`, as the batch does when nothing
/// blocks it (the batch's statement never covers the demo's affiliated and inactive branches).
void exportaPara(double empresa, int ano, const QString &path)
{
    const DreEcd::Exportacao e = DreEcd::exporta(empresa, DreModel::embutido(QStringLiteral("pratica")), ano);
    QVERIFY(!e.bloqueada());
    grava(path, e.arquivo.bytes);
}

/// The error lines of a run's standard error.
QString erros(const QString &err)
{
    QStringList out;
    for (const QString &l : err.split(QLatin1Char('\n')))
        if (l.startsWith(QLatin1String("Erro")))
            out << l;
    return out.join(QLatin1Char('\n'));
}

BatchRun batch(testserver::AdoptedDemo &demo, const QStringList &arguments)
{
    return runBatch(batchConnection(demo.server(), QStringLiteral("KORVA")) + arguments);
}

/// `bytes` with the J150 line of `codigo` changed by one cent in its final value (a detail line:
/// the file still reads).
QByteArray umCentavo(QByteArray bytes, const QByteArray &codigo)
{
    const qsizetype at = bytes.indexOf("|J150|");
    qsizetype linha = bytes.indexOf("|" + codigo + "|D|", at);
    linha = bytes.lastIndexOf("\r\n", linha) + 2;
    const qsizetype fim = bytes.indexOf("\r\n", linha);
    QList<QByteArray> campos = bytes.mid(linha, fim - linha).split('|');
    QByteArray &valor = campos[10];
    const qint64 cents = valor.replace(",", "").toLongLong() + 1;
    valor = QByteArray::number(cents / 100) + "," + QByteArray::number(cents % 100).rightJustified(2, '0');
    return bytes.left(linha) + campos.join('|') + bytes.mid(fim);
}

} // namespace

class tst_EcdExport : public QObject
{
    Q_OBJECT

private slots:
    void demoCompanyData();
    void companyDataSaved();
    void demoExport_data();
    void demoExport();
    void closingPostingLeftOut();
    void unmappedAccountBlocks();
    void priorYearFile();
    void priorYearFileRefused_data();
    void priorYearFileRefused();
    void batchOptionsRefused_data();
    void batchOptionsRefused();
};

// Every demo company's CNPJ passes its check digits; the ECD data of the demo's companies is
// complete (no refusal) and the book numbers count the years.
void tst_EcdExport::demoCompanyData()
{
    testserver::AdoptedDemo demo;
    QSqlQuery q(demo.connection());
    QVERIFY(q.exec(QStringLiteral("SELECT CODIGO_EMPRESA, CGC FROM KORVA_FIS.EMPRESA")));
    int empresas = 0;
    while (q.next()) {
        QString digitos = q.value(1).toString();
        digitos.remove(QLatin1Char('.')).remove(QLatin1Char('/')).remove(QLatin1Char('-'));
        QVERIFY2(ecd::isValidCnpj(digitos), qPrintable(q.value(1).toString()));
        ++empresas;
    }
    QCOMPARE(empresas, 9);
    for (const int empresa : {1, 5}) {
        const DreEcd::Dados d = DreEcd::Dados::le(empresa);
        QVERIFY(d.cadastrados);
        QVERIFY2(d.recusas().isEmpty(), qPrintable(d.recusas().join(QLatin1Char('\n'))));
        QCOMPARE(d.numeroLivro(2024) + 1, d.numeroLivro(2025));
        QCOMPARE(d.signatariosEm(QDate(2025, 12, 31)).size(), size_t(2));
    }
    QCOMPARE(DreEcd::Dados::le(1).cnpj(), QStringLiteral("12345678000195"));
}

// The data saved is the data read back; a refused one (a CPF off by a digit, a NIRE of another
// state) changes nothing.
void tst_EcdExport::companyDataSaved()
{
    testserver::AdoptedDemo demo;
    DreEcd::Dados d = DreEcd::Dados::le(5);
    d.nire = QStringLiteral("41299999999");
    d.codPlanRef = QStringLiteral("2");
    d.dtArqConv = QDate(2021, 6, 30);
    d.signatarios[0].fim = QDate(2024, 12, 31);
    d.grava();
    const DreEcd::Dados lidos = DreEcd::Dados::le(5);
    QCOMPARE(lidos.nire, d.nire);
    QCOMPARE(lidos.codPlanRef, d.codPlanRef);
    QCOMPARE(lidos.dtArqConv, d.dtArqConv);
    QCOMPARE(lidos.signatarios.size(), 2);
    QCOMPARE(lidos.signatarios[0].fim, QDate(2024, 12, 31));
    QCOMPARE(lidos.signatarios[1].dados.crcSequence, d.signatarios[1].dados.crcSequence);
    QCOMPARE(lidos.signatariosEm(QDate(2025, 12, 31)).size(), size_t(1));

    DreEcd::Dados errado = lidos;
    errado.signatarios[1].dados.cpfCnpj = QStringLiteral("39053344704");
    QVERIFY_THROWS_EXCEPTION(platform::Error, errado.grava());
    errado = lidos;
    errado.nire = QStringLiteral("35299999999");
    QVERIFY(errado.recusas().join(QLatin1Char(' ')).contains(QStringLiteral("UF PR")));
    QCOMPARE(DreEcd::Dados::le(5).nire, d.nire);
}

void tst_EcdExport::demoExport_data()
{
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<int>("ano");
    for (const char *m : {"pratica", "lei"})
        for (const int ano : {2024, 2025})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(m)).arg(ano)))
                << QString::fromLatin1(m) << ano;
}

// No error; the reader finds the counts and sums right; each detail line is its accounts' items.
void tst_EcdExport::demoExport()
{
    QFETCH(QString, modelo);
    QFETCH(int, ano);
    testserver::AdoptedDemo demo;
    const DreEcd::Exportacao e = DreEcd::exporta(1, DreModel::embutido(modelo), ano);
    QVERIFY2(!e.bloqueada(), qPrintable(ids(e.achados, ecd::Severity::Error).join(QLatin1Char('\n'))));
    QVERIFY(ids(e.achados, ecd::Severity::Warning)
                .join(QLatin1Char(' '))
                .contains(QStringLiteral("LOC-INI-NO-PRIOR-ECD")));
    QCOMPARE(e.nomeArquivo(), QStringLiteral("12345678000195_%1_ECD_J150.txt").arg(ano));

    QTemporaryDir dir;
    const QString path = dir.filePath(e.nomeArquivo());
    grava(path, e.arquivo.bytes);
    QString falha;
    const QJsonObject resumo = leitor(path, &falha);
    QVERIFY2(!resumo.isEmpty(), qPrintable(falha));
    const int n = resumo.value(QStringLiteral("j150")).toInt();
    QCOMPARE(resumo.value(QStringLiteral("lines")).toInt(), 31 + n + 2);
    QCOMPARE(n, int(e.fragmento.lines.size()));

    const QHash<QString, qint64> itens = itensPorCodigo(demo.connection(), ano);
    const QJsonObject detalhes = resumo.value(QStringLiteral("details")).toObject();
    QVERIFY(detalhes.size() >= 5);
    qint64 total = 0;
    for (auto it = itens.begin(); it != itens.end(); ++it) {
        total += it.value();
        if (it.value() != 0)
            QVERIFY2(detalhes.contains(it.key()), qPrintable(it.key()));
    }
    for (auto it = detalhes.begin(); it != detalhes.end(); ++it)
        QCOMPARE(qint64(it.value().toDouble()), itens.value(it.key()));
    QCOMPARE(qint64(resumo.value(QStringLiteral("root_fin")).toDouble()), total);
    // The statement of every branch and cost object (the export's accounts) prints what the file holds.
    DreLegalResult todas;
    todas.ano = ano;
    todas.modelo = e.modelo;
    todas.linhas = DreLegalResult::monta(e.modelo, e.contas);
    const std::vector<ecd::Finding> impressao = DreEcd::regraDaImpressao(e, todas);
    QVERIFY2(impressao.empty(), qPrintable(ids(impressao, ecd::Severity::Error).join(QLatin1Char(' '))));
    // The batch's statement of some branches prints other figures than the whole company's file:
    // V-PRINT names the codes as a warning (the file is right; the print is not the filed
    // statement), and the file is written.
    const QString batchFile = dir.filePath(QStringLiteral("batch.txt"));
    const BatchRun run =
        batch(demo, {"--company", "1", "--year", QString::number(ano), "--dre-legal", "--modelo", modelo,
                     "--branches", "0,1", "--ecd", batchFile});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.contains(QStringLiteral("as filiais escolhidas (0, 1)")), qPrintable(run.err));
    static const QRegularExpression vPrint(
        QStringLiteral("Aviso V-PRINT linha [1-9][0-9]*: A linha [0-9A-Z.]+ \\(.* em %1; o arquivo tem "));
    QVERIFY2(QRegularExpression(vPrint.pattern().arg(ano)).match(run.err).hasMatch(),
             qPrintable(erros(run.err)));
    QCOMPARE(lido(batchFile), e.arquivo.bytes);
}

// A closing posting inside the year does not count in the export (origin 9 is left out), and
// is warned of; the closed year's closing on 31/12 is not.
void tst_EcdExport::closingPostingLeftOut()
{
    testserver::AdoptedDemo demo;
    const DreModel modelo = DreModel::embutido(QStringLiteral("pratica"));
    const QByteArray antes = DreEcd::exporta(1, modelo, 2025).arquivo.bytes;
    exec(demo.connection(),
         QStringLiteral(
             "INSERT INTO KORVA_FIS.LANCAMENTO_CONTABIL (ID_LANCAMENTO_CONTABIL, CODIGO_EMPRESA, DATA, "
             "ORIGEM, HISTORICO) VALUES (990001, 1, '2025-06-30 00:00:00', 9, 'Encerramento')"));
    exec(demo.connection(),
         QStringLiteral(
             "INSERT INTO KORVA_FIS.ITEM_LANCAMENTO_CONTABIL (ID_ITEM_LANCAMENTO_CONTABIL, "
             "ID_LANCAMENTO_CONTABIL, CODIGO_CONTA_CONTABIL, ID_FILIAL, CODIGO_OBJETO_CUSTO, TIPO, VALOR) "
             "SELECT 990001, 990001, CODIGO_CONTA_CONTABIL, NULL, NULL, 'D', 1234.56 "
             "  FROM KORVA_FIS.DRE_MAPEAMENTO WHERE CODIGO_EMPRESA = 1 AND COD_AGL = '3.01.01' "
             " ORDER BY CODIGO_CONTA_CONTABIL LIMIT 1"));
    const DreEcd::Exportacao depois = DreEcd::exporta(1, modelo, 2025);
    QVERIFY(!depois.bloqueada());
    QCOMPARE(depois.arquivo.bytes, antes);
    // ... and is told: the year was closed before its end.
    const QString avisos = ids(depois.achados, ecd::Severity::Warning).join(QLatin1Char('\n'));
    QVERIFY2(avisos.contains(
                 QStringLiteral("LOC-ENC-INTERMED: Há 1 lançamento(s) de encerramento dentro do exercício "
                                "(o primeiro em 30/06/2025)")),
             qPrintable(avisos));
    QVERIFY(!ids(DreEcd::exporta(1, modelo, 2024).achados, ecd::Severity::Warning)
                 .join(QLatin1Char(' '))
                 .contains(QStringLiteral("LOC-ENC-INTERMED")));
}

// An account with movement and no code: the batch writes no fragment (status 5) and names the
// rule on standard error and in the JSON; --rascunho writes it with "_RASCUNHO".
void tst_EcdExport::unmappedAccountBlocks()
{
    testserver::AdoptedDemo demo;
    exec(demo.connection(),
         QStringLiteral(
             "DELETE FROM KORVA_FIS.DRE_MAPEAMENTO WHERE CODIGO_CONTA_CONTABIL IN (SELECT "
             "C.CODIGO_CONTA_CONTABIL FROM KORVA_FIS.CONTA_CONTABIL C WHERE C.CODIGO_EMPRESA = 1 AND "
             "C.CLASSIFICACAO = '4.2.01.002.0001')"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ecd.txt"));
    const QString json = dir.filePath(QStringLiteral("v.json"));
    const QStringList base = {"--company", "1",  "--year",           "2025", "--dre-legal",
                              "--ecd",     file, "--validacao-json", json};
    BatchRun run = batch(demo, base);
    QCOMPARE(run.status, 5);
    QVERIFY2(run.err.contains(QStringLiteral("Erro MAP-UNMAPPED: A conta 4.2.01.002.0001")),
             qPrintable(run.err));
    QVERIFY(run.err.contains(QStringLiteral("Erro J-ROOT")));
    QVERIFY(!QFile::exists(file));
    const QJsonArray achados = QJsonDocument::fromJson(lido(json)).array();
    bool temRegra = false;
    for (const QJsonValue &v : achados)
        temRegra = temRegra ||
                   (v.toObject().value(QStringLiteral("regra")).toString() == QLatin1String("MAP-UNMAPPED") &&
                    v.toObject().value(QStringLiteral("severidade")).toString() == QLatin1String("Erro"));
    QVERIFY(temRegra);

    run = batch(demo, base + QStringList{"--rascunho"});
    QCOMPARE(run.status, 5);
    QVERIFY(!QFile::exists(file));
    QVERIFY2(QFile::exists(dir.filePath(QStringLiteral("ecd_RASCUNHO.txt"))), qPrintable(run.err));
}

// Last year's file imported: this year's prior column is copied from it and no V-INI rule fires;
// a fragment written before the import, from the database, differs from an import off by a cent
// in exactly that line (V-INI-PRIOR); the stored lines are those of the file.
void tst_EcdExport::priorYearFile()
{
    testserver::AdoptedDemo demo;
    QTemporaryDir dir;
    const QString anterior = dir.filePath(QStringLiteral("2024.txt"));
    const QString atual = dir.filePath(QStringLiteral("2025.txt"));
    exportaPara(1, 2024, anterior);
    exportaPara(1, 2025, atual);
    const ecd::Fragment f2024 = ecd::readFragment(lido(anterior));

    // Imported off by a cent in 3.01.01.
    const QString errado = dir.filePath(QStringLiteral("2024-errado.txt"));
    grava(errado, umCentavo(lido(anterior), "3.01.01"));
    BatchRun run = batch(demo, {"--company", "1", "--year", "2025", "--ecd-anterior", errado});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const std::optional<DreEcd::Anterior> guardada = DreEcd::leAnterior(1, 2024);
    QVERIFY(guardada);
    QCOMPARE(guardada->linhas.size(), f2024.lines.size());
    QCOMPARE(guardada->sha1.size(), 40);
    run = batch(demo, {"--company", "1", "--year", "2025", "--dre-legal", "--valida-ecd", atual});
    QCOMPARE(run.status, 5);
    QVERIFY2(run.err.contains(QStringLiteral("Erro V-INI-PRIOR")), qPrintable(run.err));
    QCOMPARE(run.err.count(QStringLiteral("V-INI-PRIOR")), 1);
    QVERIFY(!run.err.contains(QStringLiteral("LOC-INI-NO-PRIOR-ECD")));

    // Imported as written: the export copies it and validates clean.
    run = batch(demo, {"--company", "1", "--year", "2025", "--ecd-anterior", anterior});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const DreEcd::Exportacao e2025 = DreEcd::exporta(1, DreModel::embutido(QStringLiteral("pratica")), 2025);
    QVERIFY(!e2025.bloqueada());
    for (const ecd::Finding &a : e2025.achados)
        QVERIFY2(!a.id.startsWith(QLatin1String("V-INI")), qPrintable(DreEcd::texto(a)));
    const ecd::Fragment f2025 = ecd::readFragment(e2025.arquivo.bytes);
    for (const ecd::Line &l : f2025.lines)
        for (const ecd::Line &p : f2024.lines)
            if (p.code == l.code)
                QCOMPARE(l.prior->cents(), p.current.cents());
}

void tst_EcdExport::priorYearFileRefused_data()
{
    QTest::addColumn<int>("empresaArquivo");
    QTest::addColumn<int>("anoArquivo");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("another CNPJ") << 5 << 2024 << QStringLiteral("CNPJ");
    QTest::newRow("not the year before") << 1 << 2025 << QStringLiteral("31/12/2024");
}

// Refused with the reason, exit status 3, nothing stored.
void tst_EcdExport::priorYearFileRefused()
{
    QFETCH(int, empresaArquivo);
    QFETCH(int, anoArquivo);
    QFETCH(QString, motivo);
    testserver::AdoptedDemo demo;
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("outro.txt"));
    exportaPara(empresaArquivo, anoArquivo, arquivo);
    const BatchRun run = batch(demo, {"--company", "1", "--year", "2025", "--ecd-anterior", arquivo});
    QCOMPARE(run.status, 3);
    QVERIFY2(run.err.contains(QStringLiteral("ECD anterior recusada")) && run.err.contains(motivo),
             qPrintable(run.err));
    QVERIFY(!DreEcd::leAnterior(1, 2024));
    QVERIFY(!DreEcd::leAnterior(1, 2025));
}

void tst_EcdExport::batchOptionsRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("--ecd without --dre-legal")
        << QStringList{"--company", "1", "--year", "2025", "--ecd", "e.txt"}
        << QStringLiteral("valem com --dre-legal");
    QTest::newRow("--rascunho without --ecd")
        << QStringList{"--company", "1", "--year", "2025", "--dre-legal", "--out", "d.pdf", "--rascunho"}
        << QStringLiteral("--rascunho vale com --ecd");
    QTest::newRow("several companies") << QStringList{"--companies", "1,5", "--year", "2025", "--dre-legal",
                                                      "--out-dir",   "x",   "--ecd",  "e.txt"}
                                       << QStringLiteral("uma empresa");
    QTest::newRow("--valida-ecd with --ecd")
        << QStringList{"--company", "1",     "--year",       "2025", "--dre-legal",
                       "--ecd",     "e.txt", "--valida-ecd", "v.txt"}
        << QStringLiteral("não se combina");
    QTest::newRow("one file twice") << QStringList{"--company", "1",           "--year",
                                                   "2025",      "--dre-legal", "--ecd",
                                                   "e.txt",     "--ecd-i052",  "./e.txt"}
                                    << QStringLiteral("o mesmo arquivo");
}

// Misplaced ECD options: exit status 2 with the reason, nothing run.
void tst_EcdExport::batchOptionsRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    testserver::AdoptedDemo demo;
    const BatchRun run = batch(demo, arguments);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    return testserver::forEachServer([&] {
        tst_EcdExport test;
        return QTest::qExec(&test, argc, argv);
    });
}
#include "tst_ecd_export.moc"
