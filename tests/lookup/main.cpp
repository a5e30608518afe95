#include "LookupFixture.h"
#include "OrdenarPorColunaTest.h"
#include "PesquisaGlobal2Test.h"
#include "PesquisaGlobal5ReportTest.h"
#include "PesquisaGlobal5Test.h"
#include "PesquisaGlobalTest.h"
#include "SearchStatementTest.h"

#include <QApplication>
#include <QtTest>

#include <cstdio>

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
    for (const testserver::ServerKind kind : testserver::servers()) {
        LookupFixture::setServer(kind);
        std::printf("********* Server: %s *********\n", qPrintable(server::serverKindName(kind)));
        // A server that cannot be prepared fails the pass (QTest passes the fixture's exception on).
        try {
            status |= run<PesquisaGlobal5Test>(argc, argv);
            status |= run<PesquisaGlobal2Test>(argc, argv);
            status |= run<PesquisaGlobalTest>(argc, argv);
            status |= run<PesquisaGlobal5ReportTest>(argc, argv);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "FAIL!  : server %s: %s\n", qPrintable(server::serverKindName(kind)),
                         e.what());
            status |= 1;
        }
    }
    return status;
}
