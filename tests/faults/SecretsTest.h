#pragma once

#include <QObject>

/// No password or role password from the installation settings ever shows: not in a log line,
/// an error message, the error dialog or its "Copiar informações técnicas" text.
class SecretsTest : public QObject
{
    Q_OBJECT

private slots:
    void settingsSecretsNeverShow_data();
    void settingsSecretsNeverShow();
};
