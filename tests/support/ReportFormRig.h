#pragma once

#include "doubles/RecordingMessageBoxes.h"
#include "doubles/RecordingPrinter.h"

#include <QStringList>

#include <memory>

class TF_RelDemonstrativoResultadoAnual;

/// The module's seams recorded for one test: message boxes, the printer, a fixed clock (5 March
/// 2024, 10:00), the exception handler, and user settings of its own (empty). Whatever was there before, and the shared lookup that a
/// form makes, are put back on destruction, however the test ends.
class RecordedSeams
{
public:
    explicit RecordedSeams(std::shared_ptr<platform::report::RecordingPrinter> printer =
                               std::make_shared<platform::report::RecordingPrinter>());
    ~RecordedSeams();
    RecordedSeams(const RecordedSeams &) = delete;
    RecordedSeams &operator=(const RecordedSeams &) = delete;

    std::shared_ptr<platform::app::RecordingMessageBoxes> boxes =
        std::make_shared<platform::app::RecordingMessageBoxes>();
    std::shared_ptr<platform::report::RecordingPrinter> printer;
    /// What reached the exception handler.
    QStringList errors;

private:
    std::shared_ptr<platform::app::MessageBoxes> m_oldBoxes;
    std::shared_ptr<platform::report::Printer> m_oldPrinter;
    std::shared_ptr<platform::app::Clock> m_oldClock;
};

/// The report form, shown and active, on the session adopted as "Data_Base" with `company` as the
/// session's company, its seams recorded. The form goes before the seams are put back.
class ReportFormRig : public RecordedSeams
{
public:
    explicit ReportFormRig(int company = 1, std::shared_ptr<platform::report::RecordingPrinter> printer =
                                                std::make_shared<platform::report::RecordingPrinter>());
    ~ReportFormRig();

    /// Tabs out of the company combo, as a user leaving it.
    void leaveCompany();

    TF_RelDemonstrativoResultadoAnual *form = nullptr;
};
