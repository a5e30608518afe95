#pragma once

#include <QObject>

/// Two sessions on the same server files: KORVA objects and package state stay each session's own.
class SessionIsolationTest : public QObject
{
    Q_OBJECT
private slots:
    void clausulaInRowsStayInTheirSession();
    void korvaSessionRowsStayInTheirSession();
    void currentCompanyStaysInItsSession();
    void nlsSettingsStayInTheirSession();
    void persistentSchemasAreShared();
    void sessionEndsWithItsConnection();
};
