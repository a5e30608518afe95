#pragma once

#include "apps/batch/BatchOptions.h"
#include "platform/db/Query.h"
#include "reports/office/OfficeIndex.h"

#include <QList>

class BatchSession;

/// The companies the user may report on, in the list's order, opened once for the run.
class CompanyList
{
public:
    CompanyList();
    platform::db::Query &query() { return m_query; }
    /// Every code, ascending.
    QList<int> codes();

private:
    platform::db::Query m_query;
};

/// One company of a many-companies run: its statement and its files, in the output folders. A
/// refusal (the company's own, or a file of an earlier run in the way) is the company's outcome;
/// a fault of the run throws platform::Error.
OfficeCompany produceCompany(const BatchOptions &o, int code, BatchSession &session, CompanyList &list);
