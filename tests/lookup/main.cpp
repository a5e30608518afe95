#include "PesquisaGlobal2Test.h"
#include "PesquisaGlobal5Test.h"
#include "SearchStatementTest.h"

#include <QApplication>
#include <QtTest>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        SearchStatementTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        PesquisaGlobal5Test t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        PesquisaGlobal2Test t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}
