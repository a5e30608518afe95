#include "platform/report/Printer.h"

#include "platform/report/SystemPrinter.h"

namespace platform::report {

namespace {
std::shared_ptr<Printer> &installed()
{
    static std::shared_ptr<Printer> printer;
    return printer;
}
} // namespace

Printer &printer()
{
    if (!installed())
        installed() = std::make_shared<SystemPrinter>();
    return *installed();
}

std::shared_ptr<Printer> setPrinter(std::shared_ptr<Printer> printer)
{
    std::shared_ptr<Printer> previous = std::move(installed());
    installed() = std::move(printer);
    return previous;
}

} // namespace platform::report
