/*
 * Records a check box as drawing commands: a square outline centred in the element's rectangle
 * and, when checked, two joined strokes inside it that scale with the square.
 */
#include "platform/report/CheckBox.h"

#include "platform/report/DisplayList.h"
#include "platform/report/PrintContext.h"
#include "platform/report/Units.h"

#include <QPainterPath>

namespace platform::report {

CheckBox::CheckBox(const QString &name, const QRectF &mmRect) : Element(name, mmRect) {}

void CheckBox::print(PrintContext &context) const
{
    const QRectF box = toUnits(rect());
    // The shorter side sets the size, so the square fits either way round: a 10 by 5 box gives a
    // side of 4, with margins of 3 and 0.5.
    const qreal side = qMin(box.width(), box.height()) * 0.8;
    QRectF square(0, 0, side, side);
    square.moveCenter(box.center());
    DisplayList &canvas = *context.canvas;
    canvas.rect(square, QPen(m_color, pointsToUnits(0.75)), Qt::NoBrush);
    if (!m_checked)
        return;
    QPainterPath tick;
    tick.moveTo(square.left() + side * 0.2, square.top() + side * 0.55);
    tick.lineTo(square.left() + side * 0.42, square.top() + side * 0.78);
    tick.lineTo(square.left() + side * 0.82, square.top() + side * 0.22);
    canvas.path(tick, QPen(m_color, pointsToUnits(1.25), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

} // namespace platform::report
