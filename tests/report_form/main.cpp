/*
 * Runs seven test classes in a fixed order for each server that testserver::forEachServer offers,
 * and exits with what that call returns. The callback reports how many classes failed, not how
 * many test functions.
 */
#include "BatchFrontEndTest.h"
#include "DemoStatementTest.h"
#include "IncomeStatementActionTest.h"
#include "IncomeStatementLayoutTest.h"
#include "LockWaitTest.h"
#include "RememberedChoicesTest.h"
#include "ReportFormTest.h"

#include "support/TestServer.h"

#include <QApplication>
#include <QTest>

namespace {

template <typename T> int run(int argc, char **argv)
{
    // A new object per call, so no member state passes from one server to the next.
    T test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace

// One pass per server: the same test bodies on SQLite and on PostgreSQL.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return testserver::forEachServer([&] {
        int failed = run<IncomeStatementLayoutTest>(argc, argv) != 0;
        failed += run<IncomeStatementActionTest>(argc, argv) != 0;
        failed += run<DemoStatementTest>(argc, argv) != 0;
        failed += run<ReportFormTest>(argc, argv) != 0;
        failed += run<RememberedChoicesTest>(argc, argv) != 0;
        failed += run<LockWaitTest>(argc, argv) != 0;
        failed += run<BatchFrontEndTest>(argc, argv) != 0;
        return failed;
    });
}
