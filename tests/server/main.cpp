/*
 * Runs the server test suites one after another in one process and returns the number of failures
 * as the exit code, so zero means every suite passed. Two of the suites sit inside a pass that is
 * repeated for each server; the others run once.
 */
#include "BalanceBookTest.h"
#include "CatalogueParityTest.h"
#include "DataGeneratorTest.h"
#include "KeptStatementsTest.h"
#include "ServerFunctionsTest.h"
#include "ServerContractTest.h"
#include "SessionIsolationTest.h"
#include "StatementParityTest.h"
#include "support/TestServer.h"

#include <QGuiApplication>
#include <QTest>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    int failed = 0;
    {
        ServerFunctionsTest test;
        // qExec returns a count of failed tests. It is reduced to 0 or 1, so a suite with 7
        // failures adds 1.
        failed += QTest::qExec(&test, argc, argv) != 0;
    }
    {
        KeptStatementsTest test;
        failed += QTest::qExec(&test, argc, argv) != 0;
    }
    // One pass per server: the same session and contract bodies on SQLite and on PostgreSQL.
    failed += testserver::forEachServer([&] {
        SessionIsolationTest isolation;
        int passFailed = QTest::qExec(&isolation, argc, argv) != 0;
        ServerContractTest contract;
        passFailed += QTest::qExec(&contract, argc, argv) != 0;
        // This can be 2, yet forEachServer() counts the failed pass once.
        return passFailed;
    });
    {
        StatementParityTest test;
        failed += QTest::qExec(&test, argc, argv) != 0;
    }
    {
        DataGeneratorTest test;
        failed += QTest::qExec(&test, argc, argv) != 0;
    }
    {
        BalanceBookTest test;
        failed += QTest::qExec(&test, argc, argv) != 0;
    }
    {
        CatalogueParityTest test;
        failed += QTest::qExec(&test, argc, argv) != 0;
    }
    return failed;
}
