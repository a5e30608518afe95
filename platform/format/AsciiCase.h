#pragma once

#include <QString>

namespace platform::format {

/// Upper case by ASCII rules: only a to z change; accented letters stay as typed and every
/// position in the copy is the same character's position in the original.
inline QString asciiUpper(QString text)
{
    for (QChar &c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return text;
}

/// Lower case by ASCII rules: only A to Z change.
inline QString asciiLower(QString text)
{
    for (QChar &c : text)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return text;
}

} // namespace platform::format
