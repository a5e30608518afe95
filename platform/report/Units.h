#pragma once

#include <QFont>
#include <QRectF>

namespace platform::report {

/// Display lists are recorded in hundredths of a millimetre. Fonts get pixel sizes in that
/// unit, so a page replays at the same size on the screen, the printer and the PDF writer.
inline constexpr qreal kUnitsPerMm = 100.0;
inline constexpr qreal kMmPerPoint = 25.4 / 72.0;

inline qreal toUnits(qreal mm)
{
    return mm * kUnitsPerMm;
}
inline qreal toMm(qreal units)
{
    return units / kUnitsPerMm;
}
inline QRectF toUnits(const QRectF &mm)
{
    return {mm.x() * kUnitsPerMm, mm.y() * kUnitsPerMm, mm.width() * kUnitsPerMm, mm.height() * kUnitsPerMm};
}
inline qreal pointsToUnits(qreal points)
{
    return points * kMmPerPoint * kUnitsPerMm;
}

/// The design font (family, points, style) as a font sized in display-list units. Hinting is
/// off so that widths measured while laying out hold on every device.
QFont unitFont(const QFont &design);

/// "Arial" at the given size; the layouts' default face.
QFont arial(qreal points, bool bold = false, bool italic = false);

} // namespace platform::report
