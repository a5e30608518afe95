#pragma once

#include <QObject>

/// The package functions and the session's value conversions as the module calls them, once per
/// server pass (SQLite, PostgreSQL): both servers keep the same contract.
class ServerContractTest : public QObject
{
    Q_OBJECT
private slots:
    void accountFunctions();
    void errorTranslation();
    void inconsistencies();
    void clausulaInTextValues();
    void permittedCompaniesOfTheLoginUser();
    void postgresqlServerName_data();
    void postgresqlServerName();
    void refusedLogin();
};
