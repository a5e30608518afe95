/*
 * Holds the base defaults of printed elements: unless overridden, the needed height is the
 * rectangle's own.
 */
#include "platform/report/Element.h"

namespace platform::report {

Element::Element(const QString &name, const QRectF &mmRect) : m_name(name), m_rect(mmRect) {}

Element::~Element() = default;

qreal Element::neededHeight(const PrintContext &) const
{
    return m_rect.height();
}

} // namespace platform::report
