#pragma once

#include "platform/report/TextElement.h"

namespace platform::report {

/// A fixed text. Auto-sized unless set otherwise.
class Label : public TextElement
{
public:
    Label(const QString &name, const QRectF &mmRect, const QString &text = {});

    QString text() const override { return m_text; }
    void setText(const QString &text) { m_text = text; }

private:
    QString m_text;
};

} // namespace platform::report
