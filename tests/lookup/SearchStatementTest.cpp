/*
 * Compares the SQL text built by the lookup functions with exact expected strings, down to the
 * trailing blank. Methods ending in _data fill a table, and Qt Test runs the method of the same
 * name once for each row, which it reads with QFETCH. Predicado gives operator and literal,
 * searchCondition adds the column expression for a case mode and a dialect, and buildStatement
 * makes the list of lines that replaceCondition and replaceOrder then edit in place.
 */
#include "SearchStatementTest.h"

#include "lookup/SearchStatement.h"
#include "platform/db/ParamParser.h"

#include <QtTest>

using namespace lookup;
using platform::db::Dialect;

void SearchStatementTest::predicate_data()
{
    QTest::addColumn<QString>("operador");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Contendo wraps in percent signs") << "Contendo"
                                                     << "ab"
                                                     << "LIKE '%ab%' ";
    QTest::newRow("Iniciado: pattern ends with percent") << "Iniciado"
                                                         << "ab"
                                                         << "LIKE 'ab%' ";
    QTest::newRow("Finalizado: pattern starts with percent") << "Finalizado"
                                                             << "ab"
                                                             << "LIKE '%ab' ";
    QTest::newRow("empty word with Contendo matches any non-null") << "Contendo"
                                                                   << ""
                                                                   << "LIKE '%%' ";
    // The literal is quoted even when it looks like a number, so 10 goes out as '10'.
    QTest::newRow("relational operator takes the literal") << ">="
                                                           << "10"
                                                           << ">= '10' ";
    // Trimming works on the two ends only; the blank between x and y is part of the word and
    // stays.
    QTest::newRow("blanks and control characters trimmed") << "="
                                                           << "\t  x y \n"
                                                           << "= 'x y' ";
    QTest::newRow("single quote doubled") << "Contendo"
                                          << "D'Á"
                                          << "LIKE '%D''Á%' ";
    // The word's wildcards are not escaped: a_% plus the percent that Iniciado appends gives a_%%,
    // where the underscore still matches any one character.
    QTest::newRow("own percent and underscore keep LIKE meaning") << "Iniciado"
                                                                  << "a_%"
                                                                  << "LIKE 'a_%%' ";
}

void SearchStatementTest::predicate()
{
    QFETCH(QString, operador);
    QFETCH(QString, valor);
    QFETCH(QString, expected);
    QCOMPARE(Predicado(operador, valor), expected);
}

// For the identical mode on SQLite the same word is written twice. With a_b*c% the LIKE pattern is
// %a_b*c%%, while GLOB needs its own wildcards: the underscore becomes ?, each percent becomes *,
// and the typed * is put in brackets as [*] because GLOB would otherwise read it as a wildcard.
// The result is *a?b[*]c**.
void SearchStatementTest::caseModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expected");
    // Enum values travel through the table as int, a type QFETCH can read as it is, and are cast
    // back in caseModes.
    const int upper = int(CaseMode::Maiusculas), lower = int(CaseMode::Minusculas),
              same = int(CaseMode::Identico);
    const int sqlite = int(Dialect::SQLite), oracle = int(Dialect::Oracle),
              postgresql = int(Dialect::PostgreSQL);
    // Accented letters follow the case mode too, as the server's Upper/Lower treat the column.
    QTest::newRow("upper: column and word upper-cased, accents included")
        << upper << oracle << "açaí"
        << "WHERE Upper(\"Filial\") LIKE '%AÇAÍ%' ";
    QTest::newRow("lower: column and word lower-cased") << lower << oracle << "AÇAÍ"
                                                        << "WHERE Lower(\"Filial\") LIKE '%açaí%' ";
    QTest::newRow("identical on Oracle: the column alone, word as typed")
        << same << oracle << "Açaí"
        << "WHERE \"Filial\" LIKE '%Açaí%' ";
    // SQLite's LIKE ignores the case of ASCII letters: GLOB keeps the identical mode exact.
    QTest::newRow("identical on SQLite: GLOB twin, wildcards translated")
        << same << sqlite << "a_b*c%"
        << "WHERE \"Filial\" LIKE '%a_b*c%%' AND \"Filial\" GLOB '*a?b[*]c**' ";
    // Both sides are upper-cased here, so it does not matter that LIKE ignores the case of ASCII
    // letters.
    QTest::newRow("upper on SQLite: no twin") << upper << sqlite << "x"
                                              << "WHERE Upper(\"Filial\") LIKE '%X%' ";
    // PostgreSQL converts no number or date to text by itself; its LIKE escapes with a backslash.
    QTest::newRow("upper on PostgreSQL: the column as text")
        << upper << postgresql << "ç"
        << "WHERE Upper(CAST(\"Filial\" AS TEXT)) LIKE '%Ç%' ";
    // In C++ escapes the typed word is c:\x, and the expected pattern holds two backslashes, which
    // LIKE reads as one literal backslash.
    QTest::newRow("identical LIKE on PostgreSQL: the column as text, backslash doubled")
        << same << postgresql << "c:\\x"
        << "WHERE CAST(\"Filial\" AS TEXT) LIKE '%c:\\\\x%' ";
}

void SearchStatementTest::caseModes()
{
    QFETCH(int, mode);
    QFETCH(int, dialect);
    QFETCH(QString, word);
    QFETCH(QString, expected);
    QCOMPARE(searchCondition(CaseMode(mode), QStringLiteral("Filial"), QStringLiteral("Contendo"), word,
                             Dialect(dialect)),
             expected);
}

