#pragma once

#include <QFont>

namespace platform::app {

/// The forms' default face: MS Sans Serif 8 where installed, else its metric stand-in, at the
/// pixel size the stored layouts were drawn with.
inline QFont formFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(11);
    return font;
}

} // namespace platform::app
