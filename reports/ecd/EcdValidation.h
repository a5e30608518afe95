#pragma once

#include "reports/ecd/EcdRecords.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace ecd {

enum class Severity {
    Error,   ///< blocks the export (a draft can still be written)
    Warning, ///< reported, does not block
    Info,
};

/// "Erro", "Aviso", "Informação".
QString severityName(Severity severity);

/// One local rule: its identifier, the validator's rule names it stands for (empty when the product's
/// own) and its severity.
struct Rule
{
    const char *id;
    const char *validatorRules;
    Severity severity;
};

/// Every rule run on the file's bytes (validateFile) and against last year's file (validatePrior).
const std::vector<Rule> &rules();

/// One finding: the rule, the validator's rule name, the severity, the file line (1-based; 0 when
/// the finding concerns the file as a whole) and a message in Portuguese.
struct Finding
{
    QString id;
    QString validatorRule;
    Severity severity = Severity::Error;
    int line = 0;
    QString message;
    QString account; ///< the account's classification when the finding is about one
};

/// The rules of the file alone on the bytes of a J150 fragment, read again from the bytes: encoding,
/// line and field forms, order, occurrences, counts, the 0000/I030/J900/J930/J005/I010 contents and
/// the structure and sums of the J150 tree. Sums are checked only on a sound tree.
std::vector<Finding> validateFile(const QByteArray &bytes);

/// validateFile, then each J150 prior value against the final value of the same code in `prior`
/// (last year's file, read with readFragment): V-INI-PRIOR, and LOC-INI-NEW-CODE for a code absent there.
/// A J-SUM-INI warning whose difference is exactly last year's lines under that total that this file
/// omits is given as LOC-INI-DROPPED (information) instead.
std::vector<Finding> validatePrior(const QByteArray &bytes, const Fragment &prior);

bool hasErrors(const std::vector<Finding> &findings);

} // namespace ecd
