/*
 * Keeps the two colours of a rectangle element; print() reads them when it runs, so a change shows
 * only in what is printed afterwards.
 */
#pragma once

#include "platform/report/Element.h"

#include <QColor>

namespace platform::report {

/// A filled rectangle with a thin outline.
class Shape : public Element
{
public:
    Shape(const QString &name, const QRectF &mmRect, const QColor &fill = Qt::white);

    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor &color) { m_fill = color; }
    QColor penColor() const { return m_pen; }
    void setPenColor(const QColor &color) { m_pen = color; }

    void print(PrintContext &context) const override;

private:
    QColor m_fill;
    // Not a constructor argument: black until setPenColor() changes it.
    QColor m_pen = Qt::black;
};

} // namespace platform::report
