#pragma once

#include <QString>
#include <QStringList>

namespace server {

/// Whether `raw` (the driver's or the server's own text) says that the server ended the session:
/// an administrator ended it (pg_terminate_backend), the server stopped or restarted, the
/// connection was lost.
inline bool sessionEnded(const QString &raw)
{
    static const QStringList words{
        QStringLiteral("terminating connection due to"),  QStringLiteral("server closed the connection"),
        QStringLiteral("no connection to the server"),    QStringLiteral("connection to server was lost"),
        QStringLiteral("could not receive data from server"), QStringLiteral("could not send data to server"),
        QStringLiteral("the database system is shutting down")};
    for (const QString &w : words)
        if (raw.contains(w, Qt::CaseInsensitive))
            return true;
    return false;
}

/// The user's message for a session the server ended, `during` (for example "durante a empresa
/// 104") after the first words, and the server's own words kept as "Detalhe técnico".
inline QString sessionEndedMessage(const QString &raw, const QString &during = {})
{
    return QStringLiteral("A conexão com o servidor PostgreSQL foi encerrada pelo servidor%1 (por um "
                          "administrador, ou porque o servidor foi parado ou reiniciado); execute de novo "
                          "quando ele estiver disponível.\nDetalhe técnico: %2")
        .arg(during.isEmpty() ? QString() : QLatin1Char(' ') + during, raw.simplified());
}

/// `raw` as the user reads it: a session the server ended in Portuguese, anything else unchanged.
inline QString userMessage(const QString &raw)
{
    return sessionEnded(raw) ? sessionEndedMessage(raw) : raw;
}

} // namespace server
