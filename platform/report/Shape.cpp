/*
 * Records the element as one filled, outlined rectangle, its millimetres converted to display-list
 * units.
 */
#include "platform/report/Shape.h"

#include "platform/report/DisplayList.h"
#include "platform/report/PrintContext.h"
#include "platform/report/Units.h"

namespace platform::report {

Shape::Shape(const QString &name, const QRectF &mmRect, const QColor &fill)
    : Element(name, mmRect), m_fill(fill)
{}

void Shape::print(PrintContext &context) const
{
    // The outline is half a point wide: 0.5 * 25.4 / 72 * 100, about 17.6 units.
    context.canvas->rect(toUnits(rect()), QPen(m_pen, pointsToUnits(0.5)), QBrush(m_fill));
}

} // namespace platform::report
