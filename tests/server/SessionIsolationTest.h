#pragma once

#include <QObject>

/// Two sessions on the same server: session objects and package state stay each session's own.
/// Every case runs once per server (SQLite, PostgreSQL).
class SessionIsolationTest : public QObject
{
    Q_OBJECT
private slots:
    void clausulaInRowsStayInTheirSession_data();
    void clausulaInRowsStayInTheirSession();
    void korvaSessionRowsStayInTheirSession_data();
    void korvaSessionRowsStayInTheirSession();
    void currentCompanyStaysInItsSession_data();
    void currentCompanyStaysInItsSession();
    void nlsSettingsStayInTheirSession_data();
    void nlsSettingsStayInTheirSession();
    void persistentSchemasAreShared_data();
    void persistentSchemasAreShared();
    void sessionEndsWithItsConnection_data();
    void sessionEndsWithItsConnection();
};
