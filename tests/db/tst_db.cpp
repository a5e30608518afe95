/*
 * Tests the database layer against SQLite held in memory, so no server is needed. init() opens a
 * host connection, fills table t with three rows and lends the handle to a Database; the tests
 * then build Query objects that are given no connection and still reach those rows. The parser
 * tests use only text and the dialect. cleanup() takes things down in the opposite order, so a
 * test may delete rows or close the connection without touching the next one.
 */
#include "platform/db/Database.h"
#include "platform/db/ParamParser.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/views/DataSourceView.h"
#include "platform/format/Format.h"

#include <QAbstractItemModelTester>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

using namespace platform::db;

// Lets Dialect travel through the QVariant-based columns of a Qt Test data table.
Q_DECLARE_METATYPE(platform::db::Dialect)

class TestDb : public QObject
{
    Q_OBJECT

    QSqlDatabase m_host;
    // Holds a pointer to m_host after init(), so it has to go before the handle does.
    std::unique_ptr<Database> m_db;

    // A failing QVERIFY2 returns from this helper only: the caller goes on with its next
    // statement, but the test is already marked as failed with the server's text.
    void exec(const QString &sql)
    {
        QSqlQuery q(m_host);
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    }

private slots:
    void init()
    {
        // The format settings are shared by the whole process. The asString() expectations, such
        // as 1234,5 and 31/12/2024, rest on their defaults.
        platform::format::settings() = {};
        m_host = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("host"));
        // A :memory: database belongs to its one connection, so closing it in cleanup() discards
        // the table as well.
        m_host.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(m_host.open());
        // SQLite hardly enforces declared types, but typedFieldReads() expects them back as field
        // types: DATE as Date, TIMESTAMP as DateTime, CLOB as Memo, BLOB as Binary.
        exec("create table t (id INTEGER, amount NUMERIC, name TEXT, day DATE, at TIMESTAMP, notes CLOB, pic "
             "BLOB)");
        // Row 1 has a value in each column. The blob x'424d' is the two bytes 0x42 0x4D, read back
        // as "BM".
        exec("insert into t values (1, 1234.5, 'Ação', '2024-12-31 00:00:00', '2024-01-02 13:45:10', 'long', "
             "x'424d')");
        // Row 2 supplies the nulls and the negative amount.
        exec("insert into t values (2, -10, 'b', null, null, null, null)");
        exec("insert into t values (3, 0, 'c', '2023-01-01 00:00:00', null, null, null)");
        m_db = std::make_unique<Database>(QStringLiteral("Data_Base"));
        m_db->adopt(&m_host);
    }
    void cleanup()
    {
        // The order matters: the Database lets go first, and m_host is overwritten with an empty
        // handle because removeDatabase() complains while a copy of the connection is still held.
        m_db.reset();
        m_host.close();
        m_host = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("host"));
    }

    void parsesParameters_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("occurrences");
        QTest::addColumn<QStringList>("names");
        const auto row = [](const char *name, Dialect d, const QString &sql, const QStringList &occ,
                            const QStringList &names) { QTest::newRow(name) << d << sql << occ << names; };
        const Dialect S = Dialect::SQLite, O = Dialect::Oracle, P = Dialect::PostgreSQL;
        // Occurrences keep their own spelling, while names fold case and keep the first one. Here
        // the three occurrences can only map to names 0, 0 and 1.
        row("same name twice, other case", S, ":a + :A + :b", {"a", "A", "b"}, {"a", "b"});
        row("numeric name", O, "select :1 from dual", {"1"}, {"1"});
        row("inside a string literal", S, "select ':x', :y from dual", {"y"}, {"y"});
        row("doubled quote stays in literal", O, "select 'it''s :x' || :y", {"y"}, {"y"});
        row("quoted identifier", P, "select \"a:b\" from t where c = :c", {"c"}, {"c"});
        row("line comment", O, "select 1 -- :x\n, :z", {"z"}, {"z"});
        row("block comment", S, "select /* :x */ :w", {"w"}, {"w"});
        row("cast and assignment", P, "select a::text, b := 1, :p", {"p"}, {"p"});
        row("time literal in to_date", O, "to_date('01/01/' || :ano,'DD/MM/YYYY hh:mi')", {"ano"}, {"ano"});
        // From the open quote to the end of the text counts as literal, :a included, and the
        // parser reports no error.
        row("unterminated literal swallows the rest", O, "select 'x :a", {}, {});
        // SQLite's other quoted identifiers.
        row("bracketed identifier", S, "select [a:b], :y from t", {"y"}, {"y"});
        row("back-quoted identifier, doubled quote", S, "select `a``:b`, :y", {"y"}, {"y"});
        // The SQL reads e'\', :y. A backslash is an ordinary character in SQLite, so the literal
        // ends at the second quote; under PostgreSQL's E rules it would run on and swallow :y.
        row("E prefix means nothing in SQLite", S, "select e'\\', :y", {"y"}, {"y"});
        // PostgreSQL.
        row("dollar quote", P, "select $$ it's :x $$, :y", {"y"}, {"y"});
        // Only the tag that opened the quote closes it, so $in$ is plain text inside $fn$.
        row("tagged dollar quote holding another tag", P, "do $fn$ :x $in$ :z $fn$ || :y", {"y"}, {"y"});
        // A tag cannot begin with a digit. Were $1 taken for an opening, :y would be lost.
        row("positional $1 is no quote", P, "select $1 + :y, $2", {"y"}, {"y"});
        row("dollar inside a word is no quote", P, "select a$b$ + :y", {"y"}, {"y"});
        row("E string with escaped quote", P, "select E'it\\'s :x' || e'\\\\' || :y", {"y"}, {"y"});
        row("nested block comments", P, "select /* a /* :x */ :z */ :y", {"y"}, {"y"});
        // Inside a subscript the colon separates bounds, also with spaces around it, after an
        // inner subscript or with no lower bound.
        row("array slices", P, "select a[1:2], a[lo : hi], a[b[1]:2], a[:2], :y", {"y"}, {"y"});
        // The same brackets mean two things here: after ARRAY they hold expressions, so :a and :b
        // count, and the [1:2] behind them is a slice.
        row("parameters in an array constructor", P, "select ARRAY[:a, :b][1:2]", {"a", "b"}, {"a", "b"});
        row("array type cast", P, "select :y::int[]", {"y"}, {"y"});
        // Oracle's alternative quoting.
        row("q with brackets", O, "select q'[it's :x]' || :y from dual", {"y"}, {"y"});
        // An opening bracket is closed by its mate, not by itself, and the q may be upper or lower
        // case.
        row("q with braces, parentheses, angles", O, "select q'{:a}' || Q'(:b)' || q'<:c>', :y", {"y"},
            {"y"});
        // With another delimiter the same character closes the literal, so the apostrophe in it's
        // does not.
        row("q with any other delimiter", O, "select q'!it's :x!' || :y", {"y"}, {"y"});
        row("national q", O, "select nq'[:x]' || :y", {"y"}, {"y"});
        // The q belongs to the word seq, so the two quotes are an ordinary empty literal.
        row("q as the end of a word is no quote", O, "select seq'' || :y", {"y"}, {"y"});
    }
    void parsesParameters()
    {
        QFETCH(Dialect, dialect);
        QFETCH(QString, sql);
        QFETCH(QStringList, occurrences);
        QFETCH(QStringList, names);
        const ParsedStatement p = parseParameters(sql, dialect);
        QCOMPARE(p.occurrences, occurrences);
        QCOMPARE(p.names, names);
        // One question mark is expected per occurrence; those already in the SQL are subtracted
        // first. For ":a + :A + :b" that is 3 - 0 = 3.
        QCOMPARE(p.positional.count(QLatin1Char('?')) - sql.count(QLatin1Char('?')), occurrences.size());
        QCOMPARE(p.nameIndex.size(), occurrences.size());
        for (qsizetype k = 0; k < occurrences.size(); ++k)
            QCOMPARE(p.names[p.nameIndex[k]].toCaseFolded(), occurrences[k].toCaseFolded());
    }

    void manyNamesKeepTheirOrder()
    {
        // Distinct names first spelling kept, repeats mapped to them, in one linear pass.
        QString sql;
        // Nothing here measures time, but a search through the names for each occurrence would
        // make the test visibly slow. The last occurrence, index 39999, is :P19999 and must map to
        // name 19999.
        const int count = 20000;
        for (int k = 0; k < count; ++k)
            sql += QStringLiteral(":p%1,:P%1,").arg(k);
        const ParsedStatement p = parseParameters(sql, Dialect::Oracle);
        QCOMPARE(p.names.size(), count);
        QCOMPARE(p.occurrences.size(), 2 * count);
        QCOMPARE(p.names[count - 1], QStringLiteral("p%1").arg(count - 1));
        QCOMPARE(p.nameIndex[2 * count - 1], qsizetype(count - 1));
    }

    // Runs on a real SQLite what the parser table only claims: [a:b] reaches the server whole and
    // comes back as a column name.
    void bracketedIdentifierRunsOnSqlite()
    {
        Query q;
        q.sql() << "select 5 as [a:b], :y as y";
        QCOMPARE(q.paramNames(), QStringList{"y"});
        q.paramByName("y").setAsInteger(7);
        q.open();
        QCOMPARE(q.fieldByName("a:b").asInteger(), 5);
        QCOMPARE(q.fieldByName("y").asInteger(), 7);
    }

    // A value set once serves both spellings: 1 + 1 + 10 = 12. Asking for "B" and "TOTAL" also
    // shows that parameters and fields are found whatever the case.
    void bindsOneValuePerName()
    {
        Query q;
        q.sql() << "select :a + :A + :b as total";
        q.paramByName("a").setAsInteger(1);
        q.paramByName("B").setAsInteger(10);
        q.open();
        QCOMPARE(q.fieldByName("TOTAL").asInteger(), 12);
    }

    void keepsTextOfLiteralsAndComments()
    {
        Query q;
        q.sql() << "select ':x' as lit, :y as y -- :z";
        q.paramByName("y").setAsString("v");
        q.open();
        QCOMPARE(q.fieldByName("lit").asString(), QStringLiteral(":x"));
        QCOMPARE(q.fieldByName("y").asString(), QStringLiteral("v"));
        // findParam() reports a missing name by a false result, where paramByName() throws.
        QVERIFY(!q.findParam("z"));
    }

    // typeofResult is SQLite's own name for the storage class it received, so the table checks the
    // binding itself and not just the value read back.
    void bindsEveryKind_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("typeofResult");
        QTest::newRow("integer") << QVariant(qint64(7)) << "integer";
        QTest::newRow("float") << QVariant(2.5) << "real";
        QTest::newRow("text") << QVariant(QStringLiteral("x")) << "text";
        QTest::newRow("date-time as ISO text")
            << QVariant(QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6))) << "text";
        QTest::newRow("null") << QVariant() << "null";
    }
    void bindsEveryKind()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, typeofResult);
        Query q;
        q.sql() << "select typeof(:v) as k, :v as v";
        q.paramByName("v").setValue(value);
        q.open();
        QCOMPARE(q.fieldByName("k").asString(), typeofResult);
        // SQLite has no date type. The text must have a space and not a T between date and time.
        if (value.metaType().id() == QMetaType::QDateTime)
            QCOMPARE(q.fieldByName("v").asString(), QStringLiteral("2024-02-03 04:05:06"));
    }

    void unboundParameterIsNamed()
    {
        Query q;
        q.sql() << "select :never as x";
        try {
            q.open();
            QFAIL("expected an error");
        } catch (const DatabaseError &e) {
            // The message has to say which parameter has no value.
            QVERIFY(e.message().contains("never"));
        }
    }

    void unknownParameterIsAnError()
    {
        Query q;
        q.sql() << "select 1";
        QVERIFY_THROWS_EXCEPTION(DatabaseError, q.paramByName("nope"));
    }

    void serverErrorTextUnchanged()
    {
        Query q;
        q.sql() << "select nosuchcolumn from t";
        try {
            q.open();
            QFAIL("expected an error");
        } catch (const DatabaseError &e) {
            // An exact comparison, so any text put around the server's own message fails here.
            QCOMPARE(e.message(), QStringLiteral("no such column: nosuchcolumn"));
        }
    }

    void typedFieldReads()
    {
        Query q;
        // expr has no declared column type, so Float can only come from the value read, 1 * 1.5 =
        // 1.5.
        q.sql() << "select id, amount, name, day, at, notes, pic, id * 1.5 as expr from t order by id";
        q.open();
        QCOMPARE(q.fieldByName("ID").dataType(), FieldType::Integer);
        QCOMPARE(q.fieldByName("amount").dataType(), FieldType::Float);
        QCOMPARE(q.fieldByName("name").dataType(), FieldType::String);
        QCOMPARE(q.fieldByName("day").dataType(), FieldType::Date);
        QCOMPARE(q.fieldByName("at").dataType(), FieldType::DateTime);
        QCOMPARE(q.fieldByName("notes").dataType(), FieldType::Memo);
        QCOMPARE(q.fieldByName("pic").dataType(), FieldType::Binary);
        QCOMPARE(q.fieldByName("expr").dataType(), FieldType::Float);

        QCOMPARE(q.fieldByName("amount").asFloat(), 1234.5);
        QCOMPARE(q.fieldByName("amount").asString(), QStringLiteral("1234,5"));
        QCOMPARE(q.fieldByName("name").asString(), QStringLiteral("Ação"));
        QCOMPARE(q.fieldByName("day").asDateTime(), QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
        // The stored text is '2024-12-31 00:00:00'. A Date field shows no time, while the DateTime
        // field below does.
        QCOMPARE(q.fieldByName("day").asString(), QStringLiteral("31/12/2024"));
        QCOMPARE(q.fieldByName("at").asString(), QStringLiteral("02/01/2024 13:45:10"));
        QCOMPARE(q.fieldByName("pic").asBytes(), QByteArray("BM"));
        // The label keeps the column's spelling, not the one used to look it up.
        QCOMPARE(q.fieldByName("Name").displayLabel(), QStringLiteral("name"));

        // Row 2: a null day reads as null, as an empty string and as an invalid date, without an
        // exception.
        q.next();
        QVERIFY(q.fieldByName("day").isNull());
        QCOMPARE(q.fieldByName("day").asString(), QString());
        QVERIFY(!q.fieldByName("day").asDateTime().isValid());
        QCOMPARE(q.fieldByName("amount").asInteger(), -10);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, q.fieldByName("missing"));
        QCOMPARE(q.fieldIndex("missing"), -1);
    }

    void navigatesBufferedRows()
    {
        Query q;
        q.sql() << "select id from t order by id";
        q.open();
        QCOMPARE(q.recordCount(), 3);
        QVERIFY(q.bof());
        QList<int> seen;
        // next() onto row 3 must leave eof() false, or the loop would miss that row. last()
        // further down stands on the same row and does report eof().
        for (q.first(); !q.eof(); q.next())
            seen << q.fieldByName("id").asInteger();
        QCOMPARE(seen, (QList<int>{1, 2, 3}));
        q.last();
        QVERIFY(q.eof());
        QCOMPARE(q.fieldByName("id").asInteger(), 3);
        q.prior();
        QCOMPARE(q.fieldByName("id").asInteger(), 2);
        const auto mark = q.bookmark();
        q.first();
        // prior() on the first row does not leave it; it only raises bof().
        q.prior();
        QVERIFY(q.bof());
        q.gotoBookmark(mark);
        QCOMPARE(q.fieldByName("id").asInteger(), 2);
    }

    void emptyResult()
    {
        Query q;
        q.sql() << "select id from t where id < 0";
        q.open();
        QVERIFY(q.isEmpty());
        QVERIFY(q.eof());
        QVERIFY(q.bof());
        // Even without rows the fields exist, and they read as null instead of throwing.
        QVERIFY(q.fieldByName("id").isNull());
    }

    void cachedEditsNeverReachTheServer()
    {
        Query q;
        q.sql() << "select id, name from t order by id";
        q.open();
        // The new value goes into the buffered row only. The second query asks the server and
        // still gets the old name.
        q.fieldByName("name").setValue("changed");
        QCOMPARE(q.fieldByName("name").asString(), QStringLiteral("changed"));
        Query check;
        check.sql() << "select name from t where id = 1";
        check.open();
        QCOMPARE(check.fieldByName("name").asString(), QStringLiteral("Ação"));
    }

    void execReportsRowsAffected()
    {
        Query q;
        q.sql() << "delete from t where id > :min";
        q.paramByName("min").setAsInteger(1);
        q.execSql();
        // Ids 2 and 3 are above 1, hence 2.
        QCOMPARE(q.rowsAffected(), 2);
    }

    void refusesNullOrClosedHandle()
    {
        Database other(QStringLiteral("Other"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, other.adopt(nullptr));
        QSqlDatabase closed = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("closed"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, other.adopt(&closed));
        QVERIFY(!other.isConnected());
        // The local copy must let go before removeDatabase().
        closed = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("closed"));
    }

    void closeDetachesWithoutClosingTheHost()
    {
        Query q;
        q.sql() << "select id from t";
        q.open();
        m_db->close();
        QVERIFY(!q.isActive());
        QVERIFY(m_host.isOpen());
        QVERIFY(!m_db->isConnected());
        // With the host's handle given back and no connector set, open() has nothing to run on.
        // After adopt() the same Query works again with its SQL kept.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, q.open());
        m_db->adopt(&m_host);
        q.open();
        QCOMPARE(q.recordCount(), 3);
    }

    void opensOwnConnectionWithAfterConnect()
    {
        // Parameters can be set only while disconnected, as the throwing setParams() further down
        // shows.
        m_db->close();
        m_db->setParams({"DEFAULT COMPANY=7", "PATH=:memory:"});
        QCOMPARE(m_db->param("default company"), QStringLiteral("7"));
        int afterConnect = 0;
        m_db->setConnector([](const Database &d) {
            auto c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("own"));
            c.setDatabaseName(d.param("PATH"));
            c.open();
            return c;
        });
        m_db->setAfterConnect([&](Database &) { ++afterConnect; });
        Query q;
        q.sql() << "select 5 as five";
        // open() connects on demand: it calls the connector, then the after-connect hook, once.
        q.open();
        QCOMPARE(afterConnect, 1);
        QCOMPARE(q.fieldByName("five").asInteger(), 5);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, m_db->setParams({}));
        m_db->close();
        // A connection the Database opened itself is also removed from Qt's registry on close; an
        // adopted one stays with its host.
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("own")));
    }

    void modelFollowsQuery()
    {
        Query q;
        q.sql() << "select id, name from t order by id";
        QueryModel model(&q);
        // The tester watches the model's signals, so a reset or row change announced wrongly
        // during open() or close() fails the test.
        QAbstractItemModelTester tester(&model);
        q.open();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("name"));
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("Ação"));
        q.close();
        QCOMPARE(model.rowCount(), 0);
    }

    void viewAndQueryShareTheCurrentRow()
    {
        Query q;
        q.sql() << "select id from t order by id";
        DataSource ds(&q);
        QTableView view;
        platform::views::bindView(ds, &view);
        q.open();
        // The link works both ways: choosing row 2 in the view moves the query to record 2,
        // counted from 0, and first() brings the view back to row 0.
        view.setCurrentIndex(ds.model()->index(2, 0));
        QCOMPARE(q.recNo(), 2);
        q.first();
        QCOMPARE(view.currentIndex().row(), 0);
    }
};

// Creates a full QApplication, which the QTableView needs.
QTEST_MAIN(TestDb)
#include "tst_db.moc"
