#include "platform/report/Shape.h"

#include "platform/report/PrintContext.h"
#include "platform/report/Units.h"

#include <QPainter>

namespace platform::report {

Shape::Shape(const QString &name, const QRectF &mmRect, const QColor &fill)
    : Element(name, mmRect), m_fill(fill)
{}

void Shape::print(PrintContext &context) const
{
    QPainter &painter = *context.painter;
    painter.setPen(QPen(m_pen, pointsToUnits(0.5)));
    painter.setBrush(m_fill);
    painter.drawRect(toUnits(rect()));
    painter.setBrush(Qt::NoBrush);
}

} // namespace platform::report
