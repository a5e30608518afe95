#include "CatalogueParityTest.h"

#include "platform/db/ParamParser.h"
#include "platform/db/Statements.h"

#include <QSet>
#include <QTest>

namespace {

QStringList parameterNames(const QString &name, platform::db::Dialect dialect)
{
    QStringList names;
    for (const QString &parameter :
         platform::db::parseParameters(platform::db::statementText(name, dialect), dialect).names)
        names << parameter.toLower();
    names.sort();
    return names;
}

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
    for (const Dialect other : {Dialect::Oracle, Dialect::PostgreSQL})
        for (const QString &name : sorted)
            QTest::newRow(qPrintable(QStringLiteral("%1 (%2)").arg(name, platform::db::dialectFolder(other))))
                << name << other;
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
