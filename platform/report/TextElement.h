#pragma once

#include "platform/report/Element.h"

#include <QColor>
#include <QFont>

namespace platform::report {

/// Base of the elements that print one text: font, horizontal alignment, auto-size, word wrap.
/// An auto-sized text is as wide as its single line (a right-aligned one keeps its right edge);
/// a fixed-size text is clipped to its rectangle, and with word wrap it wraps inside it. A
/// fixed-size text that shrinks to fit prints in a smaller font when its line is wider than its
/// rectangle, on the same baseline, instead of being clipped.
class TextElement : public Element
{
public:
    TextElement(const QString &name, const QRectF &mmRect);

    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment horizontal) { m_alignment = horizontal & Qt::AlignHorizontal_Mask; }
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize) { m_autoSize = autoSize; }
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wordWrap) { m_wordWrap = wordWrap; }
    bool shrinkToFit() const { return m_shrinkToFit; }
    void setShrinkToFit(bool shrink) { m_shrinkToFit = shrink; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }

    /// The text as it would print now.
    virtual QString text() const = 0;

    void print(PrintContext &context) const override;

protected:
    /// What print() draws; system variables read the page and the time from the context.
    virtual QString displayText(const PrintContext &context) const;
    /// Draws `text` within the element's rectangle and records it.
    void drawText(PrintContext &context, const QString &text) const;
    /// Records a text whose "%1" is the generation's page count, drawn when the page is painted.
    void drawPageCountText(PrintContext &context, const QString &format) const;
    const QFont &unitFont() const { return m_unitFont; }

private:
    QFont m_font;
    QFont m_unitFont;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_autoSize = false;
    bool m_wordWrap = false;
    bool m_shrinkToFit = false;
    QColor m_color = Qt::black;
};

} // namespace platform::report
