#pragma once

#include "platform/Error.h"
#include "platform/report/PageSetup.h"

#include <QString>

#include <functional>
#include <memory>

class QPainter;

namespace platform::report {

/// What printing on a printer throws: no printer there, a document that cannot start, or the
/// printer's own error on the way. Errors of the report's generation are not printer errors.
class PrinterError : public platform::Error
{
public:
    using Error::Error;
};

/// One print run: what the report asks of the printer.
struct PrintJob
{
    QString documentName;
    PageSetup pageSetup;
    int pageCount = 0; ///< 0 while unknown (the dialog runs before generation)
    int fromPage = 0;  ///< 1-based range chosen in the dialog; 0 = from the first
    int toPage = 0;    ///< 0 = to the last
    bool showCancelDialog = true;
};

/// The printer step of the report: the print dialog, the device pages go to, and the cancel
/// dialog. The viewer library's SystemPrinter drives QPrinter; tests install a recording one.
class Printer
{
public:
    virtual ~Printer() = default;
    /// The print dialog: may narrow the page range; false when the user cancels.
    virtual bool execDialog(PrintJob &job) = 0;
    /// Starts the document and returns the painter to draw on, or nullptr when it cannot start.
    virtual QPainter *begin(const PrintJob &job) = 0;
    /// Device pixels per millimetre of the started document.
    virtual qreal dotsPerMm() const = 0;
    virtual void newPage() = 0;
    /// After page `pageNumber`, the `printed`th of `total`; true when the user asked to cancel.
    virtual bool pagePrinted(int pageNumber, int printed, int total) = 0;
    virtual void end(bool cancelled) = 0;
};

/// The module's printer: the installed one, else the system printer (made on first use).
/// Throws PrinterError when neither is there.
Printer &printer();
/// Installs another printer (tests); returns the previous one. nullptr restores the system one.
std::shared_ptr<Printer> setPrinter(std::shared_ptr<Printer> printer);
/// How the system printer is made. The engine draws no dialogs itself: whoever links the
/// widgets (the module's load) provides it.
void setSystemPrinter(std::function<std::shared_ptr<Printer>()> make);

} // namespace platform::report
