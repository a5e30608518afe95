#pragma once

#include <QStringList>

namespace server::sqlite {

/// The tables of the DRE in the form of the law in KORVA_FIS (models of lines, the mapping of the
/// chart to them, the pre-fill rules per chart), unqualified, followed by the two built-in models'
/// rows. Part of tableStatements("KORVA_FIS").
QStringList dreTableStatements();
/// Their indexes, unqualified. Part of indexStatements("KORVA_FIS").
QStringList dreIndexStatements();

} // namespace server::sqlite
