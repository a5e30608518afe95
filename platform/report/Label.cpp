/*
 * Constructs the fixed-text element with auto-sizing on; setAutoSize() can change that later.
 */
#include "platform/report/Label.h"

namespace platform::report {

Label::Label(const QString &name, const QRectF &mmRect, const QString &text)
    : TextElement(name, mmRect), m_text(text)
{
    setAutoSize(true);
}

} // namespace platform::report
