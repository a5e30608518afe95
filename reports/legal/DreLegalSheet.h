#pragma once

#include <QByteArray>
#include <QString>

namespace platform::output {
class Workbook;
}
struct DreLegalResult;

/// "DRE – Forma da Lei" as a workbook: sheet "DRE Legal" (one row per printed line: "Código",
/// "Descrição", the chosen year and its D/C, the year before and its D/C; amounts as signed
/// numbers, credit negative; outline level = the line's level less one; every total a formula
/// over its children with its value; the horizontal and vertical analysis against "Receita
/// líquida" as the statement's sheet has it; the unmapped accounts below) and sheet "Mapeamento" (the
/// mapping the run used, one row per analytic result account).
namespace DreLegalSheet {

/// Adds the two sheets to `book`.
void fill(platform::output::Workbook &book, const DreLegalResult &result);
/// A workbook of the two sheets; `name` is what a message calls it. Throws platform::Error.
QByteArray content(const QString &name, const DreLegalResult &result);

} // namespace DreLegalSheet
