#pragma once

#include "reports/office/OfficeIndex.h"

#include <QString>

#include <optional>
#include <vector>

/// The companies a many-companies run did, in the run's order; a fault stops the run.
struct OfficeOutcome
{
    std::vector<std::optional<OfficeCompany>> companies;
    QString fault; ///< in the user's words; empty while the run goes on

    /// Records the fault that stopped the run at `code`, unless one is recorded already; `lost`:
    /// the session was found gone after it.
    void stop(int code, const QString &fault, bool lost);
};
