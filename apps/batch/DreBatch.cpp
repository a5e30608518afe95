/*
 * Turns the command line into one run and its exit status. Arguments are parsed first; a run over
 * many companies goes to OfficeRun, while a single company has its outputs reserved, its session
 * opened and its work chosen by produce. The statement paths share one order: render into the
 * reserved outputs, commit them, print what was written, and last check the totals, so a total
 * that does not tie still leaves its files in place. Messages for the error stream gather in a
 * string and are shown when the run ends.
 */
#include "apps/batch/DreBatch.h"

#include "apps/batch/BatchArguments.h"
#include "apps/batch/BatchOptions.h"
#include "apps/batch/BatchOutputs.h"
#include "apps/batch/BatchSession.h"
#include "apps/batch/CompanyStatement.h"
#include "apps/batch/DreLegalBatch.h"
#include "apps/batch/EcdBatch.h"
#include "apps/batch/OfficeRun.h"
#include "reports/core/AccountLedgerSheet.h"
#include "reports/core/IncomeStatementWorkbook.h"

#include "platform/Error.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"

#include "server/Connection.h"
#include "server/ServerFault.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QTextStream>

namespace {

using Options = BatchOptions;

/// --razao: the drill-down of one line, its PDF and workbook; each year's tie-out on standard
/// output, a difference also on standard error.
int produceRazao(const Options &o, BatchOutputs &outputs, const CompanyStatement &company, QTextStream &out,
                 QTextStream &err)
{
    // produce calls this after testing company.razao; the dereference relies on that.
    const AccountLedgerResult &razao = *company.razao;
    platform::report::Report &report = company.report();
    if (outputs.pdf)
        outputs.pdf->write(report.pdf());
    if (outputs.xlsx)
        outputs.xlsx->write(AccountLedgerSheet::content(o.xlsx, razao));
    // The lines printed below name finished files, so they wait for the commit. An exception here
    // skips them and reaches the handlers in runSingle.
    outputs.files.commit();

    const int itens = int(razao.itens.size());
    if (outputs.pdf)
        out << QStringLiteral("PDF: %1 (%2 página(s), %3 item(ns) de lançamento)")
                   .arg(QFileInfo(o.out).absoluteFilePath())
                   .arg(report.pageCount())
                   .arg(itens)
            << '\n';
    if (outputs.xlsx)
        out << QStringLiteral("Planilha: %1 (%2 item(ns) de lançamento)")
                   .arg(QFileInfo(o.xlsx).absoluteFilePath())
                   .arg(itens)
            << '\n';
    // Pointers rather than copies: the warning below tells the previous year from the current one
    // by comparing addresses.
    for (const AccountLedgerTieOut *t : {&razao.atual, &razao.anterior}) {
        // The first arg fills %1. The second takes seven strings at once and fills %2 to %8 in one
        // pass, so a percent sign inside one of them is not read as a marker.
        out << QStringLiteral(
                   "Conferência %1 da conta %2: demonstrativo %3 %4, lançamentos %5 %6, diferença %7 %8")
                   .arg(t->ano)
                   .arg(
                       razao.classificacao, AccountLedgerLayout::valor(t->demonstrativo),
                       AccountLedgerLayout::sigla(t->demonstrativo),
                       AccountLedgerLayout::valor(t->lancamentos), AccountLedgerLayout::sigla(t->lancamentos),
                       AccountLedgerLayout::valor(t->diferenca()), AccountLedgerLayout::sigla(t->diferenca()))
            << '\n';
        const QString aviso = AccountLedgerLayout::aviso(razao, t == &razao.anterior);
        if (!aviso.isEmpty())
            err << QStringLiteral("%1 em %2 na conta %3: %4 %5.")
                       .arg(aviso)
                       .arg(t->ano)
                       .arg(razao.classificacao, AccountLedgerLayout::valor(t->diferenca()),
                            AccountLedgerLayout::sigla(t->diferenca()))
                << '\n';
    }
    // A year that does not tie is a warning here: it goes to err and the status stays 0.
    return 0;
}

/// --dre-legal: the DRE's PDF and workbook; the unmapped accounts and a failed tie on standard error.
int produceDreLegal(const Options &o, BatchOutputs &outputs, const CompanyStatement &company,
                    QTextStream &out, QTextStream &err)
{
    platform::report::Report &report = company.report();
    if (outputs.pdf)
        outputs.pdf->write(report.pdf());
    if (outputs.xlsx)
        outputs.xlsx->write(company.workbook(o.xlsx, o.baseAv));
    outputs.files.commit();
    const int lines = int(company.dreLegal->visiveis().size());
    if (outputs.pdf)
        out << QStringLiteral("PDF: %1 (%2 página(s), %3 linha(s))")
                   .arg(QFileInfo(o.out).absoluteFilePath())
                   .arg(report.pageCount())
                   .arg(lines)
            << '\n';
    if (outputs.xlsx)
        out << QStringLiteral("Planilha: %1 (%2 linha(s))")
                   .arg(QFileInfo(o.xlsx).absoluteFilePath())
                   .arg(lines)
            << '\n';
    if (const QString aviso = DreLegalBatch::aviso(*company.dreLegal); !aviso.isEmpty())
        err << aviso << '\n';
    int status = 0;
    if (const QString divergencia = DreLegalBatch::divergencia(*company.dreLegal); !divergencia.isEmpty()) {
        err << divergencia << '\n';
        status = DreBatch::Unreconciled;
    }
    // The ECD step starts after the PDF and workbook are committed, so its failure does not undo
    // them. Its non-zero status replaces the one above: a failed tie (4) followed by an unreadable
    // ECD file (1) exits with 1, while an ECD status of 0 leaves the 4.
    if (EcdBatch::wanted(o))
        if (const int ecd = EcdBatch::run(o, *company.dreLegal, out, err); ecd != 0)
            status = ecd;
    return status;
}

// Picks the work from the options inside the open session. The mapping and the ECD import need the
// database but no statement, so they return before the company list is opened.
int produce(const Options &o, BatchOutputs &outputs, QTextStream &out, QTextStream &err)
{
    if (!o.mapeamentoCsv.isEmpty() || !o.importaMapeamento.isEmpty())
        return DreLegalBatch::runMapping(o, out, err);
    // With --dre-legal the same option takes the other path: EcdBatch::run imports the file before
    // it exports.
    if (!o.ecdAnterior.isEmpty() && !o.dreLegal)
        return EcdBatch::runImport(o, out, err);
    platform::db::Query Q_Empresa;
    Q_Empresa.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Empresa"));
    Q_Empresa.open();
    const CompanyStatement company = CompanyStatement::run(o, o.company, Q_Empresa);
    // A null statement is how a refusal arrives. Nothing has been written to the outputs yet.
    if (!company.statement) {
        err << company.refusal << '\n';
        return DreBatch::Refused;
    }

    if (company.razao)
        return produceRazao(o, outputs, company, out, err);
    if (company.dreLegal)
        return produceDreLegal(o, outputs, company, out, err);
    const IncomeStatementResult &result = company.statement->result();
    const int accounts = int(result.lines.size());
    platform::report::Report &report = company.report();
    if (outputs.pdf)
        outputs.pdf->write(report.pdf());
    if (outputs.xlsx)
        outputs.xlsx->write(IncomeStatementWorkbook::content(o.xlsx, result, o.baseAv));
    outputs.files.commit(); // both files of the run, or neither

    if (outputs.pdf)
        out << QStringLiteral("PDF: %1 (%2 página(s), %3 conta(s))")
                   .arg(QFileInfo(o.out).absoluteFilePath())
                   .arg(report.pageCount())
                   .arg(accounts)
            << '\n';
    if (outputs.xlsx)
        out << QStringLiteral("Planilha: %1 (%2 conta(s))")
                   .arg(QFileInfo(o.xlsx).absoluteFilePath())
                   .arg(accounts)
            << '\n';
    // An empty statement is still written and committed; this is a note and does not set the
    // status.
    if (accounts == 0)
        err << QStringLiteral(
                   "Nenhuma conta teve movimento nos anos escolhidos: o demonstrativo não tem linhas.")
            << '\n';
    // The tie is checked after the commit, so status 4 means that the files exist but the
    // remainder differs.
    if (o.conciliacao && result.conciliacao && !result.conciliacao->confere()) {
        err << result.conciliacao->mensagemDivergencia(result.ano) << '\n';
        return DreBatch::Unreconciled;
    }
    return 0;
}

/// One company: its outputs reserved, its session opened, its statement written.
int runSingle(const Options &o, QTextStream &out, QTextStream &err)
{
    // Declared outside the try blocks, the outputs outlive the session. Reserving them first lets
    // a refused output end the run before a connection is opened.
    BatchOutputs outputs;
    const bool sqlite = server::serverKindFromName(o.server) == server::ServerKind::SQLite;
    if (const int refused = outputs.reserve(o, sqlite, err))
        return refused;
    // Two handlers for two stages: a fault while the session is open passes through
    // server::userMessage, and a fault in opening it is shown with its own message. Both fall
    // through to RunError.
    try {
        BatchSession session(o, o.company);
        try {
            return produce(o, outputs, out, err);
        } catch (const platform::Error &e) {
            err << server::userMessage(e.message()) << '\n';
        }
    } catch (const platform::Error &e) {
        err << e.message() << '\n';
    }
    return DreBatch::RunError;
}

} // namespace

int DreBatch::run(const QStringList &arguments, QTextStream &out, QTextStream &shownErr)
{
    // The messages go out at the end with each long value the user typed cut (the office run's
    // progress goes out as it comes, bounded there).
    BatchOptions typed;
    // Holds the raw arguments just for bounded; parse may return no options to ask.
    typed.typed = arguments;
    QString messages;
    QTextStream err(&messages);
    // Runs on each return below. It is declared after messages and err, so it is destroyed before
    // them and can still read both.
    const auto show = qScopeGuard([&] {
        err.flush();
        shownErr << typed.bounded(messages);
        shownErr.flush();
    });
    const BatchArguments parsed = BatchArguments::parse(arguments);
    out << parsed.out;
    err << parsed.err;
    // Without options there is nothing to run, and the parser has already chosen the status.
    if (!parsed.options)
        return parsed.status;
    if (parsed.options->manyCompanies())
        return OfficeRun::run(*parsed.options, out, shownErr);
    return runSingle(*parsed.options, out, err);
}
