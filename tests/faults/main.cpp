/*
 * Runs four fault test classes in a row in one process and turns their failures into the exit
 * code; started with --hold-lock and one argument, it runs the lock holder instead.
 */
#include "DatabaseFaultsTest.h"
#include "FaultsSupport.h"
#include "KeptFilesTest.h"
#include "OutputFaultsTest.h"
#include "SecretsTest.h"

#include <QApplication>
#include <QTest>

#include <cstring>

int main(int argc, char **argv)
{
    // The other process of the lock tests.
    if (argc == 3 && std::strcmp(argv[1], "--hold-lock") == 0)
        return ForeignLock::holdLock(argv[2]);
    QApplication app(argc, argv);
    int failures = 0;
    {
        OutputFaultsTest output;
        failures += QTest::qExec(&output, argc, argv);
        KeptFilesTest kept;
        failures += QTest::qExec(&kept, argc, argv);
        DatabaseFaultsTest database;
        failures += QTest::qExec(&database, argc, argv);
        SecretsTest secrets;
        failures += QTest::qExec(&secrets, argc, argv);
    }
    // The sum becomes 0 or 1 because some platforms keep just the low byte of an exit code, where
    // 256 failures would read as success.
    return failures ? 1 : 0;
}
