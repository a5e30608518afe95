/*
 * Produces one company's PDF and, when asked, its workbook, and condenses the result into the
 * record that the run's index lists. The company list is opened once and its query serves both the
 * enumeration of codes and each company's statement. Foreseen obstacles (no statement, a file in
 * the way) end the work early with a status text on the record; other platform errors pass through
 * to the caller.
 */
#include "apps/batch/OfficeCompanyRun.h"

#include "apps/batch/BatchSession.h"
#include "apps/batch/CompanyStatement.h"
#include "apps/batch/DreLegalBatch.h"

#include "platform/output/ReplacedFile.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// Code 12, year " 2023 " and suffix "pdf" give "DRE-12-2023.pdf". The year and suffix go in with a
// single arg() call, so a percent sign in the year is not taken for a place marker.
QString statementFile(int code, const QString &year, const char *suffix)
{
    return QStringLiteral("DRE-%1-%2.%3").arg(code).arg(year.trimmed(), QLatin1String(suffix));
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

CompanyList::CompanyList()
{
    m_query.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Empresa"));
    m_query.open();
}

QList<int> CompanyList::codes()
{
    QList<int> all;
    // Starts from the first record at each call and leaves the shared query past its last one.
    for (m_query.first(); !m_query.eof(); m_query.next())
        all << m_query.fieldByName(QStringLiteral("Código")).asInteger();
    std::sort(all.begin(), all.end());
    return all;
}

OfficeCompany produceCompany(const BatchOptions &o, int code, BatchSession &session, CompanyList &list)
{
    OfficeCompany c;
    c.code = code;
    session.setCompany(code);
    const CompanyStatement company = CompanyStatement::run(o, code, list.query());
    // A blank legal name falls back to the other name, so the index entry is not left with spaces
    // only.
    c.name = company.razaoSocial.trimmed().isEmpty() ? company.name : company.razaoSocial;
    c.cnpj = company.cnpj;
    // The name and CNPJ are already set here, so a refused company can still be identified in the
    // index.
    if (!company.statement) {
        c.status = o.bounded(company.refusal);
        return c;
    }
    const QString pdf = statementFile(code, o.year, "pdf");
    const QString xlsx = o.xlsxDir.isEmpty() ? QString() : statementFile(code, o.year, "xlsx");
    const QString pdfPath = QDir(o.outDir).filePath(pdf);
    const QString xlsxPath = xlsx.isEmpty() ? QString() : QDir(o.xlsxDir).filePath(xlsx);
    // Both targets are checked before either document is rendered, so one existing file keeps the
    // company's other file from being written too.
    if (!o.replace) {
        for (const QString &path : {pdfPath, xlsxPath})
            if (!path.isEmpty() && QFileInfo::exists(path)) {
                c.status = QStringLiteral("O arquivo \"%1\" já existe; use --replace para substituí-lo.")
                               .arg(shown(path));
                return c;
            }
    }
    const IncomeStatementResult &result = company.statement->result();
    // Without --replace, a file that appears under either name while this one is written is kept.
    const auto appeared = o.replace ? platform::output::ReplacedFile::Appeared::Replace
                                    : platform::output::ReplacedFile::Appeared::Keep;
    platform::output::ReplacedFiles files;
    files.add(pdfPath, appeared).write(company.report().pdf());
    if (!xlsxPath.isEmpty())
        files.add(xlsxPath, appeared).write(company.workbook(xlsxPath, o.baseAv));
    // Only a target that appeared meanwhile becomes this company's own result; any other error
    // leaves the method and stops the run.
    try {
        files.commit();
    } catch (const platform::output::TargetAppeared &e) {
        c.status = e.message();
        return c;
    }

    // Set only once commit() has returned, so an early return above never reports files as
    // written.
    c.outcome = OfficeCompany::Outcome::Written;
    c.status = QString::fromLatin1(OfficeIndex::kStatusWritten);
    // Written all the same: the PDF prints the difference; the status names it.
    QStringList differences;
    if (o.conciliacao && result.conciliacao && !result.conciliacao->confere())
        differences << result.conciliacao->mensagemDivergencia(result.ano);
    if (company.dreLegal)
        for (const QString &aviso :
             {DreLegalBatch::aviso(*company.dreLegal), DreLegalBatch::divergencia(*company.dreLegal)})
            if (!aviso.isEmpty())
                differences << aviso;
    // Each difference is appended to the same status: two of them give the written text, then ";
    // first; second".
    for (const QString &difference : differences) {
        c.outcome = OfficeCompany::Outcome::Unreconciled;
        c.status += QStringLiteral("; ") + difference;
    }
    c.atual = result.totalAtual;
    c.anterior = result.totalAnterior;
    c.lines = int(result.lines.size());
    // Names relative to the index's folder: the index's links follow the folders when moved.
    c.pdf = pdf;
    // With the PDFs in /r/pdf and the workbooks in /r/xlsx, this gives "../xlsx/DRE-12-2023.xlsx".
    if (!xlsxPath.isEmpty())
        c.xlsx = QDir(o.outDir).relativeFilePath(QFileInfo(xlsxPath).absoluteFilePath());
    return c;
}
