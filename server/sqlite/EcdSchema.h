#pragma once

#include <QStringList>

namespace server::sqlite {

/// The tables of the ECD data of a company (KORVA_FIS): what the fragment's 0000, I030 and J930
/// need that the company's record does not hold, and last year's imported J150 values.
QStringList ecdTableStatements();

} // namespace server::sqlite
