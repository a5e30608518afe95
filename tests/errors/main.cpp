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
        {
            InconsistenciaTest inconsistencia;
            failures += QTest::qExec(&inconsistencia, argc, argv);
            ErroTest erro;
            failures += QTest::qExec(&erro, argc, argv);
        }
        ErrorsFixture::release();
    }
    return failures ? 1 : 0;
}
