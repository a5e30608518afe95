#pragma once

#include <QString>

namespace lookup {

inline constexpr char orderAscending[] = " ASC /* ORDER ASC */";
inline constexpr char orderDescending[] = " DESC /* ORDER DESC */";

} // namespace lookup

/// The title-click ordering of the plain lookup: `statement` is the query's text, every line
/// followed by CR LF. The text is cut at its first "where" and first "order by" (ASCII case
/// ignored, even inside literals or sub-selects); the head and the condition are kept and the
/// order becomes `column`, as a quoted identifier, ascending, or descending when the statement
/// already orders by it ascending as this routine writes it. Returns the new text, one line.
QString OrdenarPorColuna(const QString &statement, const QString &column);
