#pragma once

#include <QString>

namespace platform::output {

/// `text` made fit to be part of a file name: no folder separators or characters that file
/// systems refuse (each becomes "_"), spaces kept single, no leading dot, at most 80 characters.
QString fileNamePart(const QString &text);

} // namespace platform::output
