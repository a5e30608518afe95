/*
 * Runs the data module's free functions, its own connection set-up and the installation settings
 * reader against a live test server, one pass per server kind. The functions under test take no
 * connection argument: init() opens a host session and lets a Database named "Data_Base" adopt it,
 * and the functions work through that Database while the checks read back over the same session.
 * Sharing one session matters because staged keys and parameter rows are visible only in the
 * session that wrote them. Table-driven slots come in pairs, the _data slot filling the rows that
 * its namesake fetches. Tests of the module's own connection first drop the adopted Database, and
 * cleanup() takes things down in the reverse order of init().
 */
#include "data/CompanyServerFixture.h"

#include "data/Currency.h"
#include "data/InstallationSettings.h"
#include "data/U_Datamodule_Library.h"
#include "data/U_FuncoesBanco.h"
#include "doubles/RecordingMessageBoxes.h"
#include "platform/app/Seams.h"
#include "platform/db/Database.h"
#include "platform/i18n/GridLocalizer.h"
#include "platform/db/Query.h"
#include "platform/format/Format.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using platform::db::Database;

// Lets the enum travel in a QVariant, which is how addColumn and QFETCH carry it in
// ClassificaValorClausulaIn. It has to stand at global scope and ahead of the first use.
Q_DECLARE_METATYPE(ValorClausulaIn::Coluna)

class TestData : public QObject
{
    Q_OBJECT

private:
    // Read once at construction. main() builds a new TestData for each pass, so the value follows
    // the pass and stays fixed within it.
    const testserver::ServerKind m_kind = testserver::currentServer();
    std::unique_ptr<CompanyServerFixture> m_server;
    // A QSqlDatabase is only a handle to a named connection, and Qt expects no handle to be left
    // when that name is removed. So it is emptied before its server goes, here and in
    // sessionRowsStayInTheSession.
    QSqlDatabase m_host;
    // Null during ownConnection and localizerFile, where the data module brings its own Database.
    std::unique_ptr<Database> m_db;

    // First column of the first row as an int, so it also serves to read a single stored value. An
    // empty result gives an invalid QVariant and therefore 0, as does a failed query, which
    // column() only logs.
    int count(const QString &sql) { return m_server->rows(m_host, sql).value(0).toInt(); }
    bool isPostgreSQL() const { return m_kind == testserver::ServerKind::PostgreSQL; }

    /// A settings file in the fixture's folder with the given mode; returns its path.
    QString writeSettings(const QByteArray &text, int mode,
                          const QString &name = QStringLiteral("installation.conf"))
    {
        const QString path = m_server->dir.filePath(name);
        QFile file(path);
        // A null path tells the caller that the file could not be opened for writing.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write(text);
        // Closing flushes the buffered bytes, so the reader finds the whole text. The mode is set
        // by chmod and not left to file creation, where the umask would decide the bits.
        file.close();
        ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
        return path;
    }

private slots:
    // Qt Test calls this before each test slot and again for each data row, so a row never meets
    // companies, staged keys or session parameters left by another.
    void init()
    {
        // These format settings are shared by the whole process and outlive a test, so they go
        // back to their defaults first.
        platform::format::settings() = {};
        m_server = std::make_unique<CompanyServerFixture>(m_kind);
        QVERIFY_SERVER(m_server->server);
        m_host = m_server->openSession(QStringLiteral("host"));
        m_server->addCompanies(m_host);
        m_db = std::make_unique<Database>(QStringLiteral("Data_Base"));
        // From here the functions under test and m_host use one session. With two sessions, rows
        // written by one side would be invisible to the other.
        m_db->adopt(&m_host);
    }
    void cleanup()
    {
        // The Database lets go of the session first, then the handle is emptied, then the server
        // goes. A test that has already reset m_db does no harm, as reset() on an empty pointer
        // does nothing.
        m_db.reset();
        m_host = QSqlDatabase();
        m_server.reset();
    }

