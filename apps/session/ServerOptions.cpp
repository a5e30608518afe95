/*
 * Declares the options that choose the server and turns what was typed into a Choice. declare()
 * must run before the command line is parsed and read() after it; an unknown kind does not stop
 * the program here but comes back as a refusal for the caller to handle.
 */
#include "apps/session/ServerOptions.h"

#include <QCommandLineParser>

void ServerOptions::declare(QCommandLineParser &parser) const
{
    parser.addOption(QCommandLineOption(QStringLiteral("server"), serverHelp, QStringLiteral("KIND"),
                                        QStringLiteral("sqlite")));
    if (!dbHelp.isEmpty())
        parser.addOption(QCommandLineOption(QStringLiteral("db"), dbHelp, QStringLiteral("DIR")));
}

ServerOptions::Choice ServerOptions::read(const QCommandLineParser &parser, const QString &nameOption)
{
    Choice c;
    c.kindName = parser.value(QStringLiteral("server"));
    c.name = parser.value(nameOption);
    if (const auto kind = server::serverKindFromName(c.kindName))
        c.kind = *kind;
    else
        c.refusal = QStringLiteral("--server: \"%1\" não é um servidor conhecido (sqlite, postgresql).")
                        .arg(c.kindName);
    return c;
}
