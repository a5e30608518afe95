#pragma once

#include <QObject>

/// Two sessions on the same server: session objects and package state stay each session's own.
/// Every case runs once per server pass (SQLite, PostgreSQL).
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
