#include "ErroTest.h"
#include "ErrorsFixture.h"
#include "InconsistenciaTest.h"

#include "platform/format/Format.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

// One pass per server: the same test bodies on SQLite and on PostgreSQL.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::format::settings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    int failures = 0;
    for (const testserver::ServerKind kind : testserver::servers()) {
        ErrorsFixture::setServer(kind);
        std::printf("********* Server: %s *********\n", qPrintable(server::serverKindName(kind)));
        // A server that cannot be prepared fails the pass (QTest passes the fixture's exception on).
        try {
            InconsistenciaTest inconsistencia;
            failures += QTest::qExec(&inconsistencia, argc, argv);
            ErroTest erro;
            failures += QTest::qExec(&erro, argc, argv);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "FAIL!  : server %s: %s\n", qPrintable(server::serverKindName(kind)),
                         e.what());
            ++failures;
        }
        ErrorsFixture::release();
    }
    return failures ? 1 : 0;
}
