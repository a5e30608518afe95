#pragma once

#include "platform/report/Element.h"

#include <QColor>

namespace platform::report {

/// A straight line along one edge of its rectangle: Top or Bottom draws a horizontal line,
/// Left or Right a vertical one. The weight is in points.
class Line : public Element
{
public:
    enum class Position { Top, Bottom, Left, Right };

    Line(const QString &name, const QRectF &mmRect, Position position = Position::Top, qreal weight = 0.75);

    Position position() const { return m_position; }
    void setPosition(Position position) { m_position = position; }
    bool isVertical() const { return m_position == Position::Left || m_position == Position::Right; }
    qreal weight() const { return m_weight; }
    void setWeight(qreal points) { m_weight = points; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }

    void print(PrintContext &context) const override;

private:
    Position m_position;
    qreal m_weight;
    QColor m_color = Qt::black;
};

} // namespace platform::report
