/*
 * Draws a stroke along one edge of the element's rectangle, set inwards so that its outer side
 * lies on that edge.
 */
#include "platform/report/Line.h"

#include "platform/report/DisplayList.h"
#include "platform/report/PrintContext.h"
#include "platform/report/Units.h"

namespace platform::report {

Line::Line(const QString &name, const QRectF &mmRect, Position position, qreal weight)
    : Element(name, mmRect), m_position(position), m_weight(weight)
{}

void Line::print(PrintContext &context) const
{
    const QRectF box = toUnits(rect());
    const qreal pen = pointsToUnits(m_weight);
    // A stroke is centred on its path, hence the shift by half its width: with a pen of 4 and the
    // top at 10, the path runs at 12 and the ink covers 10 to 14.
    const qreal half = pen / 2;
    // Flat caps end the stroke at the corners; QPen's default square caps would add half a pen
    // width at both ends.
    const QPen stroke(m_color, pen, Qt::SolidLine, Qt::FlatCap);
    DisplayList &canvas = *context.canvas;
    switch (m_position) {
    case Position::Top:
        canvas.line(QPointF(box.left(), box.top() + half), QPointF(box.right(), box.top() + half), stroke);
        break;
    case Position::Bottom:
        canvas.line(QPointF(box.left(), box.bottom() - half), QPointF(box.right(), box.bottom() - half),
                    stroke);
        break;
    case Position::Left:
        canvas.line(QPointF(box.left() + half, box.top()), QPointF(box.left() + half, box.bottom()), stroke);
        break;
    case Position::Right:
        canvas.line(QPointF(box.right() - half, box.top()), QPointF(box.right() - half, box.bottom()),
                    stroke);
        break;
    }
}

} // namespace platform::report
