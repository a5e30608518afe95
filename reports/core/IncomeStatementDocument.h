#pragma once

#include "platform/output/DocumentProperties.h"

struct IncomeStatementChoices;

/// What the statement's files (PDF and workbook) say about themselves: the title
/// "Demonstrativo de Resultado Anual – <empresa> – <ano>", the user as author and this module as
/// the creating application.
namespace IncomeStatementDocument {

/// The module as the creating application.
QString application();
/// The user of the session: the connection's user name, else the system's login name.
QString user();
platform::output::DocumentProperties properties(const IncomeStatementChoices &choices,
                                                const QString &author = user());

} // namespace IncomeStatementDocument
