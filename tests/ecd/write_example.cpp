// Reads an ECD fragment and writes it again under the process's own locale (LC_ALL of the
// environment), so that a test can compare the bytes written under several locales.
// Usage: ecd_rewrite SOURCE TARGET. Prints the locale in effect and its decimal point.
#include "reports/ecd/EcdParser.h"
#include "reports/ecd/EcdWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include <clocale>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // sets the C locale from the environment
    if (argc != 3)
        return 2;
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly))
        return 3;
    try {
        ecd::saveFile(QString::fromLocal8Bit(argv[2]),
                      ecd::writeFragment(ecd::readFragment(source.readAll())).bytes);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("%s\n%s\n%s\n", std::setlocale(LC_ALL, nullptr), std::localeconv()->decimal_point,
                qPrintable(QLocale().decimalPoint()));
    return 0;
}
