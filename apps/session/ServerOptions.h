#pragma once

#include "server/Connection.h"

#include <QString>

class QCommandLineParser;

/// --server KIND and the option that names the database (--db, the generator's --out): declared
/// with each program's own help texts, read by one routine for the three programs.
struct ServerOptions
{
    QString serverHelp; ///< --server's text in --help
    QString dbHelp;     ///< --db's; empty: the program declares no --db

    /// What the options chose.
    struct Choice
    {
        server::ServerKind kind = server::ServerKind::SQLite;
        QString kindName; ///< --server as typed ("sqlite" when not given)
        QString name;     ///< the SQLite folder or the PostgreSQL "[host[:port]/]database", as typed
        QString refusal;  ///< set when --server names no known server; kind is then SQLite
    };

    void declare(QCommandLineParser &parser) const;
    /// `nameOption`: the option that names the database, declared by the program.
    static Choice read(const QCommandLineParser &parser, const QString &nameOption = QStringLiteral("db"));
};
