/*
 * Supplies the title, author and application name stored in the report's output files.
 */
#include "reports/core/IncomeStatementDocument.h"

#include "reports/core/IncomeStatementChoices.h"

#include "platform/db/Database.h"

#include <pwd.h>
#include <unistd.h>

namespace IncomeStatementDocument {

QString application()
{
    return QStringLiteral("Korva – Demonstrativo de Resultado Anual");
}

// Tries the connected database's user, then the system account of the effective user id, then the
// USER variable, which may be empty.
QString user()
{
    if (platform::db::Database *database = platform::db::Database::find(QStringLiteral("Data_Base"));
        database && database->isConnected()) {
        const QString name = database->connection().userName();
        if (!name.isEmpty())
            return name;
    }
    if (const passwd *account = ::getpwuid(::geteuid()); account && account->pw_name)
        return QString::fromLocal8Bit(account->pw_name);
    return qEnvironmentVariable("USER");
}

// A blank razaoSocial falls back to empresa. IncomeStatementAnalysisLayout::fill looks for the
// title's opening words, so the two must stay the same. Both texts go into one arg call, so a "%2"
// inside a company name is not replaced.
platform::output::DocumentProperties properties(const IncomeStatementChoices &choices, const QString &author)
{
    const QString empresa = choices.empresa.razaoSocial.trimmed().isEmpty() ? choices.empresa.empresa
                                                                            : choices.empresa.razaoSocial;
    platform::output::DocumentProperties p;
    p.title = QStringLiteral("Demonstrativo de Resultado Anual – %1 – %2")
                  .arg(empresa.trimmed(), choices.anoTexto.trimmed());
    p.author = author;
    p.application = application();
    return p;
}

} // namespace IncomeStatementDocument
