#pragma once

#include "report_query/DreFixture.h"

#include "server/Connection.h"

#include <QProcess>
#include <QString>
#include <QStringList>

/// What a run of the batch front end gave: its exit status (-1 when it crashed or hung) and what
/// it wrote on its two streams.
struct BatchRun
{
    int status = -1;
    QString out;
    QString err;
};

/// Runs korva-dre-batch on the fixture's server, as the user ANA, with the server of the running
/// pass, and `arguments` after the connection's own.
inline BatchRun runBatch(DreFixture &fixture, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(qEnvironmentVariable("KORVA_BINARY_DIR") + QStringLiteral("/host/korva-dre-batch"));
    const server::ServerSettings s =
        fixture.testServer().settings(QStringLiteral("ANA"), QStringLiteral("batch"));
    process.setArguments(QStringList{QStringLiteral("--server"), server::serverKindName(s.kind),
                                     QStringLiteral("--db"), s.serverName, QStringLiteral("--user"),
                                     s.userName} +
                         arguments);
    process.start();
    BatchRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
