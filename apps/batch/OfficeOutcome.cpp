/*
 * Words the fault that ends a run and keeps the first one, since several workers may each report
 * their own.
 */
#include "apps/batch/OfficeOutcome.h"

#include "server/ServerFault.h"

void OfficeOutcome::stop(int code, const QString &text, bool lost)
{
    if (!fault.isEmpty())
        return;
    if (lost || server::sessionEnded(text))
        fault = server::sessionEndedMessage(text.isEmpty() ? QStringLiteral("(sem texto do servidor)") : text,
                                            QStringLiteral("durante a empresa %1").arg(code));
    else
        fault = QStringLiteral("empresa %1: %2").arg(code).arg(text);
}
