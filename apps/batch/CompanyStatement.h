#pragma once

#include "apps/batch/BatchOptions.h"
#include "reports/core/IncomeStatement.h"
#include "reports/core/AccountLedger.h"
#include "reports/core/AccountLedgerLayout.h"
#include "reports/core/IncomeStatementAnalysisLayout.h"
#include "reports/legal/DreLegal.h"
#include "reports/legal/DreLegalLayout.h"

#include <QString>

#include <memory>

namespace platform::db {
class Query;
}

/// One company's statement as the batch front end runs it: the company found among those the user
/// may report on, the choices built from the options (the company's default branches unless
/// --branches was given), the statement run. A choice the form would refuse comes back as its
/// message; a fault of the run (the server, the database) throws platform::Error.
struct CompanyStatement
{
    std::unique_ptr<IncomeStatement> statement; ///< run, when the company was not refused
    std::unique_ptr<IncomeStatementAnalysisLayout> analysis; ///< filled, with --analise
    std::unique_ptr<AccountLedgerResult> razao;       ///< with --razao: the line's posting items
    std::unique_ptr<AccountLedgerLayout> razaoLayout; ///< filled from razao
    std::unique_ptr<DreLegalResult> dreLegal;          ///< with --dre-legal: the DRE in the form of the law
    std::unique_ptr<DreLegalLayout> dreLegalLayout;    ///< filled from dreLegal
    QString refusal;                            ///< the message, when it was
    QString name;                               ///< "01 - Name", when the company was found
    QString razaoSocial;
    QString cnpj;

    /// `Q_Empresa`: the open list of the companies the user may report on.
    static CompanyStatement run(const BatchOptions &o, int company, platform::db::Query &Q_Empresa);

    /// What the PDF prints: the statement, or its analysis with --analise.
    platform::report::Report &report() const
    {
        if (dreLegalLayout)
            return *dreLegalLayout->report;
        if (analysis)
            return *analysis->report;
        if (razaoLayout)
            return *razaoLayout->report;
        return analysis ? *analysis->report : statement->report();
    }
    /// The workbook of what the PDF prints (the statement's, or the DRE's with --dre-legal).
    QByteArray workbook(const QString &name, const QString &baseAv) const;
};
