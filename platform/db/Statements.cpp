#include "platform/db/Statements.h"

#include <QDir>
#include <QFile>

namespace platform::db {

QString dialectFolder(Dialect dialect)
{
    switch (dialect) {
    case Dialect::SQLite:
        return QStringLiteral("sqlite");
    case Dialect::Oracle:
        return QStringLiteral("oracle");
    case Dialect::PostgreSQL:
        return QStringLiteral("postgresql");
    }
    return {};
}

QString statementText(const QString &name, Dialect dialect)
{
    QFile file(QStringLiteral(":/statements/%1/%2.sql").arg(dialectFolder(dialect), name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw platform::Error(QStringLiteral("Instrução \"%1\" não encontrada no catálogo (%2).")
                                  .arg(name, dialectFolder(dialect)));
    QString text = QString::fromUtf8(file.readAll());
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

QStringList statementNames(Dialect dialect)
{
    QDir dir(QStringLiteral(":/statements/") + dialectFolder(dialect));
    QStringList names;
    for (const QString &file : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        names << file.chopped(4);
    return names;
}

} // namespace platform::db
