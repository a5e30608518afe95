/*
 * Runs both test classes for each server that forEachServer visits and turns the failures into
 * exit code 0 or 1.
 */
#include "ErroTest.h"
#include "ErrorsFixture.h"
#include "InconsistenciaTest.h"

#include "platform/format/Format.h"

#include <QApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::format::settings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    const int failures = testserver::forEachServer([&] {
        // The pass's fixture goes with the pass, however the pass ends.
        struct Release
        {
            ~Release() { ErrorsFixture::release(); }
        } release;
        InconsistenciaTest inconsistencia;
        int failed = QTest::qExec(&inconsistencia, argc, argv);
        ErroTest erro;
        failed += QTest::qExec(&erro, argc, argv);
        return failed;
    });
    // An exit status keeps only its low 8 bits, so 256 failures returned unchanged would read as
    // success.
    return failures ? 1 : 0;
}
