#pragma once

#include "platform/Error.h"
#include "reports/ecd/EcdRecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace ecd {

/// The fragment cannot be written as given (an amount longer than its field). Message in Portuguese.
class ExportError : public platform::Error
{
public:
    using Error::Error;
};

/// The bytes of a file and what was changed on the way (texts adjusted to ISO-8859-1).
struct Written
{
    QByteArray bytes;
    QStringList warnings;
};

/// `lines` in the file's order, parent first and siblings by NU_ORDEM, each NIVEL_AGL set from its
/// depth (root 1). Throws ExportError when the lines are not one tree: no root or several, a parent
/// code that no line has, a cycle.
std::vector<Line> treeOrder(std::vector<Line> lines);

/// The J150 fragment, 0000 … 9999: ISO-8859-1, CR LF after every record, the counts of every block,
/// of 9900 and of the file computed from the records written. Throws ExportError.
Written writeFragment(const Fragment &fragment);
/// The mapping lines: each account's I050, followed by its I052 when it is analytic. No opening or
/// closing records: material to merge into the bookkeeping file.
Written writeMapping(const std::vector<MappedAccount> &accounts);

/// "<CNPJ>_<AAAA>_ECD_J150.txt", with "_RASCUNHO" before the extension for a draft.
QString fragmentFileName(const QString &cnpj, int year, bool draft = false);
/// "<CNPJ>_<AAAA>_I052.txt".
QString mappingFileName(const QString &cnpj, int year);

/// Puts `bytes` at `path` in one step; throws platform::output::WriteError.
void saveFile(const QString &path, const QByteArray &bytes);

} // namespace ecd
