#include "BalanceBookTest.h"
#include "CatalogueParityTest.h"
#include "DataGeneratorTest.h"
#include "KeptStatementsTest.h"
#include "ServerFunctionsTest.h"
#include "ServerContractTest.h"
#include "ServerParityTest.h"
#include "SessionIsolationTest.h"

#include <QGuiApplication>
#include <QTest>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    int failed = 0;
    {
        ServerFunctionsTest test;
        failed += QTest::qExec(&test, argc, argv) != 0;
    }
    {
        KeptStatementsTest test;
        failed += QTest::qExec(&test, argc, argv) != 0;
    }
    {
        SessionIsolationTest test;
        failed += QTest::qExec(&test, argc, argv) != 0;
    }
    {
        ServerContractTest test;
        failed += QTest::qExec(&test, argc, argv) != 0;
    }
    {
        ServerParityTest test;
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
