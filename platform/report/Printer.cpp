/*
 * Keeps one printer for the whole process and the function that makes the default one: printer()
 * fills an empty slot from it on demand, while setPrinter() swaps the slot and hands back what it
 * held.
 */
#include "platform/report/Printer.h"

#include "platform/Error.h"

namespace platform::report {

namespace {
std::shared_ptr<Printer> &installed()
{
    static std::shared_ptr<Printer> printer;
    return printer;
}
std::function<std::shared_ptr<Printer>()> &systemPrinter()
{
    static std::function<std::shared_ptr<Printer>()> make;
    return make;
}
} // namespace

Printer &printer()
{
    // The made printer stays in the slot, so the maker is not called again until the slot is
    // emptied.
    if (!installed() && systemPrinter())
        installed() = systemPrinter()();
    if (!installed())
        throw PrinterError(QStringLiteral("Nenhuma impressora disponível."));
    return *installed();
}

std::shared_ptr<Printer> setPrinter(std::shared_ptr<Printer> printer)
{
    std::shared_ptr<Printer> previous = std::move(installed());
    installed() = std::move(printer);
    return previous;
}

void setSystemPrinter(std::function<std::shared_ptr<Printer>()> make)
{
    systemPrinter() = std::move(make);
}

} // namespace platform::report
