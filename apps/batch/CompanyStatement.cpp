#include "apps/batch/CompanyStatement.h"

#include "reports/core/IncomeStatementAction.h"
#include "reports/core/IncomeStatementAnalysis.h"
#include "reports/core/IncomeStatementChoices.h"
#include "reports/core/IncomeStatementLineError.h"
#include "reports/core/IncomeStatementRefusal.h"
#include "reports/core/IncomeStatementWorkbook.h"
#include "apps/batch/DreLegalBatch.h"
#include "reports/legal/DreLegalSheet.h"

#include "data/U_FuncoesBanco.h"
#include "platform/Error.h"
#include "platform/db/Query.h"

namespace {

/// The server's translation of an error message, as the error dialog shows it.
QString mensagemTraduzida(const QString &message)
{
    try {
        platform::db::Query q;
        q.loadStatement(QStringLiteral("Erro_MensagemErro"));
        q.paramByName(QStringLiteral("1")).setAsString(message);
        q.open();
        const QString shown = q.fieldByName(QStringLiteral("mensagem")).asString();
        return shown.isEmpty() ? message : shown;
    } catch (const platform::Error &) {
        return message;
    }
}

/// The chosen company's row of the company list, or false when the user may not report on it.
bool locate(platform::db::Query &Q_Empresa, int company)
{
    for (Q_Empresa.first(); !Q_Empresa.eof(); Q_Empresa.next())
        if (Q_Empresa.fieldByName(QStringLiteral("Código")).asFloat() == company)
            return true;
    return false;
}

/// The form's choices from the options, for the company at the list's current row (its default
/// branches unless --branches was given).
IncomeStatementChoices choicesFor(const BatchOptions &o, platform::db::Query &Q_Empresa)
{
    IncomeStatementChoices choices;
    choices.empresa = EmpresaEscolhida::fromQuery(Q_Empresa);
    if (o.branchesGiven) {
        choices.filiais = o.branches;
    } else {
        platform::db::Query Q_Filial;
        choices.filiais = IncomeStatementAction::filiaisPadrao(Q_Filial, choices.empresa.codigo);
    }
    choices.objetosTexto = o.costObjects.join(QLatin1Char('\n'));
    choices.anoTexto = o.year;
    choices.listarSemSaldo = o.semSaldo;
    choices.desconsiderarEncerramento = o.desconsideraEncerramento;
    choices.somenteResultado = o.somenteResultado;
    choices.imprimirCapa = o.capa;
    choices.escolheObjetosFilhos(!o.semFilhos);
    return choices;
}

/// The DRE's pages, or its analysis; false when the base named by --base-av is not a line of it
/// (the refusal then in `result`).
bool layDreLegal(const BatchOptions &o, CompanyStatement &result)
{
    // The DRE's analysis reads its lines, against "Receita líquida" unless --base-av names another.
    const QString base = o.baseAvGiven ? o.baseAv : DreLegalResult::baseAnalise();
    const IncomeStatementResult dre = result.dreLegal->comoDemonstrativo();
    if (o.baseAvGiven && IncomeStatementAnalysis::baseIndex(dre.lines, base) < 0) {
        result.refusal =
            QStringLiteral("A linha base da análise vertical (%1) não consta da DRE.").arg(base.trimmed());
        result.dreLegal.reset();
        return false;
    }
    if (o.analise) {
        result.analysis = std::make_unique<IncomeStatementAnalysisLayout>([] { return LogotipoEmpresa(); });
        result.analysis->fill(dre, base);
    } else {
        result.dreLegalLayout = std::make_unique<DreLegalLayout>([] { return LogotipoEmpresa(); });
        result.dreLegalLayout->fill(*result.dreLegal);
    }
    return true;
}

} // namespace

CompanyStatement CompanyStatement::run(const BatchOptions &o, int company, platform::db::Query &Q_Empresa)
{
    CompanyStatement result;
    if (!locate(Q_Empresa, company)) {
        if (company <= 0 || NomeEmpresa(company).isEmpty())
            result.refusal = QStringLiteral("Empresa (%1) não cadastrada!").arg(company);
        else
            result.refusal = QStringLiteral("Empresa %1 não está entre as empresas permitidas.").arg(company);
        return result;
    }

    const IncomeStatementChoices choices = choicesFor(o, Q_Empresa);
    result.name = choices.empresa.empresa;
    result.razaoSocial = choices.empresa.razaoSocial;
    result.cnpj = choices.empresa.cgc;

    // Each company its own statement: the layout loads its logo once in its life.
    auto statement = std::make_unique<IncomeStatement>([] { return LogotipoEmpresa(); });
    statement->setImprimirConciliacao(o.conciliacao);
    // The statement's workbook always has the sheet "Conciliação"; with --razao the workbook is the
    // drill-down's.
    const bool workbook = !o.xlsx.isEmpty() || !o.xlsxDir.isEmpty();
    statement->setConciliacao(o.conciliacao || (workbook && o.razao.isEmpty()));
    try {
        if (o.dreLegal)
            result.dreLegal = DreLegalBatch::run(o, *statement, choices);
        else
            statement->run(choices);
    } catch (const IncomeStatementRefusal &refusal) {
        result.refusal = refusal.message();
        return result;
    } catch (const platform::ConvertError &e) { // the year is not a whole number
        result.refusal = e.message();
        return result;
    } catch (const IncomeStatementLineError &e) { // a line that is not a number
        result.refusal = e.lineCaption() + QStringLiteral(": ") + mensagemTraduzida(e.message());
        return result;
    }
    // A base the user named must be a line of the statement; the default may be missing from a
    // chart, and its columns then read "n.s.".
    const IncomeStatementResult &lines = statement->result();
    if (o.baseAvGiven && !lines.lines.isEmpty() &&
        IncomeStatementAnalysis::baseIndex(lines.lines, o.baseAv) < 0) {
        result.refusal = QStringLiteral("A linha base da análise vertical (%1) não consta do demonstrativo.")
                             .arg(o.baseAv.trimmed());
        return result;
    }
    if (result.dreLegal) {
        if (layDreLegal(o, result))
            result.statement = std::move(statement);
        return result;
    }
    if (o.analise) {
        result.analysis = std::make_unique<IncomeStatementAnalysisLayout>([] { return LogotipoEmpresa(); });
        // --conciliacao prints the section under the analysis' result line too.
        result.analysis->setConciliacao(o.conciliacao);
        result.analysis->fill(lines, o.baseAv);
    }
    if (!o.razao.isEmpty()) {
        AccountLedger razao;
        try {
            result.razao = std::make_unique<AccountLedgerResult>(razao.run(*statement, o.razao));
        } catch (const IncomeStatementRefusal &refusal) {
            result.refusal = refusal.message();
            return result;
        }
        result.razaoLayout = std::make_unique<AccountLedgerLayout>([] { return LogotipoEmpresa(); });
        result.razaoLayout->fill(*result.razao);
    }
    result.statement = std::move(statement);
    return result;
}

QByteArray CompanyStatement::workbook(const QString &name, const QString &baseAv) const
{
    if (dreLegal)
        return DreLegalSheet::content(name, *dreLegal);
    return IncomeStatementWorkbook::content(name, statement->result(), baseAv);
}
