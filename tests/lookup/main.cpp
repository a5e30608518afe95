/*
 * Runs the lookup test classes in one program, the text tests once and the dialog tests for each
 * server. Results are joined with a bitwise OR, so a later pass cannot hide an earlier failure.
 */
#include "LookupFixture.h"
#include "OrdenarPorColunaTest.h"
#include "PesquisaGlobal2Test.h"
#include "PesquisaGlobal5ReportTest.h"
#include "PesquisaGlobal5Test.h"
#include "PesquisaGlobalTest.h"
#include "SearchStatementTest.h"

#include <QApplication>
#include <QtTest>

namespace {

template <typename T> int run(int argc, char **argv)
{
    T test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    // Statement text only, no server.
    status |= run<SearchStatementTest>(argc, argv);
    status |= run<OrdenarPorColunaTest>(argc, argv);
    // The dialogs: one pass per server.
    status |= testserver::forEachServer([&] {
        int failed = run<PesquisaGlobal5Test>(argc, argv);
        failed |= run<PesquisaGlobal2Test>(argc, argv);
        failed |= run<PesquisaGlobalTest>(argc, argv);
        failed |= run<PesquisaGlobal5ReportTest>(argc, argv);
        return failed;
    });
    // POSIX keeps eight bits of an exit code, so a raw status of 256 would read as success.
    return status ? 1 : 0;
}
