/*
 * Holds the SQL catalogue's dialects to each other and checks how fragment markers expand. The
 * data functions collect names from all three dialects, so something present in just one still
 * gets a row and fails where it is absent. SQLite is the reference for parameter names, which are
 * compared as normalized lists. The marker test needs no catalogue: it passes expandFragments a
 * small lookup of its own.
 */
#include "CatalogueParityTest.h"

#include "platform/db/ParamParser.h"
#include "platform/db/Statements.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTest>

namespace {

// Makes lists comparable across dialects: case, order and repetition are dropped, so B, a, b
// becomes a, b. Lower-casing has to come before removeDuplicates, or names that differ only in
// case would both stay.
QStringList parameterNamesOf(const QString &text, platform::db::Dialect dialect)
{
    QStringList names;
    for (const QString &parameter : platform::db::parseParameters(text, dialect).names)
        names << parameter.toLower();
    names.sort();
    names.removeDuplicates();
    return names;
}

QStringList parameterNames(const QString &name, platform::db::Dialect dialect)
{
    return parameterNamesOf(platform::db::statementText(name, dialect), dialect);
}

// A missing fragment counts as having no parameters instead of throwing on the empty optional. Its
// absence is reported by the fragment test's own row for that dialect.
QStringList fragmentParameters(const QString &name, platform::db::Dialect dialect)
{
    return parameterNamesOf(platform::db::fragmentText(name, dialect).value_or(QString()), dialect);
}

const QList<platform::db::Dialect> kDialects = {platform::db::Dialect::SQLite, platform::db::Dialect::Oracle,
                                                platform::db::Dialect::PostgreSQL};

} // namespace

void CatalogueParityTest::sameStatementsAndParameters_data()
{
    using platform::db::Dialect;
    QTest::addColumn<QString>("name");
    QTest::addColumn<Dialect>("other");
    // The SQLite dialect is the reference; every other dialect present must match it both ways.
    QSet<QString> names;
    for (const Dialect dialect : {Dialect::SQLite, Dialect::Oracle, Dialect::PostgreSQL})
        for (const QString &name : platform::db::statementNames(dialect))
            names.insert(name);
    QStringList sorted = names.values();
    sorted.sort();
    // SQLite needs no rows of its own here: each row checks that the name exists in SQLite as well
    // as in the other dialect.
    for (const Dialect other : {Dialect::Oracle, Dialect::PostgreSQL})
        for (const QString &name : sorted)
            QTest::newRow(qPrintable(QStringLiteral("%1 (%2)").arg(name, platform::db::dialectFolder(other))))
                << name << other;
    // The empty name trips the first check of the test, so an empty catalogue shows up as a
    // failure.
    if (sorted.isEmpty())
        QTest::newRow("empty catalogue") << QString() << Dialect::Oracle;
}

void CatalogueParityTest::sameStatementsAndParameters()
{
    using platform::db::Dialect;
    QFETCH(QString, name);
    QFETCH(Dialect, other);
    QVERIFY2(!name.isEmpty(), "the statement catalogue is empty");
    const QStringList sqlite = platform::db::statementNames(Dialect::SQLite);
    const QStringList otherNames = platform::db::statementNames(other);
    QVERIFY2(sqlite.contains(name), qPrintable(name + " has no sqlite statement"));
    QVERIFY2(otherNames.contains(name),
             qPrintable(name + " has no " + platform::db::dialectFolder(other) + " statement"));
    QCOMPARE(parameterNames(name, other), parameterNames(name, Dialect::SQLite));
}

void CatalogueParityTest::sameFragmentsAndParameters_data()
{
    using platform::db::Dialect;
    QTest::addColumn<QString>("name");
    QTest::addColumn<Dialect>("dialect");
    QSet<QString> names;
    for (const Dialect dialect : kDialects)
        for (const QString &name : platform::db::fragmentNames(dialect))
            names.insert(name);
    QStringList sorted = names.values();
    sorted.sort();
    // Unlike the statement rows, these include SQLite, because presence and use are checked for
    // one dialect at a time. For SQLite the parameter comparison is of the fragment with itself.
    for (const Dialect dialect : kDialects)
        for (const QString &name : sorted)
            QTest::newRow(qPrintable(QStringLiteral("%1 (%2)").arg(name, platform::db::dialectFolder(dialect))))
                << name << dialect;
}

void CatalogueParityTest::sameFragmentsAndParameters()
{
    using platform::db::Dialect;
    QFETCH(QString, name);
    QFETCH(Dialect, dialect);
    const QString folder = platform::db::dialectFolder(dialect);
    QVERIFY2(platform::db::fragmentText(name, dialect), qPrintable(name + " has no " + folder + " fragment"));
    QCOMPARE(fragmentParameters(name, dialect), fragmentParameters(name, Dialect::SQLite));
    // A fragment no statement of its dialect names is a rule kept in two places.
    bool used = false;
    // One statement naming the fragment is enough. The files are still opened to the end of the
    // list after a hit, so a statement name without a matching .sql resource fails here too.
    for (const QString &statement : platform::db::statementNames(dialect)) {
        QFile file(QStringLiteral(":/statements/%1/%2.sql").arg(folder, statement));
        QVERIFY(file.open(QIODevice::ReadOnly));
        used = used || platform::db::fragmentsUsed(QString::fromUtf8(file.readAll())).contains(name);
    }
    QVERIFY2(used, qPrintable(name + " is used by no " + folder + " statement"));
}

void CatalogueParityTest::expandsMarkers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expanded"); ///< null: refused
    QTest::newRow("none") << "SELECT 1\n-- a comment" << "SELECT 1\n-- a comment";
    // Spaces before and after a marker go away with it: the second one is indented by two and
    // followed by two, yet its text starts at the margin.
    QTest::newRow("two, indented") << "WITH\n" + platform::db::fragmentMarker("A") + "\n  " +
                                          platform::db::fragmentMarker("B") + "  \nSELECT 1"
                                   << "WITH\na AS (SELECT 1),\nb AS (SELECT 2),\nSELECT 1";
    // A marker counts only when it has the line to itself; behind other text it stays as written
    // and is no error.
    QTest::newRow("inside a line: text") << "SELECT 1 -- @fragment A" << "SELECT 1 -- @fragment A";
    QTest::newRow("unknown") << platform::db::fragmentMarker("Nenhum") << QString();
    // Refused although the inner marker names a known fragment: a fragment may not contain
    // markers.
    QTest::newRow("nested") << platform::db::fragmentMarker("Aninhado") << QString();
}

void CatalogueParityTest::expandsMarkers()
{
    QFETCH(QString, text);
    QFETCH(QString, expanded);
    const QHash<QString, QString> fragments = {{"A", "a AS (SELECT 1),"},
                                               {"B", "b AS (SELECT 2),"},
                                               {"Aninhado", "-- x\n" + platform::db::fragmentMarker("A")}};
    // An unknown name must come back as nullopt; QHash::value alone would give a default string,
    // which looks like a fragment without text.
    const auto lookup = [&](const QString &name) -> std::optional<QString> {
        if (!fragments.contains(name))
            return std::nullopt;
        return fragments.value(name);
    };
    // Null and empty differ here: only a null QString means that a throw is expected.
    if (expanded.isNull()) {
        QVERIFY_THROWS_EXCEPTION(platform::Error, platform::db::expandFragments(text, "S", lookup));
        return;
    }
    QCOMPARE(platform::db::expandFragments(text, "S", lookup), expanded);
}
