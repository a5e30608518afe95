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
    int failures = 0;
    {
        InconsistenciaTest inconsistencia;
        failures += QTest::qExec(&inconsistencia, argc, argv);
        ErroTest erro;
        failures += QTest::qExec(&erro, argc, argv);
    }
    ErrorsFixture::release();
    return failures ? 1 : 0;
}
