#include "platform/report/Line.h"

#include "platform/report/PrintContext.h"
#include "platform/report/Units.h"

#include <QPainter>
#include <QPen>

namespace platform::report {

Line::Line(const QString &name, const QRectF &mmRect, Position position, qreal weight)
    : Element(name, mmRect), m_position(position), m_weight(weight)
{}

void Line::print(PrintContext &context) const
{
    const QRectF box = toUnits(rect());
    const qreal pen = pointsToUnits(m_weight);
    const qreal half = pen / 2;
    QPainter &painter = *context.painter;
    painter.setPen(QPen(m_color, pen, Qt::SolidLine, Qt::FlatCap));
    switch (m_position) {
    case Position::Top:
        painter.drawLine(QPointF(box.left(), box.top() + half), QPointF(box.right(), box.top() + half));
        break;
    case Position::Bottom:
        painter.drawLine(QPointF(box.left(), box.bottom() - half), QPointF(box.right(), box.bottom() - half));
        break;
    case Position::Left:
        painter.drawLine(QPointF(box.left() + half, box.top()), QPointF(box.left() + half, box.bottom()));
        break;
    case Position::Right:
        painter.drawLine(QPointF(box.right() - half, box.top()), QPointF(box.right() - half, box.bottom()));
        break;
    }
}

} // namespace platform::report