void SearchStatementTest::layoutAndReplacements()
{
    // The order column arrives with blanks around it and must come out trimmed and quoted, as "a".
    QStringList lines = buildStatement(QStringLiteral("select 1 a from dual"), QStringLiteral(" a "));
    QCOMPARE(lines, (QStringList{"SELECT * FROM (", "select 1 a from dual", ") pesquisa",
                                 "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"a\""}));

    // The second condition must take the place of the first, not follow it. mid(3) skips the three
    // wrapping lines, which these calls leave alone.
    replaceCondition(lines, QStringLiteral("WHERE c1"));
    replaceCondition(lines, QStringLiteral("WHERE c2"));
    QCOMPARE(lines.mid(3),
             (QStringList{"/* Clausula WHERE */", "WHERE c2", "/* Clausula ORDER BY */", "ORDER BY \"a\""}));

    // Ordering twice by the same column leaves one plain ORDER BY line; the repeated call neither
    // adds a line nor turns the direction round.
    replaceOrder(lines, orderByLine(QStringLiteral("b")));
    replaceOrder(lines, orderByLine(QStringLiteral("b")));
    QCOMPARE(lines.mid(3),
             (QStringList{"/* Clausula WHERE */", "WHERE c2", "/* Clausula ORDER BY */", "ORDER BY \"b\""}));

    // A blank order column adds no ORDER BY line, which leaves three wrapping lines and two
    // markers.
    QCOMPARE(buildStatement(QStringLiteral("x"), QStringLiteral("  ")).size(), 5);
}

// The caller's statement stays a single list element, line break included, although its second
// line holds both markers. Condition and order must land after the wrapper's own markers and leave
// that element unchanged.
void SearchStatementTest::markerInCallersStatementIsIgnored()
{
    const QString caller =
        QStringLiteral("select 1 a from dual\n/* Clausula WHERE */ /* Clausula ORDER BY */");
    QStringList lines = buildStatement(caller);
    replaceCondition(lines, QStringLiteral("WHERE c"));
    replaceOrder(lines, QStringLiteral("ORDER BY \"a\""));
    QCOMPARE(lines, (QStringList{"SELECT * FROM (", caller, ") pesquisa", "/* Clausula WHERE */", "WHERE c",
                                 "/* Clausula ORDER BY */", "ORDER BY \"a\""}));
}

void SearchStatementTest::hostileWordStaysOneLiteral_data()
{
    QTest::addColumn<QString>("word");
    QTest::newRow("quote and OR") << "x' OR '1'='1";
    QTest::newRow("statement separator") << "'; DELETE FROM KORVA_FIS.EMPRESA; --";
    QTest::newRow("comment closer") << "*/ OR 1=1 /*";
    QTest::newRow("line comment") << "-- x";
    QTest::newRow("parameter marker") << ":WordSearch";
    QTest::newRow("NUL inside") << QString::fromUtf16(u"a\u0000' OR 1=1 --");
}

// Uses the = operator so that no percent signs are added and the literal holds just the word,
// upper-cased in the first pass.
void SearchStatementTest::hostileWordStaysOneLiteral()
{
    QFETCH(QString, word);
    for (const int mode : {int(CaseMode::Maiusculas), int(CaseMode::Identico)}) {
        const QString line = searchCondition(CaseMode(mode), QStringLiteral("Filial"), QStringLiteral("="),
                                             word, Dialect::Oracle);
        // Exactly: WHERE <expr> = '<literal>' with no quote left unpaired inside the literal.
        const qsizetype open = line.indexOf(QLatin1Char('\''));
        QVERIFY(open > 0);
        QVERIFY(line.endsWith(QLatin1String("' ")));
        // Drops the opening quote and the closing quote with its blank. For the word -- x in
        // identical mode the line has 24 characters and the quote is at 17, so 24 - 17 - 3 = 4
        // characters remain.
        const QString inner = line.mid(open + 1, line.size() - open - 3);
        // Every run of quotes inside the literal is doubled, so none of them ends it.
        qsizetype run = 0;
        // The appended full stop ends a run of quotes that reaches the end of the literal, so that
        // run is checked too. The word x' OR '1'='1 becomes x'' OR ''1''=''1, where each run
        // counts 2.
        for (const QChar c : inner + QLatin1Char('.')) {
            if (c == QLatin1Char('\'')) {
                ++run;
                continue;
            }
            QVERIFY2(run % 2 == 0, qPrintable(line));
            run = 0;
        }
        QVERIFY(!inner.contains(QChar(0)));
        // A colon inside the literal must not be taken for a parameter, or the query would wait
        // for a value named WordSearch.
        QVERIFY(platform::db::parseParameters(line).names.isEmpty());
    }
}

void SearchStatementTest::identifierQuoting()
{
    QCOMPARE(quoteIdentifier(QStringLiteral("Código")), QStringLiteral("\"Código\""));
    QCOMPARE(quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    // The inner double quote is doubled, so DESC and the dashes remain part of the column name and
    // cannot act as a direction or a comment.
    QCOMPARE(orderByLine(QStringLiteral("x\" DESC --")), QStringLiteral("ORDER BY \"x\"\" DESC --\""));
    QCOMPARE(trimControl(QStringLiteral(" \x01 a \x1f")), QStringLiteral("a"));
}