    // Rows are "name|c_value|n_value".
    void LeParametrosSessao_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("expected");
        // Number of session rows that must survive the read: those whose name does not start with
        // the exact prefix.
        QTest::addColumn<int>("rowsLeft");
        QTest::newRow("prefix removed, value kept")
            << QStringList{"*BDE*USER NAME|scott|1"} << "USER NAME=scott\r\n"
            << 0;
        // The separator is written even when nothing is left of the name, so the line is "=x".
        QTest::newRow("prefix alone gives an empty name") << QStringList{"*BDE*|x|1"} << "=x\r\n" << 0;
        QTest::newRow("prefix twice in a name: both removed")
            << QStringList{"*BDE*LANG*BDE*UAGE|2|1"} << "LANGUAGE=2\r\n"
            << 0;
        // B is inserted first but has n_value 20 against 10 for A, so output in insertion order
        // would fail.
        QTest::newRow("ordered by n_value, not by insertion")
            << QStringList{"*BDE*B|2|20", "*BDE*A|1|10"} << "A=1\r\nB=2\r\n"
            << 0;
        // Of the four rows only the last counts: "X*BDE*" has the prefix in the wrong place and
        // "*bde*LOWER" in the wrong case. That leaves 3.
        QTest::newRow("other names neither read nor deleted")
            << QStringList{"LANGUAGE|3|1", "X*BDE*|4|2", "*bde*LOWER|5|3", "*BDE*DEFAULT COMPANY|7|4"}
            << "DEFAULT COMPANY=7\r\n"
            << 3;
        QTest::newRow("no rows: empty") << QStringList{} << "" << 0;
    }
    void LeParametrosSessao()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, expected);
        QFETCH(int, rowsLeft);
        for (const QString &row : rows) {
            // A row must have three parts and no '|' inside a part, since f[0] to f[2] are read
            // unchecked.
            const QStringList f = row.split(QLatin1Char('|'));
            CompanyServerFixture::exec(
                m_host,
                m_server->server.sql(
                    "INSERT INTO korva.korva_session (name, c_value, n_value) VALUES (?, ?, ?)"),
                {f[0], f[1], f[2].toInt()});
        }
        // The leading :: is needed, because inside the class the bare name means this slot and not
        // the function under test. The other slots named after their function do the same.
        QCOMPARE(::LeParametrosSessao(), expected);
        QCOMPARE(count("select count(*) from korva.korva_session"), rowsLeft);
        QCOMPARE(::LeParametrosSessao(), QString()); // consumed by the first read
    }

    void NomeEmpresa_data()
    {
        QTest::addColumn<double>("empresa");
        QTest::addColumn<QString>("expected");
        // Zero and negative codes both mean "all companies" and give a fixed text, not a stored
        // name.
        QTest::newRow("0: all companies") << 0.0 << "<Todas>";
        QTest::newRow("negative: all companies") << -3.0 << "<Todas>";
        QTest::newRow("unknown code: empty") << 99.0 << "";
        // Upper-casing touches the ASCII letters only: stored "ação" becomes "AçãO", with ç and ã
        // unchanged.
        QTest::newRow("accented letters stay as stored") << 2.0 << "AçãO & COMPANHIA S/A";
        // Stored as "Korva Indústria Ltda". The ú stays as it is while the letters around it turn
        // upper-case.
        QTest::newRow("upper-case accented letter kept") << 1.0 << "KORVA INDúSTRIA LTDA";
    }
    void NomeEmpresa()
    {
        QFETCH(double, empresa);
        QFETCH(QString, expected);
        QCOMPARE(::NomeEmpresa(empresa), expected);
    }

    void NomeEmpresaZeroAsksNoServer()
    {
        m_db->close(); // no connection and no connector: any statement would fail
        QCOMPARE(::NomeEmpresa(0), QStringLiteral("<Todas>"));
        // Shows that the closed connection really makes a lookup fail, which gives the passing
        // call for 0 its meaning.
        QVERIFY_THROWS_EXCEPTION(platform::Error, ::NomeEmpresa(1));
    }

    void EmpresaMatriz_data()
    {
        QTest::addColumn<double>("empresa");
        QTest::addColumn<int>("expected");
        // The fixture's FILIAL row links head company 1 to branch company 10, so 10 answers 1.
        QTest::newRow("branch: its head company") << 10.0 << 1;
        QTest::newRow("head company, nobody's branch: itself") << 1.0 << 1;
        QTest::newRow("plain company: itself") << 2.0 << 2;
        // Company 2 answers itself but 99 answers 0, so the argument is not simply echoed when no
        // branch row is found.
        QTest::newRow("unknown code: 0") << 99.0 << 0;
    }
    void EmpresaMatriz()
    {
        QFETCH(double, empresa);
        QFETCH(int, expected);
        QCOMPARE(::EmpresaMatriz(empresa), expected);
    }

    void ClassificaValorClausulaIn_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<ValorClausulaIn::Coluna>("coluna");
        QTest::addColumn<QString>("texto");
        // A uchar could be taken for a character code. The expected text is the digit "0".
        QTest::newRow("unsigned byte 0: the digit, not a character")
            << QVariant::fromValue<uchar>(0) << ValorClausulaIn::Numero << "0";
        QTest::newRow("unsigned byte 200")
            << QVariant::fromValue<uchar>(200) << ValorClausulaIn::Numero << "200";
        QTest::newRow("double 1234: no separator, no fraction")
            << QVariant(1234.0) << ValorClausulaIn::Numero << "1234";
        // The decimal separator is a comma, and no thousands separator appears. The session
        // formats must agree with this for the text to reach NUMERO as a number.
        QTest::newRow("double with fraction: module separator")
            << QVariant(-1234.5) << ValorClausulaIn::Numero << "-1234,5";
        QTest::newRow("short") << QVariant::fromValue<short>(-7) << ValorClausulaIn::Numero << "-7";
        QTest::newRow("int") << QVariant(2147483647) << ValorClausulaIn::Numero << "2147483647";
        // Widened to double, 0.1f is about 0.100000001, so the text has to be made at float
        // precision to give "0,1".
        QTest::newRow("float to its own precision") << QVariant(0.1f) << ValorClausulaIn::Numero << "0,1";
        // The scaled value counts ten-thousandths: 123450 is 12.3450, and the trailing zero is
        // dropped to give "12,345".
        QTest::newRow("currency: only the decimals needed")
            << QVariant::fromValue(Currency::fromScaled(123450)) << ValorClausulaIn::Numero << "12,345";
        // A time of exactly midnight is left out of the text. The next row, at 13:45:10, keeps it.
        QTest::newRow("date at midnight: date only")
            << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))) << ValorClausulaIn::Data << "05/03/2024";
        QTest::newRow("date with a time") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(13, 45, 10)))
                                          << ValorClausulaIn::Data << "05/03/2024 13:45:10";
        // The outer spaces are part of the value and must not be trimmed.
        QTest::newRow("Unicode string as it is")
            << QVariant(QStringLiteral(" Ação ")) << ValorClausulaIn::Caracter << " Ação ";
        QTest::newRow("8-bit string") << QVariant(QByteArray("abc")) << ValorClausulaIn::Caracter << "abc";
    }
    void ClassificaValorClausulaIn()
    {
        QFETCH(QVariant, valor);
        QFETCH(ValorClausulaIn::Coluna, coluna);
        QFETCH(QString, texto);
        const ValorClausulaIn v = ::ClassificaValorClausulaIn(valor);
        QCOMPARE(v.coluna, coluna);
        QCOMPARE(v.texto, texto);
    }

    void GravaClausulaInRefuses_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::newRow("Boolean") << QVariant(true);
        // The value 5 would fit in an int, so this and the next rows show that refusal goes by
        // type and not by size.
        QTest::newRow("64-bit integer") << QVariant(qint64(5));
        QTest::newRow("unsigned 64-bit") << QVariant(quint64(5));
        QTest::newRow("unsigned 32-bit") << QVariant(5u);
        QTest::newRow("unsigned 16-bit") << QVariant::fromValue<ushort>(5);
        // The unsigned byte is accepted as a number, its signed counterpart is not.
        QTest::newRow("signed byte") << QVariant::fromValue<signed char>(5);
        QTest::newRow("empty") << QVariant();
        // An int is accepted, a null int is not: the type alone is not enough.
        QTest::newRow("null of an accepted type") << QVariant(QMetaType(QMetaType::Int));
        QTest::newRow("date without time type") << QVariant(QDate(2024, 1, 1));
        QTest::newRow("array") << QVariant(QStringList{"a"});
    }
    void GravaClausulaInRefuses()
    {
        QFETCH(QVariant, valor);
        try {
            ::GravaClausulaIn(1, valor);
            // QFAIL records the failure and leaves the slot. It does not throw a platform::Error,
            // so the handler below cannot hide it.
            QFAIL("accepted");
        } catch (const platform::Error &e) {
            QCOMPARE(e.message(), QStringLiteral("Tipo de dado inválido!"));
        }
        // The refusal must also leave no row behind in the session.
        QCOMPARE(count("select count(*) from KORVA.CLAUSULA_IN"), 0);
    }

    void GravaClausulaInRefusesBeforeTheServer()
    {
        // With the connection closed, any statement would fail with some other message. Getting
        // the type message shows that the value is checked before the server is asked.
        m_db->close();
        try {
            ::GravaClausulaIn(1, QVariant(true));
            QFAIL("accepted");
        } catch (const platform::Error &e) {
            QCOMPARE(e.message(), QStringLiteral("Tipo de dado inválido!"));
        }
    }

    void GravaClausulaInStoresTypedValues()
    {
        ::GravaClausulaIn(3, QVariant::fromValue<uchar>(0));
        ::GravaClausulaIn(3, QVariant(1234.0));
        ::GravaClausulaIn(3, QVariant(1234.0)); // duplicates are kept
        ::GravaClausulaIn(3, QVariant(0.5));
        ::GravaClausulaIn(4, QVariant(QDateTime(QDate(2024, 3, 5), QTime(13, 45, 10))));
        ::GravaClausulaIn(5, QVariant(QStringLiteral("0123")));
        // Drivers may deliver a number in different variant types, so each is brought to double.
        // 0, 0.5 and 1234 are exact in binary, so they compare without rounding trouble.
        QList<double> numbers;
        for (const QVariant &v :
             m_server->rows(m_host, "select NUMERO from KORVA.CLAUSULA_IN where CHAVE = 3 "
                                    "order by NUMERO"))
            numbers << v.toDouble();
        // The byte 0 is stored as the number 0 and not as null, and 1234 appears twice because it
        // was staged twice.
        QCOMPARE(numbers, (QList<double>{0, 0.5, 1234, 1234}));
        const QVariant data =
            m_server->rows(m_host, "select DATA from KORVA.CLAUSULA_IN where CHAVE = 4").value(0);
        // The date may arrive as a QDateTime or as text, depending on the driver. Both are brought
        // to one text form before comparing.
        QCOMPARE(data.metaType() == QMetaType::fromType<QDateTime>()
                     ? data.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                     : data.toString(),
                 QStringLiteral("2024-03-05 13:45:10"));
        // The leading zero survives, so a string of digits stays text and is not turned into a
        // number.
        QCOMPARE(m_server->rows(m_host, "select CARACTER from KORVA.CLAUSULA_IN where CHAVE = 5"),
                 QVariantList{"0123"});
        // A value fills the one column of its kind and leaves the other two null.
        QCOMPARE(count("select count(*) from KORVA.CLAUSULA_IN where CHAVE = 3 and (DATA is not null or "
                       "CARACTER is not null)"),
                 0);

        ::LimpaClausulaIn(3);
        QCOMPARE(count("select count(*) from KORVA.CLAUSULA_IN where CHAVE = 3"), 0);
        // Clearing key 3 leaves the single rows of keys 4 and 5.
        QCOMPARE(count("select count(*) from KORVA.CLAUSULA_IN"), 2);
    }

    // The list forms write, in one statement, exactly the rows the one-value form writes called
    // key by key and value by value: same columns, same conversions, same order.
    void listFormsMatchTheOneValueForm_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::newRow("numbers: whole, fraction, duplicate, zero")
            << QVariantList{1234.0, -1234.5,
                            1234.0, QVariant::fromValue<uchar>(0),
                            0.1f,   QVariant::fromValue(Currency::fromScaled(123450))};
        QTest::newRow("dates") << QVariantList{QDateTime(QDate(2024, 3, 5), QTime(13, 45, 10)),
                                               QDateTime(QDate(1999, 12, 31), QTime(0, 0))};
        // Quotes, backslash, apostrophe and line break would damage a statement or array text put
        // together without escaping, so they must come back unchanged.
        QTest::newRow("texts that need quoting")
            << QVariantList{QStringLiteral(" Ação "), QStringLiteral("a\"b\\c"), QStringLiteral("x'y\nz"),
                            QByteArray("abc"), QStringLiteral("")};
        // Values for different columns alternate here, so a list form that wrote one kind after
        // another would change the row order.
        QTest::newRow("kinds mixed") << QVariantList{7.0, QStringLiteral("sete"), 8.0,
                                                     QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 9.0};
    }

    void listFormsMatchTheOneValueForm()
    {
        QFETCH(QVariantList, values);
        // Deliberately not in ascending order: rows written sorted by key would differ from the
        // expected order.
        const QList<int> keys{8, 7, 9};
        // Joins each row into one string for a plain comparison. The coalesce calls are needed
        // because || with a null operand gives null and would wipe out the whole row. ctid and
        // rowid serve only to order rows as they were inserted; they are not selected, since their
        // values may differ between the two fills.
        const QString rowsSql =
            QStringLiteral("select CHAVE || '|' || coalesce(cast(NUMERO as varchar(40)), '-') || '|' || "
                           "coalesce(cast(DATA as varchar(40)), '-') || '|' || coalesce(CARACTER, '-') "
                           "from KORVA.CLAUSULA_IN order by ") +
            (isPostgreSQL() ? QStringLiteral("ctid") : QStringLiteral("rowid"));
        ::GravaClausulaIn(6, QVariant(1.0)); // another key, left alone
        // Keys outside, values inside: key 8 receives its whole list before key 7 begins. The list
        // form has to produce this same sequence.
        for (int key : keys)
            for (const QVariant &v : values)
                ::GravaClausulaIn(key, v);
        const QVariantList oneByOne = m_server->rows(m_host, rowsSql);
        // The extra 1 is the row of key 6. With the six numbers of the first data row that makes 1
        // + 3 * 6 = 19.
        QCOMPARE(oneByOne.size(), 1 + keys.size() * values.size());
        for (int key : keys)
            ::LimpaClausulaIn(key);
        QCOMPARE(count("select count(*) from KORVA.CLAUSULA_IN"), 1);

        ::GravaClausulaIn(keys, values);
        // The row of key 6 is in both readings, so this also proves that it was left untouched.
        QCOMPARE(m_server->rows(m_host, rowsSql), oneByOne);
        ::LimpaClausulaIn(QList<int>{9, 7});
        QCOMPARE(count("select count(*) from KORVA.CLAUSULA_IN where CHAVE in (7, 9)"), 0);
        // What remains is key 8 with its values and the row of key 6, for instance 6 + 1 = 7 in
        // the first data row.
        QCOMPARE(count("select count(*) from KORVA.CLAUSULA_IN"), 1 + int(values.size()));

        // A refused value sends nothing; empty lists send nothing.
        QVERIFY_THROWS_EXCEPTION(platform::Error, ::GravaClausulaIn(QList<int>{7}, QVariantList{1.0, true}));
        ::GravaClausulaIn(QList<int>{}, values);
        ::GravaClausulaIn(QList<int>{7}, QVariantList{});
        ::LimpaClausulaIn(QList<int>{});
        // In the refused list 1.0 stands before the offending true, so an unchanged count shows
        // that not even the acceptable part was kept.
        QCOMPARE(count("select count(*) from KORVA.CLAUSULA_IN"), 1 + int(values.size()));
    }

    // What the data module writes in the session (staged keys, the host's parameter rows) is the
    // session's own: another session neither sees nor clears it, and a new session starts empty.
    void sessionRowsStayInTheSession()
    {
        // Like count(), but for a session of the caller's choice, as this test compares two of
        // them.
        const auto countIn = [this](QSqlDatabase &db, const char *sql) {
            return m_server->rows(db, QString::fromLatin1(sql)).value(0).toInt();
        };
        ::GravaClausulaIn(6, QVariant(7.0));
        CompanyServerFixture::exec(m_host,
                                   m_server->server.sql("INSERT INTO korva.korva_session (name, c_value, "
                                                        "n_value) VALUES ('*BDE*USER NAME', 'ana', 1)"));
        QSqlDatabase other = m_server->openSession(QStringLiteral("other"));
        QCOMPARE(countIn(other, "select count(*) from KORVA.CLAUSULA_IN"), 0);
        QCOMPARE(countIn(other, "select count(*) from KORVA.korva_session"), 0);

        // The same key 6 gets 8 here and 7 in the host session. A leak would thus show as a wrong
        // value and not only as a wrong count.
        CompanyServerFixture::exec(other,
                                   m_server->server.sql("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) "
                                                        "VALUES (6, 8)"));
        CompanyServerFixture::exec(other,
                                   m_server->server.sql("INSERT INTO korva.korva_session (name, c_value, "
                                                        "n_value) VALUES ('*BDE*LANGUAGE', '2', 2)"));
        // If the sessions shared their parameters, a second line for LANGUAGE would follow.
        QCOMPARE(::LeParametrosSessao(), QStringLiteral("USER NAME=ana\r\n"));
        // Reads the stored NUMERO itself, not a number of rows.
        QCOMPARE(count("select NUMERO from KORVA.CLAUSULA_IN where CHAVE = 6"), 7);
        ::LimpaClausulaIn(6);
        QCOMPARE(count("select count(*) from KORVA.CLAUSULA_IN"), 0);
        // The other session keeps its staged key and its parameter row, although the host session
        // has just cleared key 6 and consumed its own parameters.
        QCOMPARE(countIn(other, "select NUMERO from KORVA.CLAUSULA_IN where CHAVE = 6"), 8);
        QCOMPARE(countIn(other, "select count(*) from KORVA.korva_session"), 1);

        // The host's session ends; its next one starts empty.
        ::GravaClausulaIn(6, QVariant(9.0));
        // Order matters: the Database releases the session, the handle is emptied, and only then
        // is the named connection closed. The new session must be adopted again before the data
        // module's functions can be used.
        m_db->close();
        m_host = QSqlDatabase();
        m_server->server.close(QStringLiteral("host"));
        m_host = m_server->openSession(QStringLiteral("host again"));
        m_db->adopt(&m_host);
        // The 9 staged just before the close must be gone.
        QCOMPARE(count("select count(*) from KORVA.CLAUSULA_IN"), 0);
        QCOMPARE(count("select count(*) from KORVA.korva_session"), 0);
    }

    void EmpresaAtualAndLogo_data()
    {
        QTest::addColumn<QVariant>("empresa");
        QTest::addColumn<QSize>("logo");
        // 8 by 4 is the size drawn by the fixture's imageBytes().
        QTest::newRow("bitmap logo") << QVariant(1) << QSize(8, 4);
        // Company 2 holds a PNG, a valid image that is still not returned, since only bitmaps
        // count as a logo.
        QTest::newRow("logo that is not a bitmap: none") << QVariant(2) << QSize();
        QTest::newRow("null logo: none") << QVariant(10) << QSize();
        QTest::newRow("unknown company: none") << QVariant(99) << QSize();
        QTest::newRow("no current company: none, company 0") << QVariant() << QSize();
    }
    void EmpresaAtualAndLogo()
    {
        QFETCH(QVariant, empresa);
        QFETCH(QSize, logo);
        // An invalid QVariant means that no company is ever set in this session, which is not the
        // same as setting company 0.
        if (empresa.isValid())
            CompanyServerFixture::exec(m_host, "SELECT PKG_KORVA_SET_EMPRESA(?)", {empresa});
        const QVariant atual = ::EmpresaAtual();
        // The result is an int even when no company is set. An invalid expected value converts to
        // 0, so the next check covers that case too.
        QCOMPARE(atual.metaType(), QMetaType::fromType<int>());
        QCOMPARE(atual.toInt(), empresa.toInt());
        const std::unique_ptr<QImage> image = ::LogotipoEmpresa();
        // A null image is compared as QSize(), which is -1 by -1 and so cannot be mistaken for a
        // real picture's size.
        QCOMPARE(image ? image->size() : QSize(), logo);
    }

    void LogotipoEmpresaSwallowsErrors()
    {
        m_db->close();
        // Null stands for "no logo" and for "could not be read" alike, so a caller cannot tell the
        // two apart.
        QVERIFY(!::LogotipoEmpresa());
    }

    void DataServidor()
    {
        // The server's clock, not the local one: between two readings of the server's own.
        const auto serverNow = [this] {
            const QVariant now = m_server->rows(m_host, "SELECT SYSDATE FROM DUAL").value(0);
            // Text from the server has whole seconds and needs this exact pattern. A mismatch
            // would give an invalid QDateTime.
            return now.metaType() == QMetaType::fromType<QDateTime>()
                       ? now.toDateTime()
                       : QDateTime::fromString(now.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        };
        const QDateTime before = serverNow();
        const QDateTime read = ::DataServidor();
        const QDateTime after = serverNow();
        // Qt sorts an invalid QDateTime before all valid ones, so without this check a failed
        // parse would satisfy "before <= read".
        QVERIFY(before.isValid());
        // The bounds are inclusive, since all three readings may fall in the same second.
        QVERIFY2(before <= read && read <= after, qPrintable(read.toString(Qt::ISODate)));
    }

    void DataServidorOfAStoppedClock()
    {
        if (isPostgreSQL())
            QSKIP("SQLite only: the test stops the clock by replacing the server's SYSDATE function");
        // SQLite registers functions per connection, so this affects only m_host's session, the
        // one the Database adopted. The chosen moment, two seconds before a new year, checks that
        // both date and time come through whole.
        CompanyServerFixture::fixServerClock(m_host, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
        QCOMPARE(::DataServidor(), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
    }

    // The data module's own connection: after-connect prepares the session from the parameters.
    void ownConnection_data()
    {
        QTest::addColumn<QString>("defaultCompany");
        QTest::addColumn<int>("expected");
        // A null string in this column, unlike a text, means that the parameter line is left out
        // altogether.
        QTest::newRow("DEFAULT COMPANY 2") << "2" << 2;
        QTest::newRow("DEFAULT COMPANY not a number: 1") << "dois" << 1;
        QTest::newRow("DEFAULT COMPANY missing: 1") << QString() << 1;
    }
    void ownConnection()
    {
        QFETCH(QString, defaultCompany);
        QFETCH(int, expected);
        m_db.reset(); // the data module brings its own "Data_Base"
        // Without a settings file, the connection data can only come from the variables set below.
        qunsetenv("KORVA_SETTINGS_FILE");
        const server::ServerSettings own = m_server->server.settings(QStringLiteral("KORVA"), {});
        // These variables lead the data module to the test server of the running pass. They are in
        // place before it is created and stay until its last statement.
        qputenv("KORVA_SERVER_TYPE", server::serverKindName(m_kind).toUtf8());
        qputenv("KORVA_SERVER_NAME", QFile::encodeName(own.serverName));
        qputenv("KORVA_USER_NAME", own.userName.toUtf8());
        TDataModule_Library dm;
        QStringList params = dm.Database1->params();
        // The stored parameters already hold a DEFAULT COMPANY line with value 1. It is removed
        // first so that the row's value is the only one, or none is.
        params.removeIf([](const QString &l) { return l.startsWith(QLatin1String("DEFAULT COMPANY=")); });
        if (!defaultCompany.isNull())
            params << QStringLiteral("DEFAULT COMPANY=") + defaultCompany;
        // Has to come before the first statement, because the company is taken from the parameters
        // as the connection opens.
        dm.Database1->setParams(params);

        // Nothing has opened the connection explicitly. This first call makes the module connect,
        // and the next check confirms that it did so on its own connection.
        QCOMPARE(::EmpresaAtual().toInt(), expected);
        QVERIFY(dm.Database1->isConnected() && !dm.Database1->isAdopted());
        // Session formats were set: a fraction with the module's separator reaches NUMERO.
        ::GravaClausulaIn(1, QVariant(2.5));
        // No connection is named here, yet the query must run in the module's session, the only
        // one that can see the row just staged.
        platform::db::Query q;
        q.setSqlText(m_server->server.sql(QStringLiteral("select NUMERO from KORVA.CLAUSULA_IN")));
        q.open();
        QCOMPARE(q.fieldByName(QStringLiteral("NUMERO")).asFloat(), 2.5);

        // Replaces the company chosen at connect time for the rest of the session.
        dm.SetEmpresa(10);
        QCOMPARE(::EmpresaAtual().toInt(), 10);
        // Environment variables belong to the whole process and would otherwise reach the
        // following tests.
        qunsetenv("KORVA_SERVER_TYPE");
        qunsetenv("KORVA_SERVER_NAME");
        qunsetenv("KORVA_USER_NAME");
    }

    // The grids' translation file beside the host executable is optional; an unreadable one is
    // reported as any error and the data module is still created.
    void localizerFile_data()
    {
        QTest::addColumn<QString>("file"); // null: no file; "<dir>": a folder in its place
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("errorBoxes");
        QTest::newRow("no file") << QString() << false << 0;
        // X is "zero" in section 0 and "um" in section 1. The test expects "um", so the second
        // section is the one in use.
        QTest::newRow("second language selected") << "[0]\nX=zero\n[1]\nX=um\n" << true << 0;
        // A folder bearing the file's name exists but cannot be read as a file, which makes the
        // failure repeatable under any user.
        QTest::newRow("unreadable: error box, module goes on") << "<dir>" << false << 1;
    }
    void localizerFile()
    {
        QFETCH(QString, file);
        QFETCH(bool, active);
        QFETCH(int, errorBoxes);
        m_db.reset();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("traducaodevexpress.ini"));
        if (file == QLatin1String("<dir>")) {
            QVERIFY(QDir().mkdir(path));
        } else if (!file.isNull()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file.toUtf8());
        }
        // Records message boxes in place of showing them, so the run does not wait for a click.
        // The test keeps its own shared pointer in order to read the record after the service is
        // removed.
        auto boxes = std::make_shared<platform::app::RecordingMessageBoxes>();
        platform::app::setMessages(boxes);
        // A static setting, so it must be made before the module is constructed, which is when the
        // file is looked for.
        TDataModule_Library::setLocalizerFolder(folder.path());
        {
            // The inner scope ends the module's life before the folder and the message service are
            // put back.
            TDataModule_Library dm;
            QCOMPARE(dm.cxLocalizer->isActive(), active);
            if (active)
                QCOMPARE(dm.cxLocalizer->text(QStringLiteral("X"), QString()), QStringLiteral("um"));
            // Holds in the error row as well: the module is complete despite the unreadable file.
            QVERIFY(dm.Database1);
        }
        TDataModule_Library::setLocalizerFolder({});
        platform::app::setMessages(nullptr);
        QCOMPARE(boxes->shown.size(), errorBoxes);
        if (errorBoxes)
            QVERIFY(boxes->shown.first().text.contains(QLatin1String("traducaodevexpress.ini")));
    }

    void storedParamsHoldNoSecret()
    {
        const QStringList params = TDataModule_Library::storedParams();
        QCOMPARE(params.size(), 21);
        QCOMPARE(params.first(), QStringLiteral("SERVER NAME="));
        QCOMPARE(params.last(), QStringLiteral("DEFAULT COMPANY=1"));
        // contains() on a string list matches whole entries, so this finds the PASSWORD line with
        // nothing after the equals sign.
        QVERIFY(params.contains(QStringLiteral("PASSWORD=")));
    }

    void settingsFile_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("owner only") << 0600 << true;
        // Each refused mode adds a single read bit to the accepted 0600: 0040 for the group here,
        // 0004 for others in the next row.
        QTest::newRow("group may read: refused") << 0640 << false;
        QTest::newRow("others may read: refused") << 0604 << false;
    }
    void settingsFile()
    {
        QFETCH(int, mode);
        QFETCH(bool, accepted);
        const QString path = m_server->dir.filePath(QStringLiteral("installation.conf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The spaces around the first equals sign must not end up in the server name, and the line
        // starting with # is skipped.
        file.write("# installation\nSERVER NAME = /srv/korva\nPASSWORD=segredo\nROLE PASSWORD=ABC123\n");
        file.close();
        // Translates the octal mode into Qt's flags. Only the four bits that occur in the table
        // are handled, so a new row with another bit needs a line here.
        QFile::Permissions p;
        if (mode & 0400)
            p |= QFile::ReadOwner;
        if (mode & 0200)
            p |= QFile::WriteOwner;
        if (mode & 0040)
            p |= QFile::ReadGroup;
        if (mode & 0004)
            p |= QFile::ReadOther;
        QVERIFY(file.setPermissions(p));
        qputenv("KORVA_SETTINGS_FILE", QFile::encodeName(path));
        // Competes with the PASSWORD line of the file, while the server name and role password
        // have no rival here.
        qputenv("KORVA_PASSWORD", "do-ambiente");
        try {
            const InstallationSettings s = InstallationSettings::load();
            // Reached only when loading succeeded, so a row that expects a refusal fails here.
            QVERIFY(accepted);
            QCOMPARE(s.serverName, QStringLiteral("/srv/korva"));
            QCOMPARE(s.password, QStringLiteral("do-ambiente")); // the environment wins
            QCOMPARE(s.rolePassword, QStringLiteral("ABC123"));
        } catch (const platform::Error &e) {
            QVERIFY2(!accepted, qPrintable(e.message()));
            // An error text may be shown or logged, so it must not quote the password from the
            // file.
            QVERIFY(!e.message().contains(QLatin1String("segredo")));
        }
        qunsetenv("KORVA_SETTINGS_FILE");
        qunsetenv("KORVA_PASSWORD");
    }

    void settingsLineEnds_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("LF") << QByteArray("SERVER NAME=/srv/korva\nPASSWORD=segredo\nUSER NAME=KORVA\n");
        // The last line has no line end, so the final key must be read at the end of the data as
        // well.
        QTest::newRow("CRLF") << QByteArray("SERVER NAME=/srv/korva\r\nPASSWORD=segredo\r\nUSER NAME=KORVA");
        QTest::newRow("CR only (old Mac)")
            << QByteArray("SERVER NAME=/srv/korva\rPASSWORD=segredo\rUSER NAME=KORVA\r");
        // Puts CR, LF and CRLF next to each other, with blank lines and both comment signs, # and
        // ;.
        QTest::newRow("mixed, blank lines, comments")
            << QByteArray("# a\r\rSERVER NAME=/srv/korva\n\r;b\r\nPASSWORD=segredo\rUSER NAME=KORVA");
    }
    void settingsLineEnds()
    {
        QFETCH(QByteArray, text);
        const QString path = writeSettings(text, 0600);
        qputenv("KORVA_SETTINGS_FILE", QFile::encodeName(path));
        const InstallationSettings s = InstallationSettings::load();
        // Removed before the checks, because a failing QCOMPARE leaves the slot at once.
        qunsetenv("KORVA_SETTINGS_FILE");
        // No key swallows the next one, so the password never reaches the server name.
        QCOMPARE(s.serverName, QStringLiteral("/srv/korva"));
        // The file's value is seen only because KORVA_PASSWORD is not set here; the environment
        // would win.
        QCOMPARE(s.password, QStringLiteral("segredo"));
        QCOMPARE(s.userName, QStringLiteral("KORVA"));
    }

    void settingsFileRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO: refused at once, no hang") << "fifo"
                                                        << "não é um arquivo comum";
        QTest::newRow("folder") << "folder"
                                << "não é um arquivo comum";
        QTest::newRow("larger than the limit") << "large"
                                               << "maior que 64 KiB";
        // The link's target has mode 0644, so the refusal must rest on the target's mode.
        QTest::newRow("symlink to a file others may read: the target is checked")
            << "symlink"
            << "só o dono pode ter acesso";
        QTest::newRow("another user's file") << "owner"
                                             << "só o dono pode ter acesso";
        // No branch of the test creates anything for this kind, so the path simply does not exist.
        QTest::newRow("missing") << "missing"
                                 << "inacessível";
    }
    void settingsFileRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString path = m_server->dir.filePath(QStringLiteral("installation.conf"));
        const QByteArray native = QFile::encodeName(path);
        const QByteArray secret("PASSWORD=segredo\n");
        if (kind == "fifo") {
            // Opening a FIFO for reading normally blocks until a writer appears, so the reader
            // must find out the file type without waiting. Mode 0600 rules out the permissions as
            // the reason for refusal.
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        } else if (kind == "folder") {
            QVERIFY(QDir().mkdir(path));
            // Access for the owner only, so that the refusal comes from the file type and not from
            // the mode.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        } else if (kind == "large") {
            // The password line's 17 bytes come on top of the full limit, so the file is too large
            // by exactly those.
            writeSettings(secret + QByteArray(InstallationSettings::maxFileSize, '#'), 0600);
        } else if (kind == "symlink") {
            const QString target = writeSettings(secret, 0644, QStringLiteral("target.conf"));
            QVERIFY(QFile::link(target, path));
        } else if (kind == "owner") {
            // An ordinary user may not give a file away, so without root this row is skipped and
            // not failed.
            if (::geteuid() != 0)
                QSKIP("changing a file's owner needs root");
            writeSettings(secret, 0600);
            // The mode stays 0600, which leaves the foreign owner as the only ground for refusal.
            QCOMPARE(::chown(native.constData(), 65534, 65534), 0);
        }
        qputenv("KORVA_SETTINGS_FILE", native);
        QString message;
        try {
            // The result is not needed. If nothing is thrown, the message stays empty and the
            // check for the reason fails.
            InstallationSettings::load();
        } catch (const platform::Error &e) {
            message = e.message();
        }
        qunsetenv("KORVA_SETTINGS_FILE");
        QVERIFY2(message.contains(reason), qPrintable(message));
        // The message names the configured path, which in the symlink row is the link and not its
        // target.
        QVERIFY(message.contains(path));
        QVERIFY(!message.contains(QLatin1String("segredo")));
    }
};

// One pass per server: the same test bodies on SQLite and on PostgreSQL.
int main(int argc, char *argv[])
{
    // Qt allows one application object at a time, so it is created once, outside the passes, and
    // shared by them.
    QApplication app(argc, argv);
    return testserver::forEachServer([&] {
        TestData test;
        return QTest::qExec(&test, argc, argv);
    });
}
#include "tst_data.moc"
