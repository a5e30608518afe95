/*
 * Reads SQL statements from the application's Qt resources, one folder per dialect, and completes
 * them with shared fragments. statementText loads a file and passes it to expandFragments, which
 * replaces each marker line by the text its lookup returns. A missing statement or fragment throws
 * platform::Error rather than giving incomplete SQL.
 */
#include "platform/db/Statements.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace platform::db {

namespace {

/// A marker line: optional indentation, "-- @fragment", the name, nothing else.
const QRegularExpression &markerLine()
{
    // MultilineOption makes ^ and $ match at each line, so a marker is found anywhere in the text
    // but must have its line to itself.
    static const QRegularExpression re(QStringLiteral("^[ \\t]*-- @fragment[ \\t]+([A-Za-z0-9_]+)[ \\t]*$"),
                                       QRegularExpression::MultilineOption);
    return re;
}

/// A resource's text without its trailing line breaks; nothing when it cannot be read.
std::optional<QString> resourceText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QString text = QString::fromUtf8(file.readAll());
    // Text mode has already turned CRLF into LF, so testing for one character is enough. Without
    // the trim, a spliced fragment would add blank lines, as the marker's own line break stays in
    // the statement.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

QStringList sqlNames(const QString &folder)
{
    QStringList names;
    // Subfolders are not searched, so the fragments folder doesn't show up among the statement
    // names; chopped(4) drops ".sql".
    for (const QString &file : QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        names << file.chopped(4);
    return names;
}

} // namespace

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

QString fragmentMarker(const QString &fragment)
{
    return QStringLiteral("-- @fragment ") + fragment;
}

std::optional<QString> fragmentText(const QString &name, Dialect dialect)
{
    return resourceText(QStringLiteral(":/statements/%1/fragments/%2.sql").arg(dialectFolder(dialect), name));
}

QStringList fragmentNames(Dialect dialect)
{
    return sqlNames(QStringLiteral(":/statements/%1/fragments").arg(dialectFolder(dialect)));
}

QStringList fragmentsUsed(const QString &text)
{
    QStringList names;
    // Names come in order of appearance, and a fragment used twice is listed twice.
    for (auto it = markerLine().globalMatch(text); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

QString expandFragments(const QString &text, const QString &statement,
                        const std::function<std::optional<QString>(const QString &)> &lookup)
{
    QString expanded;
    qsizetype from = 0;
    for (auto it = markerLine().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        const std::optional<QString> fragment = lookup(name);
        if (!fragment)
            throw platform::Error(QStringLiteral("Fragmento \"%1\" da instrução \"%2\" não encontrado no catálogo.")
                                      .arg(name, statement));
        // Fragments go one level deep. The scan covers the statement's text and not what is
        // inserted, so a nested marker would stay behind as a plain SQL comment.
        if (markerLine().match(*fragment).hasMatch())
            throw platform::Error(QStringLiteral("O fragmento \"%1\" da instrução \"%2\" inclui outro fragmento.")
                                      .arg(name, statement));
        // Copies the text between the previous marker and this one. For "A\n-- @fragment f\nB"
        // with f holding "X", the marker spans 2 to 16: "A\n" and "X" are added, and the rest
        // "\nB" follows after the loop.
        expanded += QStringView(text).mid(from, m.capturedStart() - from);
        expanded += *fragment;
        from = m.capturedEnd();
    }
    // A match is not empty, so from is still 0 just when there was no marker.
    if (from == 0)
        return text;
    expanded += QStringView(text).mid(from);
    return expanded;
}

QString statementText(const QString &name, Dialect dialect)
{
    const std::optional<QString> text =
        resourceText(QStringLiteral(":/statements/%1/%2.sql").arg(dialectFolder(dialect), name));
    if (!text)
        throw platform::Error(QStringLiteral("Instrução \"%1\" não encontrada no catálogo (%2).")
                                  .arg(name, dialectFolder(dialect)));
    // The lookup is tied to the statement's dialect, so fragments come from the same folder tree.
    return expandFragments(*text, QStringLiteral("%1 (%2)").arg(name, dialectFolder(dialect)),
                           [dialect](const QString &fragment) { return fragmentText(fragment, dialect); });
}

QStringList statementNames(Dialect dialect)
{
    return sqlNames(QStringLiteral(":/statements/") + dialectFolder(dialect));
}

} // namespace platform::db
