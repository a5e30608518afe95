#pragma once

#include "platform/report/Element.h"

#include <QColor>

namespace platform::report {

/// A printed check box: a square outline, ticked when checked. Transparent.
class CheckBox : public Element
{
public:
    CheckBox(const QString &name, const QRectF &mmRect);

    bool isChecked() const { return m_checked; }
    void setChecked(bool checked) { m_checked = checked; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }

    void print(PrintContext &context) const override;

private:
    bool m_checked = false;
    QColor m_color = Qt::black;
};

} // namespace platform::report
