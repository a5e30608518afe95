#pragma once

#include "platform/report/Element.h"

#include <QImage>

namespace platform::report {

/// A picture. Stretched, it fills its rectangle (keeping its aspect ratio when asked);
/// otherwise it prints at its own size, centred or from the top-left corner. Empty prints nothing.
class Image : public Element
{
public:
    Image(const QString &name, const QRectF &mmRect);

    QImage picture() const { return m_picture; }
    void setPicture(const QImage &picture) { m_picture = picture; }
    bool stretch() const { return m_stretch; }
    void setStretch(bool stretch) { m_stretch = stretch; }
    bool center() const { return m_center; }
    void setCenter(bool center) { m_center = center; }
    bool maintainAspectRatio() const { return m_keepAspect; }
    void setMaintainAspectRatio(bool keep) { m_keepAspect = keep; }

    /// Where the picture lands inside `box`; `unitsPerPixel` sizes it when not stretched.
    QRectF targetRect(const QRectF &box, qreal unitsPerPixel) const;
    void print(PrintContext &context) const override;

private:
    QImage m_picture;
    bool m_stretch = false;
    bool m_center = false;
    bool m_keepAspect = true;
};

} // namespace platform::report
