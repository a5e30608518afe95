#pragma once

#include "platform/Error.h"
#include "reports/ecd/EcdRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace ecd {

/// A file that cannot be read as an ECD. The message (Portuguese) names the line and the reason.
class ParseError : public platform::Error
{
public:
    using Error::Error;
};

/// One line of the file as read, before any rule is applied.
struct Record
{
    int line = 0;             ///< 1-based line number
    QByteArray raw;           ///< the line without its end
    QByteArray ending;        ///< "\r\n", "\n" or "" (the last line of a file without an end)
    QByteArray type;          ///< the first field (REG)
    QList<QByteArray> fields; ///< every field, REG first; a missing final "|" ends the last one anyway
    bool wellFormed = false;  ///< "|" first, "|" last, CR LF after, no CR or LF inside

    /// Field `index` (REG is 0) or empty when the record has fewer.
    QByteArray field(qsizetype index) const { return index < fields.size() ? fields[index] : QByteArray(); }
    QString text(qsizetype index) const { return QString::fromLatin1(field(index)); }
};

/// The records of a file up to and including the first 9999; what follows (a signature) is ignored.
struct RecordFile
{
    std::vector<Record> records;
    qsizetype ignoredBytes = 0; ///< after the 9999 line
};

/// Splits `bytes` into records at each LF (a CR before it belongs to the line end).
RecordFile splitRecords(const QByteArray &bytes);

/// Reads an ECD or an "Exportar Demonstrações" file: 0000, I010, I030, the J005 of the entity itself
/// closing at DT_EX_SOCIAL with its J150 lines, J900 and J930; other records are passed over.
/// Throws ParseError when a line is malformed, a field unreadable or a needed record missing.
Fragment readFragment(const QByteArray &bytes);

/// Why `prior` cannot be last year's file of the company `cnpj` whose ECD period starts on
/// `currentStart`: another CNPJ, or not the period immediately before. Nothing when it can.
std::optional<QString> priorFileRefusal(const Fragment &prior, const QString &cnpj,
                                        const QDate &currentStart);

/// Last year's file as read for the prior column, with why it cannot be (the reason, or nothing).
struct PriorFile
{
    Fragment fragment;
    std::optional<QString> refusal;
};

/// Reads last year's ECD of the company `cnpj` whose ECD period starts on `currentStart`: the J150
/// of a file of the period before, or, from a later file holding block C, the DRE it recovered
/// (C040 + C600/C650; the checks then apply to C040's CNPJ and period). Throws ParseError as
/// readFragment does.
PriorFile readPriorFile(const QByteArray &bytes, const QString &cnpj, const QDate &currentStart);

} // namespace ecd
