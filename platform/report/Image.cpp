/*
 * Sizes and places a picture, then records it with the element's box as its clip, so an
 * unstretched picture larger than the box is cut at the edges.
 */
#include "platform/report/Image.h"

#include "platform/report/DisplayList.h"
#include "platform/report/PrintContext.h"
#include "platform/report/Units.h"

namespace platform::report {

Image::Image(const QString &name, const QRectF &mmRect) : Element(name, mmRect) {}

QRectF Image::targetRect(const QRectF &box, qreal unitsPerPixel) const
{
    QSizeF size = m_picture.size();
    if (m_stretch) {
        if (!m_keepAspect)
            return box;
        // The picture grows or shrinks until one side meets the box: 200 by 100 in a 50 by 50 box
        // becomes 50 by 25.
        size.scale(box.size(), Qt::KeepAspectRatio);
    } else {
        size *= unitsPerPixel;
    }
    QRectF target(box.topLeft(), size);
    if (m_center)
        target.moveCenter(box.center());
    return target;
}

void Image::print(PrintContext &context) const
{
    if (m_picture.isNull())
        return;
    // Unstretched pictures print at their stored resolution (96 dpi when they carry none).
    const int dpmm = m_picture.dotsPerMeterX() > 0 ? m_picture.dotsPerMeterX() : 3780;
    // At 3780 dots per metre, 378 pixels come out 100 mm wide.
    const qreal unitsPerPixel = kUnitsPerMm * 1000.0 / dpmm;
    const QRectF box = toUnits(rect());
    context.canvas->image(targetRect(box, unitsPerPixel), m_picture, box);
}

} // namespace platform::report
