#pragma once

#include "platform/money/Money.h"
#include "platform/output/DocumentProperties.h"

#include <QByteArray>
#include <QList>
#include <QString>

/// One company of a many-companies run, as its index lists it.
struct OfficeCompany
{
    int code = 0;
    QString name; ///< the company's name ("Razão social"); empty when it was not found
    QString cnpj;
    /// What came of the company.
    enum class Outcome {
        Written,      ///< its files were written
        Unreconciled, ///< written, with a difference its status names (the reconciliation, the DRE's tie or
                      ///< unmapped accounts)
        Refused,      ///< not written: the refusal's own message (the company's, or a file in the way)
        Fault,        ///< the run's fault at this company (the server, the database): the run stops
    };
    Outcome outcome = Outcome::Refused;
    QString status;                  ///< as the index prints it: "gerado" and the difference, or the message
    platform::money::Money atual;    ///< "Resultado" of the year, signed (credit negative)
    platform::money::Money anterior; ///< the same for the year before
    int lines = 0;                   ///< lines of the statement
    QString pdf;                     ///< file names written, relative to the index's folder
    QString xlsx;

    bool written() const { return outcome == Outcome::Written || outcome == Outcome::Unreconciled; }
};

/// The index of a many-companies run: one row per company (code, name, CNPJ, both years'
/// "Resultado" with their signs, the change between them, the number of lines, the files written
/// with a link to the PDF, the status) and a totals row; as a workbook and as a short PDF.
namespace OfficeIndex {

inline constexpr char kStatusWritten[] = "gerado";

/// The change of the "Resultado" from the year before (AH %), as the index prints it ("12,5", "n.s.").
QString variacao(platform::money::Money atual, platform::money::Money anterior);

/// indice.xlsx. Throws platform::Error.
QByteArray workbook(const QString &name, int ano, const QList<OfficeCompany> &companies,
                    const platform::output::DocumentProperties &properties);
/// indice.pdf. Throws platform::Error.
QByteArray pdf(int ano, const QList<OfficeCompany> &companies,
               const platform::output::DocumentProperties &properties);

} // namespace OfficeIndex
