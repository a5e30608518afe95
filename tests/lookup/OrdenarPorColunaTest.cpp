/*
 * Checks how OrdenarPorColuna() rewrites a statement when a column title is clicked: the text is
 * cut at its keywords, the condition kept and the order replaced. Fixed cases pin the exact
 * output, a run of clicks follows the direction, and random statements check that a column name
 * never gets out of its quotes. In the last two, each result gets a line break and becomes the
 * next input, as with repeated clicks in the dialog.
 */
#include "OrdenarPorColunaTest.h"

#include "lookup/OrdenarPorColuna.h"
#include "lookup/SearchStatement.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// The comment is part of the output and is compared with it; the direction test tells the two
// orders apart by the whole text.
const QString asc = QStringLiteral(" ASC /* ORDER ASC */");
const QString desc = QStringLiteral(" DESC /* ORDER DESC */");

// The query's text as the dialog hands it over: every line followed by CR LF.
QString text(const QStringList &lines)
{
    QString t;
    for (const QString &line : lines)
        t += line + QStringLiteral("\r\n");
    return t;
}

} // namespace

void OrdenarPorColunaTest::cutting_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");
    QTest::newRow("neither: all of it, then the order") << text({"select a, b from t"}) << "b"
                                                        << "select a, b from t\r\n order by \"b\"" + asc;
    // The line break before the keyword stays with the first part, then " where " is written anew.
    // From "  x = 1  " one character is dropped and the rest trimmed, leaving "x = 1".
    QTest::newRow("where only: the condition trimmed after one character")
        << text({"select * from t", "where  x = 1  "}) << "a"
        << "select * from t\r\n where x = 1 order by \"a\"" + asc;
    QTest::newRow("order by only: the caller's order replaced")
        << text({"select * from t", "ORDER BY c DESC"}) << "a"
        << "select * from t\r\n order by \"a\"" + asc;
    QTest::newRow("both: condition kept, order replaced")
        << text({"SELECT * FROM t", "WHERE x = 1", "ORDER BY y"}) << "Nome"
        << "SELECT * FROM t\r\n where x = 1 order by \"Nome\"" + asc;
    // The cut does not know about literals. The text before the keyword keeps its own space and "
    // where " adds another, hence the two spaces after "no".
    QTest::newRow("where inside a literal cut at its first occurrence")
        << text({"select 'no where here' a from t"}) << "a"
        << "select 'no  where here' a from t order by \"a\"" + asc;
    // The first "where" is the one inside "nowhere", so the real one further on is simply part of
    // the condition and is kept as it stands.
    QTest::newRow("where inside a column name cut there too")
        << text({"select nowhere from t where x = 1"}) << "nowhere"
        << "select no where from t where x = 1 order by \"nowhere\"" + asc;
    QTest::newRow("ASCII case only: keywords in any case")
        << text({"Select * From t WhErE x = 'Ä' oRdEr By z"}) << "x"
        << "Select * From t  where x = 'Ä' order by \"x\"" + asc;
    QTest::newRow("double quotes in the column doubled")
        << text({"select * from t"}) << "a\" desc, (select 1) --"
        << "select * from t\r\n order by \"a\"\" desc, (select 1) --\"" + asc;
    // No direction comment is needed for the turn: an order by the same quoted column, with
    // nothing after it, counts as ascending.
    QTest::newRow("an order by the column alone turns descending")
        << text({"select * from t order by \"a\""}) << "a"
        << "select * from t  order by \"a\"" + desc;
}

void OrdenarPorColunaTest::cutting()
{
    QFETCH(QString, statement);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    QCOMPARE(OrdenarPorColuna(statement, column), expected);
}

void OrdenarPorColunaTest::directionAlternates()
{
    QString t = text({"select * from t", "where x > 0", "order by b"});
    QStringList directions;
    for (const char *column : {"a", "a", "a", "b", "a"}) {
        t = OrdenarPorColuna(t, column) + QStringLiteral("\r\n");
        directions << (t.contains(desc) ? "DESC" : "ASC");
        // Exactly one order clause means that the former one was replaced; clauses that piled up
        // would show here from the first click.
        QCOMPARE(t.count(QStringLiteral(" order by ")), 1);
        QVERIFY(t.contains(QStringLiteral(" where x > 0 ")));
    }
    // The start is ordered by b, so the first a is ascending; the second a turns it and the third
    // turns it back. Changing to b, and then to a again, starts from ascending each time.
    QCOMPARE(directions, (QStringList{"ASC", "DESC", "ASC", "ASC", "ASC"}));
}

// Statements made of SQL-ish pieces (keywords in any case, literals, comments, quoted names,
// line breaks) and column names made of hostile pieces; each name holds a token that no piece
// holds, so any copy of it outside its quoted identifier is one this routine wrote.
void OrdenarPorColunaTest::randomStatementsNeverHoldTheColumnUnquoted()
{
    const QStringList pieces{
        "select",    "SELECT",   "*",         "from",  "t",       "where",       "WHERE",       "Where",
        "order by",  "ORDER BY", "order  by", "x = 1", "'where'", "'order by '", "/* where */", "-- c\r\n",
        "\"where\"", "(",        ")",         ",",     "and",     "asc",         "desc",        "\r\n",
        "'",         "\"",       "union",     "ä",     "Ω",       " ",           "  ",          "\t"};
    const QStringList hostile{"\"",   "\"\"", "'",  "where", "WHERE ", "order by", " ORDER BY ",
                              "/*",   "*/",   "--", ";",     "a",      " ",        "ASC /* ORDER ASC */",
                              "\r\n", ")",    "%",  "_",     "ç"};
    const QString token = QStringLiteral("Z9q");
    // The fixed seed gives the same statements and names in each run, so a failure can be
    // repeated.
    QRandomGenerator random(20261215);
    for (int round = 0; round < 3000; ++round) {
        QString statement;
        // The upper bound is excluded: 1 to 13 pieces here, and 0 to 4 for a name below.
        const int length = random.bounded(1, 14);
        for (int i = 0; i < length; ++i)
            statement += pieces[random.bounded(int(pieces.size()))] + QLatin1Char(' ');
        statement += QStringLiteral("\r\n");

        QStringList names;
        for (int n = 0; n < 3; ++n) {
            QString name;
            const int parts = random.bounded(0, 5);
            for (int i = 0; i < parts; ++i)
                name += hostile[random.bounded(int(hostile.size()))];
            // The position may be anywhere from the start to just after the last character, so a
            // name with no parts becomes the token alone and no name is empty.
            name.insert(random.bounded(int(name.size()) + 1), token);
            names << name;
        }
        // A few clicks in a row: each result is the next statement.
        for (int click = 0; click < 4; ++click) {
            const QString result = OrdenarPorColuna(statement, names[random.bounded(int(names.size()))]);
            QString rest = result;
            QStringList quoted;
            for (const QString &name : std::as_const(names))
                quoted << lookup::quoteIdentifier(name);
            // The longest go first, so that a short quoted name contained in a longer one is not
            // cut out of it, leaving fragments behind.
            std::sort(quoted.begin(), quoted.end(),
                      [](const QString &a, const QString &b) { return a.size() > b.size(); });
            for (const QString &q : std::as_const(quoted))
                rest.remove(q);
            QVERIFY2(!rest.contains(token),
                     qPrintable(QStringLiteral("statement: %1\nnames: %2\nresult: %3")
                                    .arg(statement, names.join(QLatin1String(" | ")), result)));
            statement = result + QStringLiteral("\r\n");
        }
    }
}
