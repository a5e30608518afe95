#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

/// The statement layout shared by the word-search lookups: the caller's statement wrapped in an
/// outer select, followed by two replaceable parts delimited by marker lines:
///
///     SELECT * FROM (
///     <caller's statement, one entry>
///     ) pesquisa                  (PostgreSQL wants a name for a subquery)
///     /* Clausula WHERE */
///     <search condition>          (absent until the first search)
///     /* Clausula ORDER BY */
///     <ORDER BY line>             (absent when there is none)
///
/// Everything the user types enters the text only as one string literal or one quoted identifier.
namespace lookup {

inline constexpr char whereMarker[] = "/* Clausula WHERE */";
inline constexpr char orderByMarker[] = "/* Clausula ORDER BY */";

/// The case mode of a search: how the column and the typed word are compared.
enum class CaseMode { Maiusculas, Minusculas, Identico };

/// The longest search word, in characters, the dialogs send: every server takes the pattern it
/// makes (SQLite refuses LIKE patterns over 50,000 bytes, Oracle literals over 4,000).
inline constexpr int maxSearchWordLength = 500;

/// Lines of a fresh statement; `orderField` (trimmed), when not empty, gives the initial order.
QStringList buildStatement(const QString &sql, const QString &orderField = {});

/// The caller's statement between the lines `open` and `close`, then the two markers.
QStringList wrapStatement(const QString &open, const QString &sql, const QString &close);

/// Index of the last line that is a marker line the dialog wrote (the line is exactly `marker`);
/// -1 when none is. Marker text inside the caller's statement or a quoted column name never counts.
int markerLine(const QStringList &lines, const QString &marker);

/// Replaces the search condition (the WHERE marker and what follows it up to the ORDER BY
/// marker) by the marker and `conditionLine`.
void replaceCondition(QStringList &lines, const QString &conditionLine);

/// Replaces the ORDER BY marker and everything after it by the marker and `orderLine`.
void replaceOrder(QStringList &lines, const QString &orderLine);

/// "ORDER BY " and the column as a quoted identifier.
QString orderByLine(const QString &column);

/// `name` as a double-quoted identifier, double quotes inside it doubled.
QString quoteIdentifier(const QString &name);

/// `text` as one SQL string literal: single quotes around it, single quotes inside it doubled.
/// NUL characters are dropped (the server would end the statement there).
QString quoteLiteral(const QString &text);

/// `text` without leading and trailing characters with codes 32 and below.
QString trimControl(const QString &text);

/// The comparison part of a search condition for operator entry `operador` ("Contendo",
/// "Iniciado", "Finalizado", or a relational operator) and the word `valor`; ends with a blank.
QString Predicado(const QString &operador, const QString &valor);

/// The column expression of a case mode (Upper/Lower applied to the quoted column, or the quoted
/// column alone).
QString columnExpression(CaseMode mode, const QString &column);

/// The typed word as the case mode compares it.
QString caseWord(CaseMode mode, const QString &word);

/// The whole condition line: "WHERE <column expression> <predicate>". On SQLite, whose LIKE
/// ignores the case of ASCII letters, the identical mode adds a case-sensitive GLOB twin. On
/// PostgreSQL the column is cast to text where Upper, Lower or LIKE take it (numbers and dates
/// are searched as text, as the other servers do), and a backslash in a LIKE word is doubled
/// (PostgreSQL's LIKE escape character; a letter like any other elsewhere).
QString searchCondition(CaseMode mode, const QString &column, const QString &operador, const QString &word,
                        platform::db::Dialect dialect);

} // namespace lookup
