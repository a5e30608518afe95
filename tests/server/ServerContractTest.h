#pragma once

#include <QObject>

/// The package functions and the session's value conversions as the module calls them, once per
/// server (SQLite, PostgreSQL): both servers keep the same contract.
class ServerContractTest : public QObject
{
    Q_OBJECT
private slots:
    void accountFunctions_data();
    void accountFunctions();
    void errorTranslation_data();
    void errorTranslation();
    void inconsistencies_data();
    void inconsistencies();
    void clausulaInTextValues_data();
    void clausulaInTextValues();
    void permittedCompaniesOfTheLoginUser_data();
    void permittedCompaniesOfTheLoginUser();
    void postgresqlServerName_data();
    void postgresqlServerName();
    void refusedLogin();
};
