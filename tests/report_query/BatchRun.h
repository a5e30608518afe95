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

/// The arguments that connect korva-dre-batch to `server` as `user`.
inline QStringList batchConnection(testserver::TestServer &server, const QString &user)
{
    const server::ServerSettings s = server.settings(user, QStringLiteral("batch"));
    return {QStringLiteral("--server"), server::serverKindName(s.kind),
            QStringLiteral("--db"),     s.serverName,
            QStringLiteral("--user"),   s.userName};
}

/// Runs korva-dre-batch with `arguments` and waits for it (at most `timeoutMs`).
inline BatchRun runBatch(const QStringList &arguments, int timeoutMs = 60000)
{
    QProcess process;
    process.setProgram(qEnvironmentVariable("KORVA_BINARY_DIR") + QStringLiteral("/apps/batch/korva-dre-batch"));
    process.setArguments(arguments);
    process.start();
    BatchRun run;
    if (!process.waitForFinished(timeoutMs))
        return run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

/// Runs korva-dre-batch on the fixture's server, as the user ANA, with the server of the running
/// pass, and `arguments` after the connection's own.
inline BatchRun runBatch(DreFixture &fixture, const QStringList &arguments)
{
    return runBatch(batchConnection(fixture.testServer(), QStringLiteral("ANA")) + arguments);
}
