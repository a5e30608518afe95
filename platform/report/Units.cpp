/*
 * Builds the fonts used for layout, sized in pixels that stand for display-list units.
 */
#include "platform/report/Units.h"

namespace platform::report {

QFont unitFont(const QFont &design)
{
    QFont font(design);
    // pointSizeF() is -1 for a font sized in pixels; such a font counts as 10 points, which
    // becomes 353 units.
    const qreal points = design.pointSizeF() > 0 ? design.pointSizeF() : 10.0;
    font.setPixelSize(qMax(1, qRound(pointsToUnits(points))));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont arial(qreal points, bool bold, bool italic)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace platform::report
