#pragma once

#include <QByteArray>
#include <QString>

namespace platform::output {
class Workbook;
}
struct AccountLedgerResult;

/// "Razão da Conta" as a workbook: sheet "Razão" with one row per posting item (year, date,
/// posting, history, account, branch, cost object, the amount signed as the statement sums it,
/// credit negative, and its D/C) and a subtotal formula per year; sheet "Conferência" with each
/// year's tie-out (the statement's figure, the items' sum as a formula over "Razão", their
/// difference); sheet "Parâmetros" with the statement's choices and the account.
class AccountLedgerSheet
{
public:
    /// Writes the workbook to `path` whole or not at all; throws platform::Error.
    static void write(const QString &path, const AccountLedgerResult &result);
    /// The workbook's bytes; `name` is what a message calls it. Throws platform::Error.
    static QByteArray content(const QString &name, const AccountLedgerResult &result);

private:
    static void fill(platform::output::Workbook &book, const AccountLedgerResult &result);
};
